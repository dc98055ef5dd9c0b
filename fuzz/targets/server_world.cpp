#include "server_world.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "log.hpp"

namespace kelvaro::fuzz {

namespace {

// In memory where the system offers it: every stored chat message and game change is
// a transaction, and syncing each to a disk would set the pace of the whole run.
std::filesystem::path scratch_root() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

std::string make_folder() {
    std::string pattern = (scratch_root() / "kelvaro-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
}

std::string folder_to_remove;

void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_to_remove, ignored);
}

}  // namespace

ServerWorld& ServerWorld::get() {
    static ServerWorld world;
    return world;
}

ServerWorld::ServerWorld() : folder_(make_folder()) {
    folder_to_remove = folder_;
    std::atexit(remove_folder);
    log::threshold() = log::Level::off;
    Config config;
    config.db_path = folder_ + "/server.db";
    config.releases_dir = folder_ + "/releases";
    config.public_origin = "http://127.0.0.1:25565";
    std::filesystem::create_directories(config.releases_dir);
    app_ = std::make_unique<App>(config, [this] { return now_ms_; });
    Request signup;
    signup.method = "POST";
    signup.path = "/api/auth/register";
    signup.remote_address = "127.0.0.1";
    signup.body = R"({"username":"fuzzer","email":"fuzzer@example.org",)"
                  R"("password":"fuzzing-password-1"})";
    Response r = app_->handle(signup);
    if (r.status != 201) {
        throw std::runtime_error("the fuzzing player could not sign up: " + r.body);
    }
    token_ = nlohmann::json::parse(r.body).at("token").get<std::string>();
}

void check_answer(const Response& response) {
    // Handlers answer bad input with 4xx; a 500 means an exception nobody expected,
    // which is a fault however harmless the answer looks.
    if (response.status >= 500 && response.status != 503) {
        std::fprintf(stderr, "server answered %d: %s\n", response.status, response.body.c_str());
        std::abort();
    }
}

std::string with_token(std::string text, const std::string& token) {
    const std::string placeholder = ServerWorld::kTokenPlaceholder;
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + token.size())) {
        text.replace(at, placeholder.size(), token);
    }
    return text;
}

}  // namespace kelvaro::fuzz
