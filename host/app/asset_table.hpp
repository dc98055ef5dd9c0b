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

// Looks up interface files in the embedded table.
class AssetTable {
  public:
    explicit AssetTable(EmbeddedFiles files);

    // The file a request path names: the path, path + ".html" or
    // path + "/index.html"; nullopt when there is none.
    std::optional<Asset> find(std::string_view requestPath) const;
    // As find(), but a path without a file of its own gets the start page, so
    // every interface route loads the single-page app. nullopt only when not
    // even the start page exists.
    std::optional<Asset> findPage(std::string_view requestPath, std::string_view startPage) const;

    // Whether the table holds a file at exactly this path.
    bool contains(std::string_view path) const { return exact(path) != nullptr; }

    std::size_t pathCount() const { return files_.entries.size(); }
    std::size_t distinctContentCount() const;

  private:
    const EmbeddedEntry* exact(std::string_view path) const;
    std::optional<Asset> findExact(std::string_view path) const;
    Asset load(const EmbeddedEntry& entry) const;

    EmbeddedFiles files_;
};

}  // namespace kelvaro::app
