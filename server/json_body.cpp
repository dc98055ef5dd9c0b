/*
 * Builds compact JSON answers and reads string members out of JSON request bodies. parse_object()
 * comes first and returns nothing but an object; the string readers then look members up in it.
 * Faults in the input are thrown as ApiError 400.
 */
#include "json_body.hpp"

namespace kelvaro {

Response json_response(int status, const json& value) {
    Response r;
    r.status = status;
    // Invalid UTF-8 from stored text is replaced rather than failing the answer.
    r.body = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

Response error_response(int status, const std::string& message) {
    return json_response(status, json{{"error", message}});
}

json parse_object(const std::string& body) {
    // A body of only spaces, tabs or line breaks also counts as empty.
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
        return json::object();
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which becomes an
    // ApiError below.
    json value = json::parse(body, nullptr, false);
    if (value.is_discarded()) {
        throw ApiError(400, "Malformed JSON body");
    }
    if (!value.is_object()) {
        throw ApiError(400, "Request body must be a JSON object");
    }
    return value;
}

std::string require_string(const json& obj, const char* field) {
    auto it = obj.find(field);
    // A null counts as missing, but an empty string passes, so a caller that needs content must
    // check for it.
    if (it == obj.end() || it->is_null()) {
        throw ApiError(400, std::string("Missing field: ") + field);
    }
    if (!it->is_string()) {
        throw ApiError(400, std::string("Field '") + field + "' must be a string");
    }
    return it->get<std::string>();
}

std::optional<std::string> optional_string(const json& obj, const char* field) {
    auto it = obj.find(field);
    if (it == obj.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw ApiError(400, std::string("Field '") + field + "' must be a string");
    }
    return it->get<std::string>();
}

}  // namespace kelvaro
