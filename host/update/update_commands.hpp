#pragma once

#include <memory>

#include "app/update_state.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/event_sink.hpp"

namespace kelvaro::update {

// Registers the updater's commands: check_for_updates, download_update,
// get_download_progress, get_update_info, install_update, is_update_ready and
// skip_version.
void registerUpdateCommands(bridge::Dispatcher& dispatcher, std::shared_ptr<app::UpdateState> state,
                            std::shared_ptr<bridge::EventSink> events);

// True when a completely downloaded installer is recorded and the last
// download completed.
bool isUpdateReady(const app::UpdateState& state);

}  // namespace kelvaro::update
