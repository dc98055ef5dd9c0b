/*
 * Writes the notes "pending" and "rolled-back" into a fresh folder, then lets a StartRecord for
 * version 2.1.0 confirm the start and checks what the player is told and which note remains. The
 * cases differ in the notes' contents alone.
 */
#include "app/start_record.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.hpp"

namespace kelvaro::app {
namespace {

void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

struct StartCase {
    const char* name;
    const char* pending;     // nullptr: no note
    const char* rolledBack;  // nullptr: no note
    bool pendingStays;
    std::optional<std::string> told;
};

class StartRecordTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartRecordTest, ConfirmsItsOwnStartAndTellsARollbackOnce) {
    const StartCase& c = GetParam();
    kelvaro::testing::TempFolder folder;
    if (c.pending != nullptr) {
        write(folder.path() / "pending", c.pending);
    }
    if (c.rolledBack != nullptr) {
        write(folder.path() / "rolled-back", c.rolledBack);
    }
    // The notes must be in place before confirmStart runs, as it decides from them.
    const StartRecord record(folder.path(), "2.1.0");

    EXPECT_EQ(record.confirmStart(), c.told);
    EXPECT_EQ(std::filesystem::exists(folder.path() / "pending"), c.pendingStays);
    EXPECT_EQ(record.confirmStart(), std::nullopt) << "told a second time";
}

// A rollback is told when its note's second version is the running one: "2.2.0 2.1.0" is reported,
// "3.0.0 2.9.0" is not. "<b>x</b> 2.1.0" stays silent despite its matching second part, so markup
// never reaches the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartRecordTest,
    ::testing::Values(
        StartCase{"OwnStart", "2.1.0 4242\n", nullptr, false, std::nullopt},
        StartCase{"AnotherVersionsStart", "2.2.0 4242\n", nullptr, true, std::nullopt},
        StartCase{"NoRecordAtAll", nullptr, nullptr, false, std::nullopt},
        StartCase{"BackFromAFailedUpdate", "2.1.0 77\n", "2.2.0 2.1.0\n", false,
                  "The update to 2.2.0 could not start, so Kelvaro went back to 2.1.0"},
        StartCase{"NoteOfAnotherVersion", nullptr, "3.0.0 2.9.0\n", false, std::nullopt},
        StartCase{"NoteWithMarkup", nullptr, "<b>x</b> 2.1.0\n", false, std::nullopt}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelvaro::app
