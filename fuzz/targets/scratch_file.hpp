#pragma once
// A file of this fuzzing process for targets whose reader takes a path: rewritten for
// every input, removed with its folder at exit.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvaro::fuzz {

class ScratchFile {
  public:
    explicit ScratchFile(const char* name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kelvaro-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        folder_ = pattern;
        path_ = folder_ / name;
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(std::string_view bytes) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace kelvaro::fuzz
