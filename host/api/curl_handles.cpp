#include "api/curl_handles.hpp"

namespace kelvaro::api {

void ensureCurlInitialised() {
    // Thread-safe through the static's one-time initialisation.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)result;
}

std::string failureText(CURLcode code, const char* detail) {
    return detail != nullptr && *detail != '\0' ? std::string(detail) : curl_easy_strerror(code);
}

}  // namespace kelvaro::api
