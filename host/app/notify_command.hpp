#pragma once

#include <memory>

#include "bridge/dispatcher.hpp"
#include "platform/desktop_notifier.hpp"

namespace kelvaro::app {

// Limits of what the page may hand the desktop in one notice.
inline constexpr std::size_t kNoticeTitleLimit = 200;
inline constexpr std::size_t kNoticeBodyLimit = 1000;
inline constexpr std::size_t kNoticeRouteLimit = 200;

// `notify` {title, body, route?}: shows a desktop notice; fulfils with null
// once the desktop's notification service has taken it, rejects with the
// reason when the arguments are unfit or no service takes it.
bridge::Dispatcher::Prepare makeNotifyCommand(std::shared_ptr<platform::DesktopNotifier> notifier);

}  // namespace kelvaro::app
