/*
 * Signs an installer file in place and checks such a signature, using libsodium's multi-part
 * signing. A signed file is the original bytes, then the signature, then a marker; signInstaller
 * appends that trailer and verifyInstallerSignature finds it by counting back from the end. Both
 * feed the file to the signing state in blocks, so a large installer is not held in memory whole.
 * The signer and the key parsers report trouble by throwing SignatureError, while the verifier
 * returns false with a reason.
 */
#include "update/installer_signature.hpp"

#include <sodium.h>

#include <fstream>
#include <vector>

namespace kelvaro::update {
namespace {

// The release key's public half. Its secret half is kept by the release
// process and never enters this repository.
constexpr std::string_view kDefaultPublisherKeyHex =
    "620ea28bb5dd10bfd673ffde931dacae3ca9624e6e9ea14e66e0cb23b268c78c";

void ensureSodium() {
    // The static runs sodium_init once, even with several threads calling. It returns 1 when the
    // library is already started, so a negative value alone means failure.
    static const int ready = sodium_init();
    if (ready < 0) {
        throw SignatureError("the signature library could not start");
    }
}

template <std::size_t N>
std::array<unsigned char, N> fromHex(std::string_view hex, const char* what) {
    std::array<unsigned char, N> bytes{};
    std::size_t length = 0;
    // The digit count is checked before decoding: N = 32 needs exactly 64 digits. With a null end
    // pointer, sodium_hex2bin fails on a character that is not a hex digit instead of stopping
    // there and reporting success.
    if (hex.size() != N * 2 ||
        sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length,
                       nullptr) != 0 ||
        length != N) {
        throw SignatureError(std::string(what) + " must be " + std::to_string(N * 2) +
                             " hexadecimal digits");
    }
    return bytes;
}

bool fail(std::string* why, const std::string& reason) {
    if (why != nullptr) {
        *why = reason;
    }
    return false;
}

}  // namespace

PublicKey defaultPublisherKey() {
    return publicKeyFromHex(kDefaultPublisherKeyHex);
}

PublicKey publicKeyFromHex(std::string_view hex) {
    return fromHex<32>(hex, "a public key");
}

SecretKey secretKeyFromHex(std::string_view hex) {
    return fromHex<64>(hex, "a secret key");
}

std::string toHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing zero, so 32 bytes need 65 characters, of which the last
    // is then dropped.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

KeyPair generateKeyPair() {
    ensureSodium();
    KeyPair pair{};
    crypto_sign_keypair(pair.publicKey.data(), pair.secretKey.data());
    return pair;
}

void signInstaller(const std::filesystem::path& file, const SecretKey& key) {
    ensureSodium();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SignatureError("cannot read " + file.string());
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // A short last block sets the stream's fail state, yet its gcount bytes still belong to
        // the signed data.
        const auto got = in.gcount();
        if (got > 0) {
            crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                               static_cast<unsigned long long>(got));
        }
    }
    // The loop ends both at the end of the file and on a read error; bad() tells them apart before
    // anything is appended.
    if (in.bad()) {
        throw SignatureError("cannot read " + file.string());
    }
    in.close();
    std::array<unsigned char, kSignatureSize> signature{};
    crypto_sign_final_create(&state, signature.data(), nullptr, key.data());

    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(signature.data()), signature.size());
    out.write(kSignatureMarker.data(), static_cast<std::streamsize>(kSignatureMarker.size()));
    // Flushing makes a write that was still buffered show its failure before the stream is tested.
    out.flush();
    if (!out) {
        throw SignatureError("cannot write " + file.string());
    }
}

bool verifyInstallerSignature(const std::filesystem::path& file, const PublicKey& key,
                              std::string* why) {
    try {
        ensureSodium();
    } catch (const SignatureError& e) {
        return fail(why, e.what());
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        return fail(why, "cannot read the file: " + error.message());
    }
    // Sizes are unsigned: without this test the subtraction below would wrap for a short file.
    if (size < kSignatureTrailerSize) {
        return fail(why, "the file carries no signature");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return fail(why, "cannot read the file");
    }
    const std::uint64_t signedSize = size - kSignatureTrailerSize;
    std::array<char, kSignatureTrailerSize> trailer{};
    in.seekg(static_cast<std::streamoff>(signedSize));
    in.read(trailer.data(), trailer.size());
    if (!in || std::string_view(trailer.data() + kSignatureSize, kSignatureMarker.size()) !=
                   kSignatureMarker) {
        return fail(why, "the file carries no signature");
    }

    in.seekg(0);
    crypto_sign_state state;
    crypto_sign_init(&state);
    std::vector<char> buffer(1 << 16);
    std::uint64_t left = signedSize;
    while (left > 0) {
        // With 100000 bytes left this asks for 65536, then 34464, so the trailer stays out of the
        // signed data.
        const auto want =
            static_cast<std::streamsize>(std::min<std::uint64_t>(left, buffer.size()));
        in.read(buffer.data(), want);
        if (in.gcount() != want) {
            return fail(why, "the file changed while it was checked");
        }
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                           static_cast<unsigned long long>(want));
        left -= static_cast<std::uint64_t>(want);
    }
    auto* signature = reinterpret_cast<unsigned char*>(trailer.data());
    if (crypto_sign_final_verify(&state, signature, key.data()) != 0) {
        return fail(why, "the signature does not match the publisher key");
    }
    return true;
}

}  // namespace kelvaro::update
