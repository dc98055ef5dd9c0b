/*
 * Keeps one token as the entire content of a file. Saving writes a temporary file beside the
 * target, flushes it to disk and renames it into place, while loading reads the target whole and
 * clearing deletes it. A missing file means that no token is stored; other failures are thrown
 * with the system's error text.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/secret_store.hpp"

namespace kelvaro::platform {
namespace {

namespace fs = std::filesystem;

std::string describe(const std::string& what, int error) {
    return what + ": " + std::generic_category().message(error);
}

class FileSecretStore final : public SecretStore {
  public:
    explicit FileSecretStore(fs::path file) : file_(std::move(file)) {}

    std::optional<std::string> load() override {
        std::ifstream in(file_, std::ios::binary);
        if (!in) {
            // A file that does not exist is the normal state before the first save, so it gives
            // nullopt rather than an error.
            if (errno == ENOENT || !fs::exists(file_)) {
                return std::nullopt;
            }
            throw std::runtime_error(describe("cannot read the session file", errno));
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string token = text.str();
        // An empty file counts as no token, the same as a missing one.
        return token.empty() ? std::nullopt : std::optional<std::string>(token);
    }

    // Written to a private temporary file and renamed over the old one, so a
    // crash leaves either the old token or the new one, never half of one.
    void save(const std::string& token) override {
        createPrivateFolder(file_.parent_path());
        // The temporary file sits in the same folder because rename is atomic only within one
        // filesystem.
        const fs::path temp = file_.string() + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            throw std::runtime_error(describe("cannot write the session file", errno));
        }
        const char* data = token.data();
        std::size_t left = token.size();
        while (left > 0) {
            // A write may take only part of the data. If 60 of 100 bytes are taken, data moves on
            // by 60 and left becomes 40 for the next round; an interrupted write changes neither
            // and is repeated.
            const ssize_t written = ::write(fd, data, left);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                // Saved first, because close and unlink may overwrite errno.
                const int error = errno;
                ::close(fd);
                ::unlink(temp.c_str());
                throw std::runtime_error(describe("cannot write the session file", error));
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        // The data must be on disk before the rename, or a crash could leave the new name on
        // incomplete content.
        if (::fsync(fd) != 0 || ::close(fd) != 0) {
            const int error = errno;
            ::unlink(temp.c_str());
            throw std::runtime_error(describe("cannot write the session file", error));
        }
        if (::rename(temp.c_str(), file_.c_str()) != 0) {
            const int error = errno;
            ::unlink(temp.c_str());
            throw std::runtime_error(describe("cannot write the session file", error));
        }
    }

    void clear() override {
        // Clearing when nothing is stored succeeds, so repeated calls are harmless.
        if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
            throw std::runtime_error(describe("cannot remove the session file", errno));
        }
    }

  private:
    fs::path file_;
};

}  // namespace

std::unique_ptr<SecretStore> makeFileSecretStore(std::filesystem::path file) {
    return std::make_unique<FileSecretStore>(std::move(file));
}

}  // namespace kelvaro::platform
