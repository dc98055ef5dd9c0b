/*
 * Reads named text arguments from one invocation's JSON. Both readers look the key up through find
 * and throw ArgumentError when the value does not suit, with typeError and jsonTypeName wording
 * the refusal.
 */
#include "bridge/args.hpp"

namespace kelvaro::bridge {

// Only a reference to the object is kept, so it must outlive this Args; the texts handed out are
// copies.
Args::Args(std::string command, const Json& object)
    : command_(std::move(command)), object_(object) {}

const Json* Args::find(std::string_view key) const {
    // Arguments that are not an object, such as an array, count as having no members, so a
    // required key is reported missing.
    if (!object_.is_object()) {
        return nullptr;
    }
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

// For the number 5 under `title` of `notify` this gives: invalid args `title` for command
// `notify`: invalid type: integer, expected a string.
std::string Args::typeError(std::string_view key, const Json& found,
                            std::string_view expected) const {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command_);
    text.append("`: invalid type: ").append(jsonTypeName(found));
    text.append(", expected ").append(expected);
    return text;
}

std::string Args::requiredText(std::string_view key) const {
    const Json* value = find(key);
    if (value == nullptr) {
        std::string text = "command ";
        text.append(command_).append(" missing required key ").append(key);
        throw ArgumentError(text);
    }
    // Null is refused here as a wrong type, unlike in optionalText.
    if (!value->is_string()) {
        throw ArgumentError(typeError(key, *value, "a string"));
    }
    return value->get<std::string>();
}

std::optional<std::string> Args::optionalText(std::string_view key) const {
    const Json* value = find(key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw ArgumentError(typeError(key, *value, "a string or null"));
    }
    return value->get<std::string>();
}

std::string_view jsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::string:
            return "string";
        case Json::value_t::array:
            return "array";
        case Json::value_t::object:
            return "object";
        case Json::value_t::number_float:
            return "floating point number";
        // The parser keeps signed and unsigned numbers apart; the page sees one name for both.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        default:
            return "value";
    }
}

}  // namespace kelvaro::bridge
