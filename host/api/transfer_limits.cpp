#include "api/transfer_limits.hpp"

#include <cctype>
#include <cstdint>

namespace kelvaro::api {

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

CURLcode restrictProtocols(CURL* easy, bool httpsOnly) {
    const char* allowed = httpsOnly ? "https" : "http,https";
    const CURLcode rc = curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowed);
    if (rc != CURLE_OK) {
        return rc;
    }
    return curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, allowed);
}

bool isHttpsUrl(std::string_view url) {
    constexpr std::string_view kPrefix = "https://";
    if (url.size() < kPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kPrefix[i]) {
            return false;
        }
    }
    return true;
}

CURLcode HeaderGuard::install(CURL* easy) {
    const CURLcode rc = curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderGuard::onHeader);
    if (rc != CURLE_OK) {
        return rc;
    }
    return curl_easy_setopt(easy, CURLOPT_HEADERDATA, static_cast<void*>(this));
}

std::size_t HeaderGuard::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t bytes = size * count;
    // Any other count than the one received makes libcurl stop with a write error.
    return static_cast<HeaderGuard*>(self)->accept(std::string_view(data, bytes)) ? bytes : 0;
}

bool HeaderGuard::accept(std::string_view line) {
    // A status line begins the headers of a new answer (an interim 1xx answer
    // or a redirect hop): each answer has the whole allowance.
    if (line.substr(0, 5) == "HTTP/") {
        lines_ = 0;
        bytes_ = 0;
        complete_ = false;
    }
    if (line == "\r\n" || line == "\n") {
        complete_ = true;
    }
    ++lines_;
    bytes_ += line.size();
    if (line.size() > limits_.lineBytes) {
        problem_ = "a header line of the answer is longer than " + sizeText(limits_.lineBytes);
    } else if (lines_ > limits_.count) {
        problem_ = "the answer has more than " + std::to_string(limits_.count) + " header lines";
    } else if (bytes_ > limits_.totalBytes) {
        problem_ = "the answer's headers are larger than " + sizeText(limits_.totalBytes);
    }
    return problem_.empty();
}

std::string HeaderGuard::problem(CURLcode result) const {
    if (!problem_.empty()) {
        return problem_;
    }
    // libcurl gathers each header line whole before handing it over, and
    // gives up on one past its own buffer (100 KiB) with nothing more than
    // "Out of memory": while headers are still arriving, that is a line far
    // past our limit.
    if (result == CURLE_OUT_OF_MEMORY && !complete_) {
        return "a header line of the answer is longer than " + sizeText(limits_.lineBytes);
    }
    return {};
}

bool BoundedBody::append(std::string_view bytes) {
    if (refused_ || bytes.size() > cap_ - bytes_.size()) {
        refuse();
        return false;
    }
    bytes_.append(bytes);
    return true;
}

bool BoundedBody::acceptDeclaredLength(curl_off_t length) {
    if (length >= 0 && static_cast<std::uint64_t>(length) > cap_) {
        refuse();
    }
    return !refused_;
}

void BoundedBody::refuse() {
    refused_ = true;
    std::string().swap(bytes_);  // gives the memory back, not just the length
}

}  // namespace kelvaro::api
