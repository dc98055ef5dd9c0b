#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::app {

// The content security policy sources ("'sha256-...'") that admit the inline
// scripts of one of our own embedded pages, and nothing else: the page's
// elements <script> without a src attribute, each hashed over its text.
std::vector<std::string> inlineScriptSources(std::string_view html);

}  // namespace kelvaro::app
