#pragma once

#include <filesystem>
#include <string_view>

namespace kelvaro::update {

// The updater's four log files. Each write replaces the file's whole content
// with one text (no line end added), cut to its first 16 KiB with its full
// length stated; a write that fails is ignored, so each file holds the last
// text written to it.
class UpdateLogFiles {
  public:
    explicit UpdateLogFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

    void main(std::string_view text) const { write("kelvaro-updater.log", text); }
    void error(std::string_view text) const { write("kelvaro-updater-error.log", text); }
    void result(std::string_view text) const { write("kelvaro-updater-result.log", text); }
    void body(std::string_view text) const { write("kelvaro-updater-body.log", text); }

  private:
    void write(const char* name, std::string_view text) const;

    std::filesystem::path folder_;
};

}  // namespace kelvaro::update
