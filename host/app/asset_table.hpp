#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/embedded_files.hpp"

namespace kelvaro::app {

struct Asset {
    std::string path;  // the table path that matched
    std::string contentType;
    std::string bytes;  // decompressed
};

// Looks up interface files in the embedded table. A request path falls back
// step by step: the path, path + ".html", path + "/index.html", and finally the
// start page, so every interface route loads the single-page app.
class AssetTable {
  public:
    explicit AssetTable(EmbeddedFiles files);

    // nullopt only when not even the start page exists.
    std::optional<Asset> find(std::string_view requestPath) const;

    std::size_t pathCount() const { return files_.entries.size(); }
    std::size_t distinctContentCount() const;

  private:
    const EmbeddedEntry* exact(std::string_view path) const;
    Asset load(const EmbeddedEntry& entry) const;

    EmbeddedFiles files_;
};

// Content type implied by a path's file extension.
std::string_view contentTypeFor(std::string_view path);

}  // namespace kelvaro::app
