#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/args.hpp"
#include "bridge/reply.hpp"

namespace kelvaro::bridge {

// Routes the page's invocations to command bodies. A command is two steps: its
// arguments are read on the dispatching thread (so argument failures reject at
// once), then its body runs on the worker pool and settles the reply. Commands
// marked immediate are answered on the dispatching thread instead.
class Dispatcher {
  public:
    using Body = std::function<void(Reply)>;
    using Prepare = std::function<Body(const Args&)>;
    enum class Mode { Worker, Immediate };

    explicit Dispatcher(boost::asio::any_io_executor workers);

    void add(std::string name, Prepare prepare, Mode mode = Mode::Worker);

    // `argsJson` is the JSON text of the argument object. Never throws: every
    // failure becomes the reply's rejection text.
    void dispatch(std::string_view name, std::string_view argsJson, Reply reply) const;

  private:
    struct Command {
        Prepare prepare;
        Mode mode;
    };

    boost::asio::any_io_executor workers_;
    std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace kelvaro::bridge
