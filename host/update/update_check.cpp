// Checking: one request to the update endpoint, and what its answer means for
// the player.
#include "api/api_response.hpp"
#include "api/body_text.hpp"
#include "api/curl_handles.hpp"
#include "update/update_info_reader.hpp"
#include "update/updater.hpp"
#include "update/version_compare.hpp"

namespace kelvaro::update {
namespace {

size_t appendToString(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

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

    std::string bytes;
    std::string contentType;
    char detail[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_FAILED_INIT;
    if (easy) {
        curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS,
                         static_cast<long>(env_.checkTimeLimit.count()));
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &appendToString);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &bytes);
        curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, detail);
        code = curl_easy_perform(easy.get());
    }
    if (code != CURLE_OK) {
        return fail("Failed to check for updates: " + api::failureText(code, detail));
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

    const std::string body = api::decodeBody(bytes, contentType);
    print("[INTERNAL] Response body: " + body);
    logs_.body(body);

    UpdateInfo info;
    try {
        info = readUpdateInfo(body);
    } catch (const UpdateInfoError& e) {
        return fail(std::string("Failed to parse update info: ") + e.what() + " - Body: " + body);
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
