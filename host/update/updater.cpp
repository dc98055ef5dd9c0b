#include "update/updater.hpp"

#include <iostream>
#include <mutex>

#include "update/log_excerpt.hpp"

namespace kelvaro::update {

Updater::Updater(UpdaterEnvironment environment, std::shared_ptr<UpdateState> state,
                 std::shared_ptr<bridge::EventSink> events)
    : env_(std::move(environment)),
      state_(std::move(state)),
      events_(std::move(events)),
      logs_(env_.logFolder),
      skipped_(env_.skippedVersionsFile) {}

namespace {

// Checks and downloads print from several threads; each line stays whole, and
// bounded however long the texts of an answer it quotes.
void writeLine(const LineSink& sink, std::ostream& fallback, const std::string& text) {
    const std::string line = logExcerpt(text, kLogTextBytes);
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (sink) {
        sink(line);
    } else {
        fallback << line << '\n' << std::flush;
    }
}

}  // namespace

void Updater::print(const std::string& line) const {
    writeLine(env_.out, std::cout, line);
}

void Updater::printError(const std::string& line) const {
    writeLine(env_.err, std::cerr, line);
}

void Updater::emit(const std::string& event, const Json& payload) const {
    if (events_) {
        events_->emit(event, payload);
    }
}

bool Updater::isReady() const {
    const auto info = state_->updateInfo->get();
    if (info && skipped_.contains(info->version)) {
        return false;  // the player declined the version that is recorded
    }
    // The one place that holds two locks: downloadedFile first, then downloadProgress.
    return state_->downloadedFile->with([&](const std::optional<std::filesystem::path>& file) {
        return state_->downloadProgress->with([&](const DownloadProgress& progress) {
            return file.has_value() && progress.status == DownloadStatus::Completed;
        });
    });
}

void Updater::skip(const std::string& version) {
    print("Version " + version + " skipped by user");
    if (!skipped_.add(version)) {
        printError("[UPDATER] Could not remember the skipped version " + version);
    }
}

}  // namespace kelvaro::update
