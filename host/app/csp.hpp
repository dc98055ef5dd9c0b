#pragma once

#include <string>

#include "app/settings.hpp"

namespace kelvaro::app {

// The interface page's content security policy, one text with its directives
// in a fixed order, built from the server origin and the development server.
std::string contentSecurityPolicy(const Settings& settings);

}  // namespace kelvaro::app
