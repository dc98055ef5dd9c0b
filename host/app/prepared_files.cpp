/*
 * Decodes the start page and the scripts, style sheets and fonts it names on a worker thread, then
 * hands each decoded file out once. pending_, ready_, scriptSources_ and done_ are shared under
 * mutex_: the worker takes a path out of pending_, puts its file in ready_ and signals changed_,
 * while a reader sleeps until the path it wants has left pending_. A path found in neither is
 * looked up in the table by the caller's own thread.
 */
#include "app/prepared_files.hpp"

#include <algorithm>
#include <exception>
#include <iostream>

#include "app/inline_scripts.hpp"

namespace kelvaro::app {

// A plain text scan, not an HTML parse: the leading space keeps data-src="/x" from matching, and
// values in single quotes are passed over. The src values come before the href values, whatever
// their order in the page.
std::vector<std::string> pathsNamedBy(std::string_view html) {
    std::vector<std::string> paths;
    for (const std::string_view attribute : {" src=\"", " href=\""}) {
        for (auto at = html.find(attribute); at != std::string_view::npos;
             at = html.find(attribute, at + 1)) {
            const auto start = at + attribute.size();
            const auto end = html.find('"', start);
            // With no closing quote left, no later match of this attribute could end either.
            if (end == std::string_view::npos) {
                break;
            }
            const std::string_view value = html.substr(start, end - start);
            // Only this origin's own files: "/x", not "//host/x" or "#/route".
            if (value.size() > 1 && value[0] == '/' && value[1] != '/' &&
                std::find(paths.begin(), paths.end(), value) == paths.end()) {
                paths.emplace_back(value);
            }
        }
    }
    return paths;
}

PreparedFiles::PreparedFiles(std::shared_ptr<const AssetTable> table, std::string startPage)
    : table_(std::move(table)), startPage_(std::move(startPage)) {
    // Marked before the thread starts, so a request that comes in at once waits for the page.
    pending_.insert(startPage_);
    worker_ = std::thread([this] { prepare(); });
}

PreparedFiles::~PreparedFiles() {
    // Waits for the whole preparation, since the thread works on this object's members.
    worker_.join();
}

void PreparedFiles::prepare() {
    // Clearing pending_ also after a failure is what frees the waiting readers; they then fall
    // through to the table.
    auto finish = [this] {
        std::lock_guard lock(mutex_);
        pending_.clear();
        done_ = true;
        changed_.notify_all();
    };
    try {
        // Decoding is done without the lock, so requests for other paths go on meanwhile.
        std::optional<Asset> page = table_->find(startPage_);
        std::vector<std::string> sources;
        if (page) {
            sources = inlineScriptSources(page->bytes);
        }
        std::vector<std::string> named;
        {
            // The page leaves pending_ and its files enter it under one lock, so whoever has
            // received the page from here finds its files already marked.
            std::lock_guard lock(mutex_);
            pending_.erase(startPage_);
            scriptSources_ = std::move(sources);
            if (page) {
                named = pathsNamedBy(page->bytes);
                // The scripts, style sheets and preloaded fonts that stand
                // before the first frame; pictures, and files the table does
                // not hold, are left to the usual lookup.
                std::erase_if(named, [this](const std::string& p) {
                    const bool code =
                        p.ends_with(".js") || p.ends_with(".css") || p.ends_with(".woff2");
                    return !code || p == startPage_ || !table_->contains(p);
                });
                pending_.insert(named.begin(), named.end());
                // Moves the bytes away, so the names had to be read from them first.
                ready_.emplace(startPage_, std::move(*page));
            }
            changed_.notify_all();
        }
        for (const std::string& path : named) {
            std::optional<Asset> file = table_->find(path);
            std::lock_guard lock(mutex_);
            pending_.erase(path);
            if (file) {
                ready_.emplace(path, std::move(*file));
            }
            changed_.notify_all();
        }
    } catch (const std::exception& e) {
        // A damaged file is reported again, with its request, by the usual lookup.
        std::cerr << "cannot prepare the start page's files: " << e.what() << std::endl;
    }
    finish();
}

std::optional<Asset> PreparedFiles::findPage(std::string_view requestPath) {
    {
        std::unique_lock lock(mutex_);
        // A file the thread is decoding is waited for rather than decoded twice.
        changed_.wait(lock, [&] { return !pending_.contains(requestPath); });
        if (auto it = ready_.find(requestPath); it != ready_.end()) {
            // Moved out and erased, so the bytes are not held twice; a repeated request goes to
            // the table.
            Asset asset = std::move(it->second);
            ready_.erase(it);
            return asset;
        }
    }
    return table_->findPage(requestPath, startPage_);
}

std::vector<std::string> PreparedFiles::startPageScriptSources() {
    std::unique_lock lock(mutex_);
    // The sources are stored in the same locked step that takes the page out of pending_. They
    // stay empty when the page is absent or could not be decoded.
    changed_.wait(lock, [this] { return !pending_.contains(startPage_); });
    return scriptSources_;
}

void PreparedFiles::waitUntilPrepared() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
}

std::vector<std::string> PreparedFiles::preparedPaths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& [path, asset] : ready_) {
        paths.push_back(path);
    }
    return paths;
}

}  // namespace kelvaro::app
