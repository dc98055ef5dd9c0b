#include "platform/secret_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "temp_folder.hpp"

namespace kelvaro::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The same round trip for every back-end.
void expectRoundTrip(SecretStore& store) {
    store.clear();
    EXPECT_FALSE(store.load());
    store.save("first-token");
    store.save("tok.en/with+odd=chars");
    EXPECT_EQ(store.load(), "tok.en/with+odd=chars");
    store.clear();
    EXPECT_FALSE(store.load());
    store.clear();  // clearing twice is fine
}

TEST(FileSecretStore, RoundTripInAPrivateFile) {
    TempFolder temp;
    const fs::path file = temp.path() / "config" / "session-token";
    auto store = makeFileSecretStore(file);
    expectRoundTrip(*store);

    store->save("abc");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST(FileSecretStore, UnwritableFolderFailsWithoutTheToken) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0500);
    auto store = makeFileSecretStore(temp.path() / "session-token");
    try {
        store->save("very-secret-token");
        ADD_FAILURE() << "save succeeded";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find("very-secret-token"), std::string::npos);
    }
    ::chmod(temp.path().c_str(), 0700);
}

TEST(SessionTokenStore, FallsBackToTheFileWithAWarningWithoutASessionBus) {
    TempFolder temp;
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string bus = saved != nullptr ? saved : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::ostringstream warnings;
    auto store = makeSessionTokenStore({temp.path(), temp.path() / "cfg", temp.path(), temp.path()},
                                       warnings);
    store->save("token-value");
    EXPECT_TRUE(fs::exists(temp.path() / "cfg" / "session-token"));
    EXPECT_NE(warnings.str().find("session-token"), std::string::npos);
    EXPECT_EQ(warnings.str().find("token-value"), std::string::npos);
    EXPECT_EQ(store->load(), "token-value");
    if (!bus.empty()) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    }
}

// Runs against the desktop's secret service. `make test` starts one in a
// private session bus and sets KELVARO_REQUIRE_SECRET_SERVICE so this cannot
// pass by skipping.
TEST(DesktopSecretStore, RoundTripThroughTheSecretService) {
    auto store = makeDesktopSecretStore();
    if (!store) {
        if (std::getenv("KELVARO_REQUIRE_SECRET_SERVICE") != nullptr) {
            FAIL() << "no secret service answered";
        }
        GTEST_SKIP() << "no secret service on this session bus";
    }
    expectRoundTrip(*store);
}

}  // namespace
}  // namespace kelvaro::platform
