/*
 * Splits a command into two stages: the outer function reads the arguments into a call, and the
 * body it returns passes that call to the proxy with the reply.
 */
#include "api/api_command.hpp"

#include <utility>

namespace kelvaro::api {

bridge::Dispatcher::Prepare makeApiRequestCommand(std::shared_ptr<ApiProxy> proxy) {
    return [proxy = std::move(proxy)](const bridge::Args& args) -> bridge::Dispatcher::Body {
        ApiCall call{args.requiredText("method"), args.requiredText("endpoint"),
                     args.optionalText("body"), args.optionalText("token")};
        // Holding its own share of the proxy lets a pending body outlive the command.
        return [proxy, call = std::move(call)](bridge::Reply reply) {
            proxy->request(call, std::move(reply));
        };
    };
}

bridge::Dispatcher::Prepare makeApiRequestCommand(const ServerOrigin& origin) {
    return makeApiRequestCommand(std::make_shared<ApiProxy>(origin));
}

}  // namespace kelvaro::api
