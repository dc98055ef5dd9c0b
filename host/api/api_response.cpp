/*
 * Turns an HTTP status code and a decoded body into the JSON envelope for the page, and words the
 * status for people to read. The range of the code alone picks the success or the error shape; the
 * error shape takes its wording from statusText, which looks the phrase up in a constant table.
 * The functions share no mutable state, so they may run on several threads at once.
 */
#include "api/api_response.hpp"

namespace kelvaro::api {

namespace {

struct Reason {
    long code;
    // Views a string literal, so a phrase handed out stays valid for the life of the process.
    std::string_view phrase;
};

// Searched from the top, so the order is free; a code entered twice would give its first phrase.
constexpr Reason kReasons[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

}  // namespace

std::string_view reasonPhrase(long code) {
    for (const Reason& reason : kReasons) {
        if (reason.code == code) {
            return reason.phrase;
        }
    }
    // Reached for gaps in the table too: 299 becomes "299 <unknown status code>".
    return "<unknown status code>";
}

std::string statusText(long code) {
    std::string text = std::to_string(code);
    text.append(" ").append(reasonPhrase(code));
    return text;
}

Json makeApiResponse(long code, const std::string& body) {
    Json response = Json::object();
    // Redirect codes fall to the error branch: 304 with no body gives "HTTP 304 Not Modified: ".
    if (code >= 200 && code <= 299) {
        // One JSON value with optional white space around it, nothing else.
        Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
        response["success"] = true;
        // Malformed JSON comes back as a discarded value instead of an exception. An empty body is
        // malformed too, so a 204 gives data "" and not null, while the body 12 gives the number
        // 12.
        response["data"] = parsed.is_discarded() ? Json(body) : std::move(parsed);
        response["error"] = nullptr;
    } else {
        response["success"] = false;
        response["data"] = nullptr;
        // The body is not parsed here, so a JSON error object reaches the page as text inside this
        // string.
        response["error"] = "HTTP " + statusText(code) + ": " + body;
    }
    return response;
}

}  // namespace kelvaro::api
