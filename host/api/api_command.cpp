#include "api/api_command.hpp"

namespace kelvaro::api {

bridge::Dispatcher::Prepare makeApiRequestCommand(const ServerOrigin& origin) {
    return [origin](const bridge::Args& args) -> bridge::Dispatcher::Body {
        args.requiredText("method");
        args.requiredText("endpoint");
        args.optionalText("body");
        args.optionalText("token");
        return [](bridge::Reply reply) { reply.reject("api_request is not available yet"); };
    };
}

}  // namespace kelvaro::api
