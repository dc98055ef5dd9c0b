/*
 * Creates a randomly named folder under the system's temporary path and removes it, contents
 * included, when the object goes.
 */
#include "temp_dir.hpp"

#include <random>
#include <string>
#include <system_error>

namespace kelvaro::testing {

TempDir::TempDir() {
    std::random_device rd;
    path_ =
        std::filesystem::temp_directory_path() / ("kelvaro-server-test-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Taking an error code keeps remove_all from throwing file system errors out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace kelvaro::testing
