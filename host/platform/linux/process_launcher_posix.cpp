/*
 * Starts a program in a session of its own and returns its process id without waiting for it to
 * finish.
 */
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/process_launcher.hpp"

extern char** environ;

namespace kelvaro::platform {

long startDetachedProcess(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // These pointers borrow from program and args, which must stay unchanged until the spawn
    // returns; the array must end in a null pointer.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the installer keeps running when the client's terminal
    // or process group goes away.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // The error is the return value, not errno. A program name without a slash is searched for in
    // PATH.
    const int error =
        posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), program);
    }
    return static_cast<long>(pid);
}

}  // namespace kelvaro::platform
