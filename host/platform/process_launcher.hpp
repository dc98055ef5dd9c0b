#pragma once

#include <string>
#include <vector>

namespace kelvaro::platform {

// Starts `program` as a separate process with each argument passed on its own,
// never through a command shell; a bare name is looked up in PATH. The new
// process is not waited for and outlives the client. Returns its process id;
// throws std::system_error when it cannot be started.
long startDetachedProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace kelvaro::platform
