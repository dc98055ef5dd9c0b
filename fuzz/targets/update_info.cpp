// The update endpoint's answer through the reader the update check uses.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "update/update_info_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        kelvaro::update::readUpdateInfo(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const kelvaro::update::UpdateInfoError&) {
        // Refused with a description: what the check reports.
    }
    return 0;
}
