// Installing: the downloaded installer is checked, started on its own, and
// the client ends so that it can be replaced.
#include <boost/asio/steady_timer.hpp>

#include "update/installer_signature.hpp"
#include "update/updater.hpp"

namespace kelvaro::update {

void Updater::installCommand(bridge::Reply reply) {
    const auto path = state_->downloadedFile->get();
    if (!path) {
        reply.reject("No update available");
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(*path, error)) {
        reply.reject("Installer file not found");
        return;
    }
    std::string why;
    if (!verifyInstallerSignature(*path, env_.publisherKey, &why)) {
        reply.reject("The installer's signature is not valid: " + why);
        return;
    }
    print("Installing update from: " + path->string());
    state_->downloadProgress->with(
        [](DownloadProgress& p) { p.status = DownloadStatus::Installing; });
    emit("update-installing", nullptr);

    const bool msi = path->extension() == ".msi";
    long pid = 0;
    try {
        if (msi) {
            pid = env_.startProcess("msiexec", {"/i", path->string(), "/passive", "/norestart"});
        } else {
            // A downloaded file is not executable until we make it so, for us alone.
            std::filesystem::permissions(*path, std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::add, error);
            pid = env_.startProcess(path->string(), {"/SILENT"});
        }
    } catch (const std::exception& e) {
        const std::string text = std::string("Failed to start installer: ") + e.what();
        print(text);
        reply.reject(text);
        return;
    }
    print("Installer started, PID: " + std::to_string(pid));

    // The reply stays unsettled: the client ends after the delay.
    auto timer = std::make_shared<boost::asio::steady_timer>(env_.executor, env_.exitDelay);
    timer->async_wait([self = shared_from_this(), timer, reply](const boost::system::error_code&) {
        self->print("Exiting app for update...");
        self->env_.exitClient();
    });
}

}  // namespace kelvaro::update
