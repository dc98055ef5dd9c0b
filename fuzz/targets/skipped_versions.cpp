// The skipped-versions file as the updater reads it back: whatever the file holds
// (another program's bytes, a half-written line, no newline at the end), a lookup
// answers, and a version remembered once is found again. The input's first line is the
// version asked about, the rest the file.

#include "update/skipped_versions.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scratch_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kelvaro::fuzz::ScratchFile file("skipped_versions");
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const std::string version(input.substr(0, newline));
    file.write(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
    kelvaro::update::SkippedVersions skipped(file.path());
    skipped.contains(version);
    if (skipped.add(version) && !skipped.contains(version)) {
        std::fprintf(stderr, "a remembered version is not found again\n");
        std::abort();
    }
    return 0;
}
