#pragma once

#include <memory>

#include "app/settings.hpp"
#include "app/start_record.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/event_sink.hpp"
#include "platform/desktop_notifier.hpp"
#include "platform/secret_store.hpp"
#include "update/update_state.hpp"
#include "update/updater.hpp"

namespace kelvaro::app {

struct CommandContext {
    Settings settings;
    std::shared_ptr<update::UpdateState> updateState;
    std::shared_ptr<bridge::EventSink> events;
    std::shared_ptr<platform::SecretStore> sessionTokens;
    std::shared_ptr<update::Updater> updater;
    std::shared_ptr<platform::DesktopNotifier> notifier;
    std::shared_ptr<const StartRecord> startRecord;
};

// `get_chat_endpoint`: the chat WebSocket's address derived from the server
// origin (ws or wss, path /ws), which the page connects to itself.
bridge::Dispatcher::Prepare makeChatEndpointCommand(const api::ServerOrigin& origin);

// Registers every command the page may invoke: the nine of the command table,
// the three session-token commands, `get_chat_endpoint`, `notify`, `get_app_version`,
// `report_interface_loaded`, and with automation on, `debug_emit`.
void registerCommands(bridge::Dispatcher& dispatcher, const CommandContext& context);

}  // namespace kelvaro::app
