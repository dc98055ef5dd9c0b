/*
 * Compresses a map of files with Brotli into one contiguous blob and describes each by path,
 * offset, packed size and original size, the form AssetTable reads. The table points into this
 * object, which must outlive it.
 */
#pragma once

#include <brotli/encode.h>

#include <map>
#include <string>
#include <vector>

#include "app/asset_table.hpp"

namespace kelvaro::app {

// A small table of our own, to show every step of the lookup and the failure.
class SyntheticTable {
  public:
    using Files = std::map<std::string, std::string>;
    explicit SyntheticTable(const Files& files) {
        for (const auto& [path, content] : files) {
            size_t size = BrotliEncoderMaxCompressedSize(content.size()) + 16;
            std::string packed(size, '\0');
            // The size goes in as the buffer's capacity and comes back as the packed length.
            BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW,
                                  BROTLI_MODE_GENERIC, content.size(),
                                  reinterpret_cast<const uint8_t*>(content.data()), &size,
                                  reinterpret_cast<uint8_t*>(packed.data()));
            packed.resize(size);
            paths_.push_back(path);
            entries_.push_back({nullptr, blob_.size(), size, content.size()});
            blob_ += packed;
        }
        // Path pointers are set once paths_ has stopped growing; growth could move the strings and
        // leave earlier pointers dangling.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            entries_[i].path = paths_[i].c_str();
        }
    }
    AssetTable table() const {
        return AssetTable(
            {entries_, {reinterpret_cast<const unsigned char*>(blob_.data()), blob_.size()}});
    }

  private:
    std::vector<std::string> paths_;
    std::vector<EmbeddedEntry> entries_;
    std::string blob_;
};

}  // namespace kelvaro::app
