#pragma once
// The update endpoint and release downloads.
//
// The releases folder holds the installers and manifest.json:
//   {"releases": [{"version": "2.2.0", "file": "kelvaro-2.2.0-linux-x86_64.tar.gz",
//                  "notes": "...", "release_date": "2026-03-01",
//                  "platform": "linux", "arch": "x86_64"}]}
// `platform` and `arch` are optional; a release without them is offered to every client.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "router.hpp"

namespace kelvaro::game {

// The client's own version order: -1, 0 or 1 as `a` is older than, equal to or newer
// than `b`. Each text is split at '.', only parts that read as an unsigned 32-bit
// number (digits, optionally after one '+') are kept, and the first three kept numbers
// are compared (missing ones count as 0).
int compare_versions(std::string_view a, std::string_view b);

struct Release {
    std::string version;
    std::string file;
    std::string notes;
    std::optional<std::string> release_date;
    std::optional<std::string> platform;
    std::optional<std::string> arch;
};

// Reads manifest.json of the folder; an absent manifest is an empty list. Throws
// std::runtime_error when the manifest cannot be read as described above.
std::vector<Release> read_manifest(const std::filesystem::path& dir);

// A release file name we are willing to serve: one plain path segment, no hidden files.
bool is_safe_release_name(std::string_view name);

void add_update_routes(Router& router);

}  // namespace kelvaro::game
