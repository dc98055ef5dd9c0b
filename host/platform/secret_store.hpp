#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/user_folders.hpp"

namespace kelvaro::platform {

// Keeps the player's session token in protected per-user storage. Failures are
// thrown as std::runtime_error with a description that never contains the token.
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    virtual std::optional<std::string> load() = 0;
    virtual void save(const std::string& token) = 0;
    virtual void clear() = 0;
};

// A file readable only by the user, for desktops without a secret service.
std::unique_ptr<SecretStore> makeFileSecretStore(std::filesystem::path file);

// The desktop's secret service; nullptr when none answers.
std::unique_ptr<SecretStore> makeDesktopSecretStore();

// The desktop's secret service when one answers, otherwise the private file in
// the config folder (with a warning on `warnings`). Chosen on first use, so
// start-up never waits for the secret service.
std::unique_ptr<SecretStore> makeSessionTokenStore(const UserFolders& folders,
                                                   std::ostream& warnings);

}  // namespace kelvaro::platform
