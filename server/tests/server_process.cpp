/*
 * Starts the server binary as a child process, learns its port from its standard output and ends
 * it by signal. The constructor returns only once the port is known; otherwise it kills the child
 * and throws with the output collected so far. pid_ is what the ending methods share: it is
 * positive while there is a child to reap and -1 afterwards, so stop() followed by the destructor
 * signals only once.
 */
#include "server_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kelvaro::testing {

namespace fs = std::filesystem;

ServerProcess::ServerProcess(const fs::path& dir, std::vector<std::string> extra,
                             std::optional<unsigned long> open_files)
    : log_path_(dir / "server.log") {
    fs::create_directories(dir / "releases");
    std::vector<std::string> args = {KELVARO_SERVER_BIN,
                                     "--port",
                                     "0",
                                     "--db",
                                     (dir / "server.db").string(),
                                     "--releases",
                                     (dir / "releases").string(),
                                     "--log-level",
                                     "warn"};
    args.insert(args.end(), extra.begin(), extra.end());

    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Appending keeps the log of an earlier server run in the same folder. The copy that dup2 puts
    // on standard error stays open across exec, while this descriptor closes.
    int log_fd = open(log_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log_fd < 0) {
        throw std::runtime_error("cannot open " + log_path_.string());
    }
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(log_fd, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (open_files) {
            // Sets the soft and the hard limit, in the child alone, so the test process keeps its
            // own.
            rlimit rl{*open_files, *open_files};
            if (setrlimit(RLIMIT_NOFILE, &rl) != 0) {
                _exit(126);
            }
        }
        std::vector<char*> argv;
        // The pointers lead into args, which must stay unchanged until execv.
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early gives end of file here at once
    // instead of using up the 20 seconds.
    close(fds[1]);
    close(log_fd);
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string marker = "listening on ";
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[256];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            out.append(buf, static_cast<std::size_t>(n));
            auto at = out.find(marker);
            auto nl = at == std::string::npos ? at : out.find('\n', at);
            if (nl != std::string::npos) {
                std::string addr = out.substr(at + marker.size(), nl - at - marker.size());
                port_ = static_cast<std::uint16_t>(std::stoi(addr.substr(addr.rfind(':') + 1)));
                break;
            }
        }
    }
    close(fds[0]);
    if (port_ == 0) {
        // A throwing constructor never runs its destructor, so the child has to be reaped here.
        kill_hard();
        throw std::runtime_error("server did not start: " + out + log_text());
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill_hard();
    }
}

int ServerProcess::stop() {
    if (pid_ <= 0) {
        return -1;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits without a time limit. The status is in waitpid's encoding, to be read with WIFEXITED
    // and its relatives.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

std::string ServerProcess::log_text() const {
    std::ifstream in(log_path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ServerProcess::kill_hard() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace kelvaro::testing
