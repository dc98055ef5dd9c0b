#pragma once

#include <memory>

#include "bridge/dispatcher.hpp"
#include "update/update_state.hpp"
#include "update/updater.hpp"

namespace kelvaro::update {

// Registers the updater's commands: check_for_updates, download_update,
// get_download_progress, get_update_info, install_update, is_update_ready and
// skip_version.
void registerUpdateCommands(bridge::Dispatcher& dispatcher, std::shared_ptr<Updater> updater,
                            std::shared_ptr<UpdateState> state);

}  // namespace kelvaro::update
