#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace kelvaro::bridge {

// A command's arguments could not be read; the text is the rejection the page sees.
class ArgumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the named arguments of one invocation. Members a command does not ask
// for are ignored; a member of the wrong JSON type is refused with a description
// of what was expected and what was found.
class Args {
  public:
    Args(std::string command, const Json& object);

    std::string requiredText(std::string_view key) const;
    // Missing or null is taken as absent.
    std::optional<std::string> optionalText(std::string_view key) const;

  private:
    const Json* find(std::string_view key) const;
    std::string typeError(std::string_view key, const Json& found, std::string_view expected) const;

    std::string command_;
    const Json& object_;
};

// Name of a JSON value's type as it appears in type-error descriptions.
std::string_view jsonTypeName(const Json& value);

}  // namespace kelvaro::bridge
