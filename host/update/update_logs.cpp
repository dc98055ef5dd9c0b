#include "update/update_logs.hpp"

#include <fstream>
#include <system_error>

namespace kelvaro::update {

void UpdateLogFiles::write(const char* name, std::string_view text) const {
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace kelvaro::update
