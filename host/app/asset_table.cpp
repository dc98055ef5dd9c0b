/*
 * Resolves request paths against the compiled-in file table and returns the files decompressed. A
 * lookup first tidies the path, then tries a few candidate names, each by binary search over the
 * sorted entries; only the entry that matches is decompressed. Nothing is cached here, so each
 * successful lookup decodes again into bytes the caller owns. A missing file is an empty result,
 * while an entry that cannot be decoded throws.
 */
#include "app/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace kelvaro::app {
namespace {

// Content type implied by a path's file extension.
std::string_view contentTypeFor(std::string_view path) {
    struct Type {
        std::string_view extension;
        std::string_view contentType;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"},
    };
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // The dot must come after the last slash, or a folder name would supply the extension: in
    // "/a.b/file" the dot is at 2 and the slash at 4, so no extension is taken.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        std::string extension(path.substr(dot));
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const Type& type : kTypes) {
            if (type.extension == extension) {
                return type.contentType;
            }
        }
    }
    return "application/octet-stream";
}

}  // namespace

AssetTable::AssetTable(EmbeddedFiles files) : files_(files) {}

const EmbeddedEntry* AssetTable::exact(std::string_view path) const {
    // lower_bound gives the first entry not less than the key, which may be a different path,
    // hence the equality test below. The search relies on the table being sorted by path.
    auto it = std::lower_bound(
        files_.entries.begin(), files_.entries.end(), path,
        [](const EmbeddedEntry& entry, std::string_view key) { return entry.path < key; });
    if (it != files_.entries.end() && std::string_view(it->path) == path) {
        return &*it;
    }
    return nullptr;
}

std::optional<Asset> AssetTable::find(std::string_view requestPath) const {
    std::string path(requestPath);
    // Query and fragment never name a different file.
    if (auto cut = path.find_first_of("?#"); cut != std::string::npos) {
        path.resize(cut);
    }
    // "/kingdom/?tab=1" is by now "/kingdom/" and becomes "/kingdom"; the loop below then tries
    // "/kingdom", "/kingdom.html" and "/kingdom/index.html" in that order.
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    if (!path.empty() && path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    // The root, emptied of its slash, finds its folder index like any folder.
    for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
        if (auto asset = findExact(candidate)) {
            return asset;
        }
    }
    return std::nullopt;
}

std::optional<Asset> AssetTable::findPage(std::string_view requestPath,
                                          std::string_view startPage) const {
    if (auto asset = find(requestPath)) {
        return asset;
    }
    // The start page is looked up exactly as given, without tidying or added endings, so it must
    // be a full table path.
    return findExact(startPage);
}

std::optional<Asset> AssetTable::findExact(std::string_view path) const {
    const EmbeddedEntry* entry = exact(path);
    return entry != nullptr ? std::optional<Asset>(load(*entry)) : std::nullopt;
}

Asset AssetTable::load(const EmbeddedEntry& entry) const {
    if (entry.offset + entry.size > files_.blob.size()) {
        throw std::runtime_error(std::string("embedded file out of range: ") + entry.path);
    }
    Asset asset{entry.path, std::string(contentTypeFor(entry.path)), {}};
    asset.bytes.resize(entry.originalSize);
    // Holds the room in the buffer on entry and the bytes written on return; a stream that decodes
    // to fewer bytes than the table records is refused too.
    size_t decodedSize = entry.originalSize;
    const auto result =
        BrotliDecoderDecompress(entry.size, files_.blob.data() + entry.offset, &decodedSize,
                                reinterpret_cast<uint8_t*>(asset.bytes.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != entry.originalSize) {
        throw std::runtime_error(std::string("embedded file is damaged: ") + entry.path);
    }
    return asset;
}

std::size_t AssetTable::distinctContentCount() const {
    std::set<std::size_t> offsets;
    // Paths with the same content share an offset, so three paths at offsets 0, 0 and 50 count as
    // two.
    for (const EmbeddedEntry& entry : files_.entries) {
        offsets.insert(entry.offset);
    }
    return offsets.size();
}

}  // namespace kelvaro::app
