// The update endpoint picks the newest newer release of the manifest, and release
// files are served whole, by plain name only.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "raw_peer.hpp"
#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& p, const std::string& text) {
    // Binary mode keeps the bytes as given, and the stream closes on return, so the file is
    // complete before the next step.
    std::ofstream out(p, std::ios::binary);
    out << text;
}

}  // namespace

TEST(ServerUpdates, OffersTheNewestNewerReleaseAndServesItsFile) {
    TempDir dir;
    fs::path rel = dir.path() / "releases";
    fs::create_directories(rel);
    std::string installer(300000, '\0');
    for (std::size_t i = 0; i < installer.size(); ++i) {
        // The pattern repeats every 251 bytes, which does not line up with power-of-two block
        // sizes, so a lost or swapped block changes the content. It also holds zero bytes, which
        // would expose handling as a C string.
        installer[i] = static_cast<char>(i * 7 % 251);
    }
    // The space in the name makes the server escape it in the link and decode it again on
    // download.
    write_file(rel / "kelvaro 2.3.tar.gz", installer);
    write_file(rel / "kelvaro-2.2.0.tar.gz", "old");
    write_file(rel / "kelvaro-9.msi", "windows only");
    // For a Linux client at 2.1.0 two entries qualify, 2.2.0 and 2.3.0-beta. The 9.0.0 entry is
    // for another platform and 8.0.0 names a file that is not written here, so picking by version
    // alone would give a wrong answer.
    write_file(
        rel / "manifest.json",
        json{{"releases",
              {{{"version", "2.2.0"},
                {"file", "kelvaro-2.2.0.tar.gz"},
                {"notes", "Older"},
                {"release_date", "2026-02-01"}},
               {{"version", "2.3.0-beta"},
                {"file", "kelvaro 2.3.tar.gz"},
                {"notes", "Faster kingdoms"},
                {"release_date", "2026-03-01"},
                {"platform", "linux"}},
               {{"version", "9.0.0"},
                {"file", "kelvaro-9.msi"},
                {"notes", "Other platform"},
                {"platform", "windows"}},
               {{"version", "8.0.0"}, {"file", "missing.tar.gz"}, {"notes", "File not uploaded"}}}}}
            .dump());
    ServerProcess server(dir.path());
    auto port = server.port();

    auto r = get(port, "/api/updates/linux/x86_64/2.1.0");
    ASSERT_EQ(r.status, 200) << r.body;
    auto info = r.json();
    EXPECT_EQ(info["version"], "2.3.0-beta");
    EXPECT_EQ(info["notes"], "Faster kingdoms");
    EXPECT_EQ(info["file_size"], installer.size());
    EXPECT_EQ(info["release_date"], "2026-03-01");
    std::string url = info["download_url"];
    std::string prefix = "http://127.0.0.1:" + std::to_string(port) + "/releases/";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It must stop the test on failure, since substr below relies on the prefix being there.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    EXPECT_EQ(url.substr(prefix.size()), "kelvaro%202.3.tar.gz");

    auto file = get(port, "/releases/kelvaro%202.3.tar.gz");
    ASSERT_EQ(file.status, 200);
    EXPECT_EQ(file.content_length, std::to_string(installer.size()));
    // Compared as a bool so that a mismatch does not print 300000 bytes.
    EXPECT_TRUE(file.body == installer);

    // Up to date, or ahead: nothing to offer.
    EXPECT_EQ(get(port, "/api/updates/linux/x86_64/2.3.0").status, 204);
    // The two-part 2.3 counts as no older than 2.3.0-beta, so the missing part and the suffix do
    // not lead to an offer.
    EXPECT_EQ(get(port, "/api/updates/linux/x86_64/2.3").status, 204);
    // In plain text order 10.0.0 would sort before 2.3.0-beta and get an offer; no offer means the
    // parts are compared as numbers.
    EXPECT_EQ(get(port, "/api/updates/linux/x86_64/10.0.0").status, 204);
    // The Windows build is offered its own release.
    EXPECT_EQ(get(port, "/api/updates/windows/x86_64/2.1.0").json()["version"], "9.0.0");
    // The release without its file is passed over, and the log says why.
    EXPECT_NE(server.log_text().find("[warn] release 8.0.0: file 'missing.tar.gz' is missing or "
                                     "unsafe\n"),
              std::string::npos)
        << server.log_text();
}

TEST(ServerUpdates, ReleaseFilesRefusePathTraversal) {
    TempDir dir;
    ServerProcess server(dir.path());
    auto port = server.port();
    // The test does not create this directory, so the link and the hidden file below need it to
    // exist once the server is up.
    fs::path rel = dir.path() / "releases";
    write_file(dir.path() / "secret.txt", "not for download");
    // The link has a harmless name but points outside the directory, so a check of the name alone
    // would let it through.
    fs::create_symlink(dir.path() / "secret.txt", rel / "link.tar.gz");
    write_file(rel / ".hidden", "hidden");

    for (const char* target :
         {"/releases/..%2Fsecret.txt", "/releases/%2e%2e%2Fsecret.txt", "/releases/../secret.txt",
          "/releases/..", "/releases/%2e%2e", "/releases/link.tar.gz", "/releases/.hidden",
          "/releases/..%5Csecret.txt", "/releases/a%00b", "/releases/%zz"}) {
        // The client sends the target unchanged, so the dots and escapes reach the server as
        // written here.
        auto r = get(port, target);
        EXPECT_TRUE(r.status == 404 || r.status == 400) << target << " -> " << r.status;
        EXPECT_EQ(r.body.find("not for download"), std::string::npos) << target;
    }
    // No manifest at all: no update.
    EXPECT_EQ(get(port, "/api/updates/linux/x86_64/0.0.1").status, 204);
}

TEST(ServerUpdates, DownloadLinksStartWithTheConfiguredOriginNeverTheHostHeader) {
    struct Case {
        std::vector<std::string> args;
        // The configured origin ends in a slash and the expected one does not, so the link must
        // not contain a double slash.
        std::string origin;  // empty: the listening address
    };
    const Case cases[] = {
        {{}, ""},
        {{"--public-origin", "https://updates.example.test/"}, "https://updates.example.test"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path rel = dir.path() / "releases";
        fs::create_directories(rel);
        write_file(rel / "k.tar.gz", "installer");
        write_file(rel / "manifest.json",
                   json{{"releases", {{{"version", "3.0.0"}, {"file", "k.tar.gz"}}}}}.dump());
        ServerProcess server(dir.path(), c.args);
        std::string origin =
            c.origin.empty() ? "http://127.0.0.1:" + std::to_string(server.port()) : c.origin;
        SCOPED_TRACE(origin);
        // The request is written by hand because get would fill in the real address as Host.
        auto ex = exchange(server.port(),
                           "GET /api/updates/linux/x86_64/1.0.0 HTTP/1.1\r\n"
                           "Host: evil.example.com\r\nConnection: close\r\n\r\n");
        ASSERT_EQ(ex.answers.size(), 1u);
        auto info = json::parse(ex.answers[0].body, nullptr, false);
        ASSERT_TRUE(info.is_object()) << ex.answers[0].body;
        EXPECT_EQ(info["download_url"], origin + "/releases/k.tar.gz");
    }
}
