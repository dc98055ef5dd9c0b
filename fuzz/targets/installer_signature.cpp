// A downloaded installer through the signature trailer reader and verifier. The first
// byte chooses what the file is: the input as downloaded, checked against the publisher
// key; the input signed here, which must verify; or the input signed here and then
// altered in one byte, which must not.

#include "update/installer_signature.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "scratch_file.hpp"

namespace {

using namespace kelvaro::update;

void expect(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kelvaro::fuzz::ScratchFile file("installer.run");
    static const KeyPair signer = generateKeyPair();
    static const PublicKey publisher = defaultPublisherKey();
    if (size < 2) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    file.write(bytes);
    std::string why;
    switch (data[0] % 3) {
        case 0:
            verifyInstallerSignature(file.path(), publisher, &why);
            verifyInstallerSignature(file.path(), signer.publicKey, &why);
            break;
        case 1:
            signInstaller(file.path(), signer.secretKey);
            expect(verifyInstallerSignature(file.path(), signer.publicKey, &why),
                   "a file signed here does not verify");
            expect(!verifyInstallerSignature(file.path(), publisher, &why),
                   "a file signed here verifies with the publisher key");
            break;
        default: {
            signInstaller(file.path(), signer.secretKey);
            const std::size_t signedSize = bytes.size() + kSignatureTrailerSize;
            const std::size_t at = (data[1] * 7919u) % signedSize;
            std::fstream io(file.path(), std::ios::binary | std::ios::in | std::ios::out);
            io.seekg(static_cast<std::streamoff>(at));
            const char old = static_cast<char>(io.get());
            io.seekp(static_cast<std::streamoff>(at));
            io.put(static_cast<char>(old ^ 0x01));
            io.close();
            expect(!verifyInstallerSignature(file.path(), signer.publicKey, &why),
                   "an altered signed file verifies");
            break;
        }
    }
    return 0;
}
