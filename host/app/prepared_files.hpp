#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/asset_table.hpp"

namespace kelvaro::app {

// The files the first frame needs, decoded ahead on a thread of its own while
// the window is being set up: the start page and every file it names (its
// scripts, style sheets and preloads). The webview's first requests are then
// answered from the decoded bytes; every other request, and a second request
// for a prepared file, is looked up in the table as usual.
class PreparedFiles {
  public:
    PreparedFiles(std::shared_ptr<const AssetTable> table, std::string startPage);
    ~PreparedFiles();
    PreparedFiles(const PreparedFiles&) = delete;
    PreparedFiles& operator=(const PreparedFiles&) = delete;

    // As AssetTable::findPage with the start page.
    std::optional<Asset> findPage(std::string_view requestPath);

    // The content security policy sources of the start page's inline scripts
    // (see inlineScriptSources); waits for the page to be decoded.
    std::vector<std::string> startPageScriptSources();

    // Waits until the thread has decoded everything it prepares (for tests).
    void waitUntilPrepared();
    // The request paths prepared and not yet asked for.
    std::vector<std::string> preparedPaths() const;

  private:
    void prepare();

    std::shared_ptr<const AssetTable> table_;
    std::string startPage_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Asset, std::less<>> ready_;
    std::set<std::string, std::less<>> pending_;  // being decoded now or next
    std::vector<std::string> scriptSources_;
    bool done_ = false;
    std::thread worker_;
};

// The local paths ("/...") a page names in its src and href attributes, in order, each once.
std::vector<std::string> pathsNamedBy(std::string_view html);

}  // namespace kelvaro::app
