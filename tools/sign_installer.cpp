// Release signing tool.
//
//   kelvaro-sign keygen SECRET_KEY_FILE PUBLIC_KEY_FILE
//   kelvaro-sign sign SECRET_KEY_FILE INSTALLER        (appends the signature)
//   kelvaro-sign verify PUBLIC_KEY_HEX_OR_FILE INSTALLER
//
// Keys are stored as hexadecimal text. The secret key file is created readable
// only by its owner; keep it out of every repository.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "update/installer_signature.hpp"

namespace {

using namespace kelvaro::update;

// Tries the argument as a file path first and takes it as the key text itself when it cannot be
// opened, so verify accepts either form; sign reads its key the same way.
std::string readKeyText(const std::string& source) {
    std::ifstream in(source);
    if (!in) {
        return source;  // the key itself was given
    }
    // Reads one whitespace-delimited word, which drops the newline that keygen writes after the
    // hex.
    std::string text;
    in >> text;
    return text;
}

// O_EXCL makes an existing file an error, so an earlier secret key is never overwritten, and mode
// 0600 applies from creation, leaving no moment when other users could open it.
void writePrivate(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + path + " (it must not exist yet)");
    }
    const std::string line = text + "\n";
    // A short write counts as failure too. The result is kept so that the descriptor is closed
    // before the throw.
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!ok) {
        throw std::runtime_error("cannot write " + path);
    }
}

int usage() {
    std::cerr << "usage: kelvaro-sign keygen SECRET_KEY_FILE PUBLIC_KEY_FILE\n"
                 "       kelvaro-sign sign SECRET_KEY_FILE INSTALLER\n"
                 "       kelvaro-sign verify PUBLIC_KEY INSTALLER\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Each verb takes exactly two operands, so one count covers them all.
    if (argc != 4) {
        return usage();
    }
    const std::string verb = argv[1];
    try {
        if (verb == "keygen") {
            const KeyPair pair = generateKeyPair();
            // The secret goes first: if its file already exists this throws, and the public key
            // file is left untouched.
            writePrivate(argv[2], toHex(pair.secretKey.data(), pair.secretKey.size()));
            std::ofstream(argv[3]) << toHex(pair.publicKey.data(), pair.publicKey.size()) << "\n";
            std::cout << toHex(pair.publicKey.data(), pair.publicKey.size()) << "\n";
            return 0;
        }
        if (verb == "sign") {
            signInstaller(argv[3], secretKeyFromHex(readKeyText(argv[2])));
            return 0;
        }
        if (verb == "verify") {
            std::string why;
            if (verifyInstallerSignature(argv[3], publicKeyFromHex(readKeyText(argv[2])), &why)) {
                std::cout << "signature valid\n";
                return 0;
            }
            std::cerr << "signature not valid: " << why << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "kelvaro-sign: " << e.what() << "\n";
        return 1;
    }
    // Reached only by an unknown verb; exits with 2, while failures above exit with 1.
    return usage();
}
