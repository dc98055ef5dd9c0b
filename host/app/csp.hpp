#pragma once

#include <string>
#include <vector>

#include "app/settings.hpp"

namespace kelvaro::app {

// The interface page's content security policy, one text with its directives
// in a fixed order, built from the server origin and the development server.
// `scriptSources` are admitted beside the page's own script files: the
// hashes of the embedded start page's inline scripts.
std::string contentSecurityPolicy(const Settings& settings,
                                  const std::vector<std::string>& scriptSources = {});

}  // namespace kelvaro::app
