/*
 * Builds the command that turns a page's request into a desktop notice. The arguments are read and
 * checked before a body exists, and a bad one throws ArgumentError, so the notifier sees only
 * notices that passed. The body then hands over the notice and settles the reply, passing on the
 * notifier's own failure text.
 */
#include "app/notify_command.hpp"

#include <algorithm>
#include <stdexcept>

namespace kelvaro::app {

using bridge::Args;
using bridge::ArgumentError;
using bridge::Dispatcher;
using bridge::Reply;

namespace {

// True for empty text as well, because all_of holds over an empty range.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

// Counts bytes, not characters, so an accented letter in UTF-8 takes two or more; text of exactly
// the limit passes.
void requireWithin(const std::string& text, std::size_t limit, const char* what) {
    if (text.size() > limit) {
        throw ArgumentError(std::string("notify: ") + what + " is longer than " +
                            std::to_string(limit) + " bytes");
    }
}

// A route is a path of the page ("/kingdom"): it starts with one slash and
// holds no control characters, so it can only ever name a place in the page.
void requireRoute(const std::string& route) {
    requireWithin(route, kNoticeRouteLimit, "route");
    const bool controls = std::any_of(route.begin(), route.end(),
                                      [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    // "/kingdom" passes, while "kingdom" and "//kingdom" are refused; a URL starting with two
    // slashes would name a host instead of a path.
    if (route.empty() || route.front() != '/' || route.rfind("//", 0) == 0 || controls) {
        throw ArgumentError("notify: route must be a path of the page such as /kingdom");
    }
}

}  // namespace

Dispatcher::Prepare makeNotifyCommand(std::shared_ptr<platform::DesktopNotifier> notifier) {
    return [notifier](const Args& args) -> Dispatcher::Body {
        platform::DesktopNotice notice;
        notice.title = args.requiredText("title");
        notice.body = args.requiredText("body");
        notice.route = args.optionalText("route").value_or("");
        if (blank(notice.title)) {
            throw ArgumentError("notify: title must not be empty");
        }
        requireWithin(notice.title, kNoticeTitleLimit, "title");
        requireWithin(notice.body, kNoticeBodyLimit, "body");
        // A missing route and an empty one both mean no route. They must skip the check, which
        // refuses empty text.
        if (!notice.route.empty()) {
            requireRoute(notice.route);
        }
        return [notifier, notice = std::move(notice)](Reply reply) {
            try {
                notifier->notify(notice);
                reply.resolve(nullptr);
            } catch (const std::exception& e) {
                reply.reject(e.what());
            }
        };
    };
}

}  // namespace kelvaro::app
