// Downloads one release file through the updater, as the client does, and
// reports the throughput and how far the process's resident memory rose above
// where it started while the file streamed to disk.
//   download_bench URL FOLDER
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "update/updater.hpp"

namespace {

// Starts one download on a two-thread pool and polls its shared state every 20 ms until it is no
// longer running, sampling resident memory on each pass. The memory figure comes from the VmRSS
// line of /proc/self/status, in KiB, and is 0 if that line is not found. Growth is the highest
// sample minus the one taken before the start, so a spike between two polls is not seen.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

class NoEvents : public kelvaro::bridge::EventSink {
  public:
    void emit(const std::string&, const kelvaro::Json&) noexcept override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: download_bench URL FOLDER\n";
        return 2;
    }
    using namespace kelvaro;
    boost::asio::thread_pool pool(2);
    update::UpdaterEnvironment env;
    env.currentVersion = "2.1.0";
    env.downloadFolder = argv[2];
    env.logFolder = argv[2];
    env.skippedVersionsFile = std::string(argv[2]) + "/skipped";
    env.out = [](const std::string&) {};
    env.err = [](const std::string&) {};
    env.executor = pool.get_executor();
    auto state = std::make_shared<update::UpdateState>();
    auto updater = std::make_shared<update::Updater>(env, state, std::make_shared<NoEvents>());

    const long before = residentKiB();
    // Starting the peak at the first reading keeps the reported growth from going below zero.
    long peak = before;
    const auto start = std::chrono::steady_clock::now();
    updater->startDownload({"9.9.9", argv[1], "", {}, {}}, update::Starter::Automatic);
    update::DownloadStatus status;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        peak = std::max(peak, residentKiB());
        // Progress is read through the shared state, the same object the updater was given.
        // Polling means the measured time can run up to about one 20 ms sleep past the real end.
        status = state->downloadProgress->get().status;
    } while (status == update::DownloadStatus::Downloading);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto bytes = state->downloadProgress->get().downloaded;
    if (status != update::DownloadStatus::Completed) {
        std::cerr << "download " << update::downloadStatusText(status) << "\n";
        return 1;
    }
    // Dividing by 1 << 20 gives MiB: 104857600 bytes in 2 seconds prints 50.
    std::cout << "bytes " << bytes << "\n"
              << "seconds " << seconds << "\n"
              << "mib_per_s " << (static_cast<double>(bytes) / (1 << 20)) / seconds << "\n"
              << "rss_growth_kib " << (peak - before) << "\n";
    pool.join();
    return 0;
}
