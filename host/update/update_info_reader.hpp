#pragma once

#include <stdexcept>
#include <string_view>

#include "update/update_state.hpp"

namespace kelvaro::update {

class UpdateInfoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the update endpoint's answer. The whole text must be one JSON object;
// `url`, `release_notes` and `pub_date` are accepted for `download_url`,
// `notes` and `release_date`. A missing required member, a member of the wrong
// type, or a member given twice (also once under each of its names) is refused
// with a description. Other members are ignored.
UpdateInfo readUpdateInfo(std::string_view text);

}  // namespace kelvaro::update
