// What a hostile or broken client can do to the HTTP front: smuggle a body past an
// unknown transfer coding, hold every descriptor, or read a download very slowly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "raw_peer.hpp"
#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// User plus system CPU time the process has used, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) {  // state (field 3) up to utime (field 14)
        fields >> skip;
    }
    double utime = 0;
    double stime = 0;
    fields >> utime >> stime;
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::size_t line_count(const fs::path& p) {
    std::ifstream in(p);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
    }
    return n;
}

}  // namespace

TEST(ServerHostilePeers, TransferCodingsOtherThanChunkedAre400AndTheConnectionCloses) {
    TempDir dir;
    ServerProcess server(dir.path());
    // Were the body skipped, this would run as a second request on the connection.
    const std::string smuggled = "GET /api/archetypes HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        std::string transfer_encoding;  // header lines as sent
        std::string body;
        std::vector<int> statuses;
        bool closed;
        std::string version = "HTTP/1.1";
    };
    const Case cases[] = {
        {"Transfer-Encoding: xchunked\r\n", smuggled, {400}, true},
        {"Transfer-Encoding: gzip\r\n", smuggled, {400}, true},
        {"Transfer-Encoding: chunked, identity\r\n", smuggled, {400}, true},
        {"Transfer-Encoding: gzip, chunked\r\n", "2\r\n{}\r\n0\r\n\r\n" + smuggled, {400}, true},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n",
         "2\r\n{}\r\n0\r\n\r\n" + smuggled,
         {400},
         true},
        // HTTP/1.0 has no transfer codings: a body framed by one would be guessed at.
        {"Transfer-Encoding: chunked\r\n",
         "2\r\n{}\r\n0\r\n\r\n" + smuggled,
         {400},
         true,
         "HTTP/1.0"},
        // The one coding a request may use still works, and the connection stays open.
        {"Transfer-Encoding: chunked\r\n", "2\r\n{}\r\n0\r\n\r\n" + smuggled, {401, 200}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version + " " + c.transfer_encoding);
        auto ex =
            exchange(server.port(), "POST /api/kingdom/collect " + c.version + "\r\nHost: x\r\n" +
                                        c.transfer_encoding + "\r\n" + c.body);
        std::vector<int> statuses;
        for (const auto& a : ex.answers) {
            statuses.push_back(a.status);
        }
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(ex.closed, c.closed);
    }
}

TEST(ServerHostilePeers, OutOfDescriptorsTheServerWaitsQuietlyAndServesAgain) {
    constexpr unsigned long kOpenFiles = 256;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool busy_answers;  // connections past the limit are answered 503
    };
    const Case cases[] = {
        {"connection limit from the descriptor limit", {}, true},
        {"connection limit above the descriptor limit: accepts fail",
         {"--max-connections", "100000"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ServerProcess server(dir.path(), c.args, kOpenFiles);
        std::vector<std::unique_ptr<RawPeer>> idle;
        for (unsigned long i = 0; i < kOpenFiles + 50; ++i) {
            idle.push_back(std::make_unique<RawPeer>(server.port()));
        }
        std::this_thread::sleep_for(300ms);
        double cpu_before = cpu_seconds(server.pid());
        std::this_thread::sleep_for(2s);
        // A server that retries a failing accept at once burns a whole core here.
        EXPECT_LT(cpu_seconds(server.pid()) - cpu_before, 0.4);
        EXPECT_LE(line_count(server.log_path()), 4u);

        int busy = 0;
        for (auto& peer : idle) {
            std::string data;
            bool closed = false;
            peer->receive(data, 4096, 0ms, closed);
            busy += data.rfind("HTTP/1.1 503", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(busy > 0, c.busy_answers) << busy << " answered 503";

        idle.clear();
        EXPECT_EQ(get(server.port(), "/api/archetypes").status, 200);
    }
}

TEST(ServerHostilePeers, ReleaseDownloadsEndOnlyWhenTheReaderStopsReading) {
    TempDir dir;
    fs::path rel = dir.path() / "releases";
    fs::create_directories(rel);
    constexpr std::size_t kSize = 40 << 20;
    {
        std::string block(1 << 20, '\0');
        std::ofstream out(rel / "big.tar.gz", std::ios::binary);
        for (std::size_t b = 0; b < kSize / block.size(); ++b) {
            for (std::size_t i = 0; i < block.size(); ++i) {
                block[i] = static_cast<char>((b * block.size() + i) * 7 % 251);
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    // One second without progress ends a download; a whole one takes ten here.
    ServerProcess server(dir.path(), {"--idle-timeout", "1"});
    struct Case {
        const char* name;
        double bytes_per_second;  // how fast the test reads
        std::size_t stop_after;   // the reader stops here for stop_for
        std::chrono::milliseconds stop_for;
        bool whole;
    };
    const Case cases[] = {
        {"steady reader at 4 MiB/s", 4.0 * (1 << 20), kSize, 0ms, true},
        {"reader that stops for 3 s", 64.0 * (1 << 20), 1 << 20, 3000ms, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(server.port(), 256 * 1024);
        peer.send("GET /releases/big.tar.gz HTTP/1.1\r\nHost: x\r\n\r\n");
        std::string data;
        bool closed = false;
        bool stopped = false;
        std::size_t head_end = std::string::npos;
        auto body_size = [&] {
            return head_end == std::string::npos ? 0 : data.size() - head_end - 4;
        };
        auto start = std::chrono::steady_clock::now();
        while (!closed && body_size() < kSize) {
            if (!stopped && body_size() >= c.stop_after) {
                stopped = true;
                std::this_thread::sleep_for(c.stop_for);
            }
            if (peer.receive(data, 64 * 1024, 2000ms, closed) == 0 && !closed) {
                break;  // silence: the server has given up
            }
            if (head_end == std::string::npos) {
                head_end = data.find("\r\n\r\n");
            }
            auto due = start + std::chrono::duration<double>(data.size() / c.bytes_per_second);
            std::this_thread::sleep_until(
                std::chrono::time_point_cast<std::chrono::steady_clock::duration>(due));
        }
        ASSERT_NE(head_end, std::string::npos);
        ASSERT_EQ(data.rfind("HTTP/1.1 200", 0), 0u);
        std::size_t body = body_size();
        if (c.whole) {
            ASSERT_EQ(body, kSize);
            bool same = true;
            for (std::size_t i = 0; i < kSize && same; i += 4093) {
                same = data[head_end + 4 + i] == static_cast<char>(i * 7 % 251);
            }
            EXPECT_TRUE(same);
        } else {
            EXPECT_LT(body, kSize);
        }
    }
}
