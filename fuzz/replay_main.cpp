// Replays fuzz inputs through a target without the fuzzing engine: every file under
// the folders named on the command line is handed to LLVMFuzzerTestOneInput once. The
// normal build links this beside each target, so the committed corpus and every input
// that ever found a fault run with the tests. An absent folder counts as empty; no
// input at all is a failure (a mistyped folder must not pass quietly).

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string current_input;

// Names the input that was running when the process died, then dies as it would have.
void name_the_input(int signal_number) {
    const char lead[] = "fault while replaying ";
    ssize_t ignored = ::write(2, lead, sizeof lead - 1);
    ignored = ::write(2, current_input.data(), current_input.size());
    ignored = ::write(2, "\n", 1);
    (void)ignored;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

int main(int argc, char** argv) {
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        std::signal(s, name_the_input);
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (!std::filesystem::is_directory(argv[i], ec)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    if (inputs.empty()) {
        std::cerr << "no fuzz inputs found\n";
        return 1;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        if (!in.eof() && in.fail()) {
            std::cerr << "cannot read " << path << '\n';
            return 1;
        }
        current_input = path.string();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return 0;
}
