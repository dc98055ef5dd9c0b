// A message the page posts to the host: its JSON text read into a command name and
// arguments, the dispatcher's lookup, the argument readers of commands shaped like the
// host's own, and the event script a payload turns into.

#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/dispatcher.hpp"
#include "bridge/page_messages.hpp"

namespace {

using namespace kelvaro;
using namespace kelvaro::bridge;

// Commands whose arguments are read the way the host's commands read theirs; each
// answers with what it read, or throws as a command body may.
void addCommands(Dispatcher& dispatcher) {
    dispatcher.add(
        "api_request",
        [](const Args& args) -> Dispatcher::Body {
            Json read = Json::array({args.requiredText("method"), args.requiredText("endpoint"),
                                     args.optionalText("body").value_or(""),
                                     args.optionalText("token").value_or("")});
            return [read](Reply reply) { reply.resolve(read); };
        },
        Dispatcher::Mode::Immediate);
    dispatcher.add(
        "debug_emit",
        [](const Args& args) -> Dispatcher::Body {
            const std::string event = args.requiredText("event");
            Json payload = Json::parse(args.optionalText("payload").value_or("null"));
            std::string script = eventScript(event, payload);
            return [script](Reply reply) { reply.resolve(Json(script)); };
        },
        Dispatcher::Mode::Immediate);
    dispatcher.add(
        "save_session_token",
        [](const Args& args) -> Dispatcher::Body {
            std::string token = args.requiredText("token");
            return [](Reply reply) { reply.resolve(nullptr); };
        },
        Dispatcher::Mode::Immediate);
    // A body that runs on the workers and fails, as a command meeting trouble does.
    dispatcher.add("notify", [](const Args& args) -> Dispatcher::Body {
        std::string title = args.requiredText("title");
        args.optionalText("body");
        return [title](Reply) -> void { throw std::runtime_error("cannot show " + title); };
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    boost::asio::io_context workers;
    Dispatcher dispatcher(workers.get_executor());
    addCommands(dispatcher);
    int settled = 0;
    Reply reply([&settled](bool ok, std::string text) {
        ++settled;
        // The page receives a rejection as text and a result as JSON text.
        // (Text that is not JSON throws here, which ends the run as a fault too.)
        if (ok && Json::parse(text).is_discarded()) {
            std::abort();
        }
    });
    deliverMessage(dispatcher, std::string_view(reinterpret_cast<const char*>(data), size), reply);
    workers.run();
    if (settled != 1) {
        std::fprintf(stderr, "a message was settled %d times\n", settled);
        std::abort();
    }
    return 0;
}
