/*
 * Turns the updater's records into the JSON the page sees. A progress record takes its status word
 * from downloadStatusText, so the words are defined once.
 */
#include "update/update_state.hpp"

#include <cmath>

namespace kelvaro::update {

std::string_view downloadStatusText(DownloadStatus status) {
    switch (status) {
        case DownloadStatus::Checking:
            return "checking";
        case DownloadStatus::Downloading:
            return "downloading";
        case DownloadStatus::Completed:
            return "completed";
        case DownloadStatus::Failed:
            return "failed";
        case DownloadStatus::Installing:
            return "installing";
    }
    // Reached only by a value outside the enumerators, since each named status returns above.
    return "checking";
}

Json toJson(const UpdateInfo& info) {
    Json json = Json::object();
    json["version"] = info.version;
    json["download_url"] = info.downloadUrl;
    json["notes"] = info.notes;
    // An unknown size or date is written as null, so the object has the same five members either
    // way.
    json["file_size"] = info.fileSize ? Json(*info.fileSize) : Json(nullptr);
    json["release_date"] = info.releaseDate ? Json(*info.releaseDate) : Json(nullptr);
    return json;
}

Json toJson(const DownloadProgress& progress) {
    Json json = Json::object();
    json["downloaded"] = progress.downloaded;
    json["total"] = progress.total;
    // JSON has no NaN or infinity, so a percentage computed as 0/0 goes out as null.
    json["percentage"] =
        std::isfinite(progress.percentage) ? Json(progress.percentage) : Json(nullptr);
    json["status"] = downloadStatusText(progress.status);
    return json;
}

}  // namespace kelvaro::update
