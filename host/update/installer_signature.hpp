#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvaro::update {

// Installers carry an Ed25519 signature at their end:
//   [installer bytes][64-byte signature][8-byte marker "KLVSIG01"]
// The signature is made over the SHA-512 hash of the installer bytes (Ed25519ph),
// so signing and checking stream the file and use little memory at any size.
inline constexpr std::string_view kSignatureMarker = "KLVSIG01";
inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kSignatureTrailerSize = kSignatureSize + kSignatureMarker.size();

using PublicKey = std::array<unsigned char, 32>;
using SecretKey = std::array<unsigned char, 64>;

class SignatureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The publisher key the client trusts when no setting names another.
PublicKey defaultPublisherKey();

PublicKey publicKeyFromHex(std::string_view hex);  // throws SignatureError
SecretKey secretKeyFromHex(std::string_view hex);  // throws SignatureError
std::string toHex(const unsigned char* bytes, std::size_t size);

struct KeyPair {
    PublicKey publicKey;
    SecretKey secretKey;
};
KeyPair generateKeyPair();

// Appends the signature trailer to `file`. Throws SignatureError.
void signInstaller(const std::filesystem::path& file, const SecretKey& key);

// True when `file` ends in a trailer whose signature over the rest of the file
// verifies with `key`. Any problem (unreadable, too short, no trailer, altered,
// other signer) gives false with the reason in `why`.
bool verifyInstallerSignature(const std::filesystem::path& file, const PublicKey& key,
                              std::string* why = nullptr);

}  // namespace kelvaro::update
