#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvaro::api {

// What a server, or whoever answers in its place, may send the host. Every
// transfer of the host goes through these guards, so a hostile or broken peer
// can neither reach another protocol nor make the host hold more than a bound.

// "16 MiB", "64 KiB" or "1000 bytes": sizes as failure texts name them.
std::string sizeText(std::size_t bytes);

// Limits the transfer, redirects included, to http and https; with
// `httpsOnly`, to https alone, so that a transfer begun over TLS can never be
// moved to plain http. Other schemes (file, gopher, dict, ...) fail the
// transfer with libcurl's "not supported or disabled" description.
CURLcode restrictProtocols(CURL* easy, bool httpsOnly);

// True when `url` names the https scheme (any letter case).
bool isHttpsUrl(std::string_view url);

struct HeaderLimits {
    std::size_t lineBytes = 8 * 1024;    // one header line, line end included
    std::size_t totalBytes = 64 * 1024;  // all header lines of one answer
    std::size_t count = 100;             // header lines of one answer
};

// Refuses answers whose headers pass the limits: the transfer stops at the
// line that passes them and fails. Each answer of a redirect chain is counted
// on its own. The guard must outlive the transfer it is installed on.
class HeaderGuard {
  public:
    explicit HeaderGuard(HeaderLimits limits = {}) : limits_(limits) {}
    HeaderGuard(const HeaderGuard&) = delete;
    HeaderGuard& operator=(const HeaderGuard&) = delete;

    CURLcode install(CURL* easy);

    // Why the transfer that ended with `result` failed on its headers; empty
    // when it did not.
    std::string problem(CURLcode result) const;

  private:
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    bool accept(std::string_view line);

    HeaderLimits limits_;
    std::size_t lines_ = 0;
    std::size_t bytes_ = 0;
    bool complete_ = false;  // the blank line after the last answer's headers has arrived
    std::string problem_;
};

// A response body held in memory up to a cap. Passing the cap, or a declared
// length above it, refuses the body: what was held is released at once and
// the caller stops the transfer.
class BoundedBody {
  public:
    explicit BoundedBody(std::size_t cap) : cap_(cap) {}

    // Adds received bytes; false (with the body released) once they pass the cap.
    bool append(std::string_view bytes);
    // False (with the body released) when `length` is above the cap; a
    // negative length means none was declared.
    bool acceptDeclaredLength(curl_off_t length);

    bool refused() const { return refused_; }
    std::size_t cap() const { return cap_; }
    const std::string& bytes() const { return bytes_; }

  private:
    void refuse();

    std::size_t cap_;
    std::string bytes_;
    bool refused_ = false;
};

}  // namespace kelvaro::api
