#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace kelvaro::api {

// Owning handles for libcurl objects: each frees its object with the matching
// libcurl call when it goes out of scope.
struct EasyDeleter {
    void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const noexcept { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const noexcept { curl_free(text); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// A header list that grows by appending; curl_slist_append returns the new head,
// and on failure leaves the old list intact.
class HeaderList {
  public:
    // Returns false when libcurl could not allocate the entry.
    bool append(const char* line) {
        curl_slist* head = curl_slist_append(list_.get(), line);
        if (head == nullptr) {
            return false;
        }
        list_.release();
        list_.reset(head);
        return true;
    }
    curl_slist* get() const { return list_.get(); }

  private:
    std::unique_ptr<curl_slist, SlistDeleter> list_;
};

// Initialises libcurl once per process, before the first handle is made.
void ensureCurlInitialised();

// Why a transfer failed: libcurl's detail from the error buffer where it wrote
// one, else the description of the result code.
std::string failureText(CURLcode code, const char* detail);

}  // namespace kelvaro::api
