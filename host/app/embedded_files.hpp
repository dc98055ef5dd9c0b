#pragma once

#include <cstddef>
#include <span>

namespace kelvaro::app {

// One path of the compiled-in file table. Paths with identical content share
// the same Brotli-compressed bytes in the blob.
struct EmbeddedEntry {
    const char* path;
    std::size_t offset;
    std::size_t size;
    std::size_t originalSize;
};

struct EmbeddedFiles {
    std::span<const EmbeddedEntry> entries;  // sorted by path
    std::span<const unsigned char> blob;
};

// The table generated at build time from the interface build and assets/.
EmbeddedFiles embeddedFiles();

}  // namespace kelvaro::app
