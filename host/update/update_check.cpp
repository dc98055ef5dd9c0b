// Checking: one request to the update endpoint, and what its answer means for
// the player.
#include "api/api_response.hpp"
#include "api/body_text.hpp"
#include "api/curl_handles.hpp"
#include "api/transfer_limits.hpp"
#include "update/log_excerpt.hpp"
#include "update/update_info_reader.hpp"
#include "update/updater.hpp"
#include "update/version_compare.hpp"

namespace kelvaro::update {
namespace {

// An update answer is a few hundred bytes; a larger one is refused as soon as
// it passes this, before it is logged or read.
constexpr std::size_t kMaxUpdateInfoBytes = 1024 * 1024;

// The update answer as it arrives; `easy` gives the declared length.
struct CheckBody {
    CURL* easy = nullptr;
    api::BoundedBody bytes{kMaxUpdateInfoBytes};
    bool lengthChecked = false;

    // Returning fewer bytes than given makes libcurl stop at once.
    static size_t append(char* data, size_t size, size_t count, void* self) {
        auto* body = static_cast<CheckBody*>(self);
        if (!body->lengthChecked) {
            body->lengthChecked = true;
            curl_off_t length = -1;
            curl_easy_getinfo(body->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (!body->bytes.acceptDeclaredLength(length)) {
                return 0;
            }
        }
        return body->bytes.append(std::string_view(data, size * count)) ? size * count : 0;
    }
};

}  // namespace

CheckOutcome Updater::check() {
    print("[INTERNAL] check_for_updates_internal STARTED");
    api::ensureCurlInitialised();
    api::EasyHandle easy(curl_easy_init());
    const std::string& url = env_.endpointUrl;
    print("[INTERNAL] URL: " + url);
    print("[INTERNAL] Current version: " + env_.currentVersion);
    logs_.main("Checking: " + url + " (current: " + env_.currentVersion + ")");

    auto fail = [&](const std::string& text, bool writeFile = true) {
        print("[INTERNAL] " + text);
        if (writeFile) {
            logs_.error(text);
        }
        return CheckOutcome{false, text};
    };

    CheckBody body{easy.get()};
    api::HeaderGuard headers;
    std::string contentType;
    char detail[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_FAILED_INIT;
    if (easy) {
        curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
        // An https endpoint is never followed to plain http.
        api::restrictProtocols(easy.get(), api::isHttpsUrl(url));
        headers.install(easy.get());
        curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS,
                         static_cast<long>(env_.checkTimeLimit.count()));
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &CheckBody::append);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, detail);
        code = curl_easy_perform(easy.get());
    }
    if (code != CURLE_OK) {
        std::string description = api::failureText(code, detail);
        if (body.bytes.refused()) {
            description =
                "the update information is larger than " + api::sizeText(body.bytes.cap());
        } else if (const std::string problem = headers.problem(code); !problem.empty()) {
            description = problem;
        }
        return fail("Failed to check for updates: " + description);
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &type);
    contentType = type != nullptr ? type : "";
    print("[INTERNAL] HTTP Response received: " + std::to_string(status));

    if (status == 204) {
        print("[INTERNAL] Server returned 204 - no update available");
        logs_.result("No updates available (204)");
        return {true, "No updates available"};
    }
    if (status < 200 || status > 299) {
        return fail("Server returned error: " + api::statusText(status));
    }

    const std::string text = api::decodeBody(body.bytes.bytes(), contentType);
    // Only the start of a long body goes to the console, the body log and the
    // failure text the page shows.
    const std::string shown = logExcerpt(text);
    print("[INTERNAL] Response body: " + shown);
    logs_.body(shown);

    UpdateInfo info;
    try {
        info = readUpdateInfo(text);
    } catch (const UpdateInfoError& e) {
        return fail(std::string("Failed to parse update info: ") + e.what() + " - Body: " + shown);
    }
    print("[INTERNAL] Parsed JSON - Server version: " + info.version);
    const int comparison = compareVersions(info.version, env_.currentVersion);
    print("[INTERNAL] Version comparison: " + info.version + " vs " + env_.currentVersion + " = " +
          std::to_string(comparison));
    logs_.result(std::string(comparison == 1 ? "UPDATE FOUND: Server=" : "NO UPDATE: Server=") +
                 info.version + " Current=" + env_.currentVersion);
    if (comparison < 1) {
        print("[INTERNAL] No updates available (current version is up to date)");
        return {true, "No updates available"};
    }

    print("[INTERNAL] Update available: " + info.version);
    if (skipped_.contains(info.version)) {
        // The player declined this version: it stays quiet on every check,
        // the page's first check on start-up included.
        print("[INTERNAL] Version " + info.version + " was skipped by the player; not offered");
        return {true, "No updates available"};
    }
    state_->updateInfo->set(info);
    print("[UPDATER] Update " + info.version + " is available - downloading in background");
    printError("[UPDATER] Emitting 'update-available' event for version " + info.version);
    emit("update-available", toJson(info));
    printError("[UPDATER] Event emitted successfully");
    startDownload(info, Starter::Automatic);
    return {true, "Update available: " + info.version + "|" + info.downloadUrl};
}

CheckOutcome Updater::checkCommand() {
    print("[check_for_updates] COMMAND CALLED");
    logs_.main("Command called...");
    CheckOutcome outcome = check();
    if (outcome.ok) {
        logs_.result(outcome.text);
    } else {
        logs_.error(outcome.text);
    }
    return outcome;
}

}  // namespace kelvaro::update
