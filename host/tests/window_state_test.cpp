/*
 * Covers saving a window state to a JSON file, reading it back, and fitting it to the monitors
 * present. The file tests work in a TempFolder and go through writeWindowState and
 * readWindowState, while the table of damaged texts is fed straight to parseWindowState. Two tests
 * put a folder where a file must go, so that a write fails at a chosen step. The placement test
 * needs no file: it hands saved states and monitor lists to placeWindow.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/window_placement.hpp"
#include "app/window_state_file.hpp"
#include "temp_folder.hpp"

namespace kelvaro::app {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;
using platform::WindowState;

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const std::filesystem::path& file) {
    // Binary mode leaves line ends as they are, so a comparison with an exact text ending in \n
    // holds on Windows too.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WindowStateFile, RoundTripsWithAndWithoutAPosition) {
    testing::TempFolder folder;
    const auto file = folder.path() / "window-state.json";
    for (const WindowState& state : {WindowState{1500, 950, ScreenPoint{-40, 12}, true},
                                     WindowState{1300, 760, std::nullopt, false}}) {
        writeWindowState(file, state);
        EXPECT_EQ(readWindowState(file), state);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    }
    // The file now holds the second state: keys in alphabetical order, no x or y for a missing
    // position, and one line end.
    EXPECT_EQ(readText(file), "{\"height\":760,\"maximized\":false,\"width\":1300}\n");
}

TEST(WindowStateFile, DamagedOrMissingFilesGiveNothing) {
    // Each text must be refused whole, with no defaults filled in. A width of 99999999999 does not
    // fit in 32 bits, but a y of 5000000 does, so coordinates have a tighter limit than such an
    // integer.
    const char* damaged[] = {
        "",
        "not json",
        "{\"width\":1300,\"height\":760",  // cut short
        "[1300,760,false]",
        "{\"width\":1300,\"height\":760}",  // no maximized
        "{\"width\":\"1300\",\"height\":760,\"maximized\":false}",
        "{\"width\":1300.5,\"height\":760,\"maximized\":false}",
        "{\"width\":0,\"height\":760,\"maximized\":false}",
        "{\"width\":-5,\"height\":760,\"maximized\":false}",
        "{\"width\":99999999999,\"height\":760,\"maximized\":false}",
        "{\"width\":1300,\"height\":760,\"maximized\":1}",
        "{\"width\":1300,\"height\":760,\"maximized\":false,\"x\":10}",  // x without y
        "{\"width\":1300,\"height\":760,\"maximized\":false,\"x\":10,\"y\":null}",
        "{\"width\":1300,\"height\":760,\"maximized\":false,\"x\":10,\"y\":5000000}",
    };
    for (const char* text : damaged) {
        EXPECT_EQ(parseWindowState(text), std::nullopt) << text;
    }
    testing::TempFolder folder;
    EXPECT_EQ(readWindowState(folder.path() / "absent.json"), std::nullopt);
    // Trailing spaces are legal JSON, so what rules this file out is its length: 45 characters of
    // state plus 5000 spaces.
    writeText(folder.path() / "big.json",
              "{\"width\":1300,\"height\":760,\"maximized\":false}" + std::string(5000, ' '));
    EXPECT_EQ(readWindowState(folder.path() / "big.json"), std::nullopt);
    // A folder where the file should be is no state either.
    std::filesystem::create_directory(folder.path() / "dir.json");
    EXPECT_EQ(readWindowState(folder.path() / "dir.json"), std::nullopt);
}

TEST(WindowStateFile, AFailedWriteKeepsTheOldState) {
    testing::TempFolder folder;
    const auto file = folder.path() / "window-state.json";
    writeWindowState(file, WindowState{1300, 760, std::nullopt, false});
    // The temporary file cannot be made where a folder stands, for root too.
    std::filesystem::create_directory(file.string() + ".tmp");
    // The write goes to the .tmp name first, so it fails there before the old file is touched.
    EXPECT_THROW(writeWindowState(file, WindowState{1500, 950, std::nullopt, true}),
                 std::runtime_error);
    EXPECT_EQ(readWindowState(file), (WindowState{1300, 760, std::nullopt, false}));
}

TEST(WindowStateFile, AFailedRenameRemovesTheTemporaryFile) {
    testing::TempFolder folder;
    // Renaming a file over a non-empty folder fails, for root too.
    const auto file = folder.path() / "window-state.json";
    // This makes the target itself a folder with a child, so the temporary file can be written and
    // the failure comes at the rename.
    std::filesystem::create_directories(file / "inside");
    EXPECT_THROW(writeWindowState(file, WindowState{1300, 760, std::nullopt, false}),
                 std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(WindowPlacement, FitsTheRememberedStateToTheMonitorsThereAre) {
    const platform::WindowConfig config;  // 1400 x 900, at least 1200 x 700
    const std::vector<ScreenRect> one{{0, 0, 1920, 1050}};
    // Rectangles are x, y, width, height: the second monitor starts at 1920, where the first ends,
    // and reaches to 4480.
    const std::vector<ScreenRect> two{{0, 0, 1920, 1050}, {1920, 0, 2560, 1400}};
    struct Case {
        const char* what;
        std::optional<WindowState> saved;
        std::vector<ScreenRect> monitors;
        WindowState placed;
    };
    // The middle of the saved window decides whether its position is kept. At x 1270 and width
    // 1300 it is 1270 + 650 = 1920, one past the last column of the 1920-wide monitor, so the
    // position is dropped; from 1269 it is 1919 and counts as on. That window is then pushed
    // inside: x to 1920 - 1300 = 620, y from -379 to 0. The minimum size wins over the monitor, so
    // a 1024 x 600 screen still gets 1200 x 700.
    const Case cases[] = {
        {"nothing remembered: the configured size, centred",
         std::nullopt,
         two,
         {1400, 900, std::nullopt, false}},
        {"on a monitor that is there",
         WindowState{1300, 760, ScreenPoint{100, 50}, false},
         one,
         {1300, 760, ScreenPoint{100, 50}, false}},
        {"on the second monitor",
         WindowState{1600, 1000, ScreenPoint{2200, 100}, true},
         two,
         {1600, 1000, ScreenPoint{2200, 100}, true}},
        {"the second monitor has gone: size kept, placed by the desktop",
         WindowState{1600, 1000, ScreenPoint{2200, 100}, false},
         one,
         {1600, 1000, std::nullopt, false}},
        {"the middle just off every monitor",
         WindowState{1300, 760, ScreenPoint{1920 - 650, -380}, false},
         one,
         {1300, 760, std::nullopt, false}},
        {"the middle just on: moved to lie wholly on it",
         WindowState{1300, 760, ScreenPoint{1919 - 650, -379}, false},
         one,
         {1300, 760, ScreenPoint{620, 0}, false}},
        {"smaller than the minimum",
         WindowState{800, 500, ScreenPoint{10, 10}, false},
         one,
         {1200, 700, ScreenPoint{10, 10}, false}},
        {"larger than its monitor now",
         WindowState{2500, 1380, ScreenPoint{1920, 0}, false},
         one,
         {1920, 1050, std::nullopt, false}},
        {"larger than the monitor it is on",
         WindowState{2500, 1380, ScreenPoint{100, 0}, false},
         one,
         {1920, 1050, ScreenPoint{0, 0}, false}},
        {"a monitor smaller than the minimum",
         WindowState{1300, 760, ScreenPoint{0, 0}, false},
         {{0, 0, 1024, 600}},
         {1200, 700, ScreenPoint{0, 0}, false}},
        {"no position (Wayland): the size, fitted to the first monitor",
         WindowState{3000, 800, std::nullopt, true},
         two,
         {1920, 800, std::nullopt, true}},
        {"no monitors known",
         WindowState{1500, 950, ScreenPoint{5, 5}, false},
         {},
         {1500, 950, std::nullopt, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeWindow(c.saved, c.monitors, config), c.placed) << c.what;
    }
}

}  // namespace
}  // namespace kelvaro::app
