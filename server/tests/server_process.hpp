#pragma once
// Runs the real kelvaro-server binary for a test: a fresh temporary folder with the
// database and the releases, a free loopback port, and control over how it ends.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace kelvaro::testing {

class ServerProcess {
  public:
    // Starts the server with --port 0 and waits for its "listening" line. Its standard
    // error goes to log_path(). With `open_files`, the process may hold no more
    // descriptors than that (RLIMIT_NOFILE, set between fork and exec).
    explicit ServerProcess(const std::filesystem::path& dir, std::vector<std::string> extra = {},
                           std::optional<unsigned long> open_files = std::nullopt);
    ~ServerProcess();

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::filesystem::path& log_path() const { return log_path_; }
    // SIGTERM and wait; returns the exit status.
    int stop();
    // SIGKILL and wait: the process gets no chance to tidy up.
    void kill_hard();
    // What the server wrote to standard error so far. Its log lines are kept
    // out of the test output, for the tests that expect one to assert.
    std::string log_text() const;

  private:
    std::filesystem::path log_path_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace kelvaro::testing
