/*
 * Tells a client whether a newer release exists for its platform and architecture, and serves the
 * release files. do_check reads the manifest from disk on each request, so an edit counts without
 * a restart, and offers the highest version whose file is really there. Its link leads to do_file,
 * and both find files through release_path, so a name meets the same rules from the manifest as
 * from a URL.
 */
#include "game/updates.hpp"

#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "log.hpp"

namespace kelvaro::game {

namespace fs = std::filesystem;

namespace {

// Accepts one leading plus sign and then digits only: "+7" gives 7, while "7a", an empty part or a
// number above 32 bits gives nothing.
std::optional<std::uint32_t> version_number(std::string_view part) {
    if (!part.empty() && part.front() == '+') {
        part.remove_prefix(1);
    }
    if (part.empty()) {
        return std::nullopt;
    }
    std::uint64_t v = 0;
    for (char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the value is still small before the next multiplication and
        // cannot overflow 64 bits, however long the text.
        if (v > 0xFFFFFFFFULL) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(v);
}

// Keeps the first three parts that are numbers and skips the others, filling up with zeros: "2.1"
// becomes 2, 1, 0 and "1.x.3" becomes 1, 3, 0.
std::array<std::uint32_t, 3> version_key(std::string_view text) {
    std::array<std::uint32_t, 3> key{};
    std::size_t kept = 0;
    std::size_t start = 0;
    while (kept < key.size() && start <= text.size()) {
        std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            dot = text.size();
        }
        if (auto n = version_number(text.substr(start, dot - start))) {
            key[kept++] = *n;
        }
        start = dot + 1;
    }
    return key;
}

// An absent member and a null one mean the same; another type throws, which makes do_check refuse
// the whole manifest.
std::optional<std::string> opt_text(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw std::runtime_error(std::string("release member '") + key + "' must be text");
    }
    return it->get<std::string>();
}

std::string percent_encode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        // As a plain char, a byte above 127 could be negative, which std::isalnum does not accept
        // and which would index outside `hex`.
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

// A regular file directly inside the releases folder (symbolic links are not followed).
std::optional<fs::path> release_path(const fs::path& dir, const std::string& name) {
    // Must come before the join: an absolute name would replace the folder, and ".." would lead
    // out of it.
    if (!is_safe_release_name(name)) {
        return std::nullopt;
    }
    fs::path p = dir / name;
    std::error_code ec;
    auto st = fs::symlink_status(p, ec);
    if (ec || !fs::is_regular_file(st)) {
        return std::nullopt;
    }
    return p;
}

Response do_check(const Request&, const Params& params, Context& ctx) {
    const std::string& platform = params[0];
    const std::string& arch = params[1];
    const std::string& current = params[2];
    std::vector<Release> releases;
    try {
        releases = read_manifest(ctx.releases_dir);
    } catch (const std::exception& e) {
        log::error(std::string("release manifest: ") + e.what());
        throw ApiError(500, "Release manifest is unreadable");
    }
    const Release* best = nullptr;
    std::uint64_t best_size = 0;
    for (const auto& r : releases) {
        // A release that names no platform or architecture fits every client; a named one must
        // match exactly, including case.
        if ((r.platform && *r.platform != platform) || (r.arch && *r.arch != arch)) {
            continue;
        }
        if (compare_versions(r.version, current) != 1) {
            continue;
        }
        // On equal versions the entry listed first stays.
        if (best && compare_versions(r.version, best->version) != 1) {
            continue;
        }
        // `best` changes only once the file is found and measured, so a missing file does not hide
        // an older usable release. If the file of 1.3.0 is gone and 1.2.0 has one, a client on
        // 1.1.0 is offered 1.2.0.
        auto path = release_path(ctx.releases_dir, r.file);
        if (!path) {
            log::warn("release " + r.version + ": file '" + r.file + "' is missing or unsafe");
            continue;
        }
        std::error_code ec;
        auto size = fs::file_size(*path, ec);
        if (ec) {
            continue;
        }
        best = &r;
        best_size = size;
    }
    if (!best) {
        Response none;
        // Status 204 means there is no body, so the content type is cleared too.
        none.status = 204;
        none.content_type.clear();
        return none;
    }
    return json_response(
        200,
        json{{"version", best->version},
             {"download_url", ctx.public_origin + "/releases/" + percent_encode(best->file)},
             {"notes", best->notes},
             {"file_size", best_size},
             {"release_date", best->release_date ? json(*best->release_date) : json(nullptr)}});
}

Response do_file(const Request&, const Params& params, Context& ctx) {
    auto path = release_path(ctx.releases_dir, params[0]);
    if (!path) {
        throw ApiError(404, "Release file not found");
    }
    std::error_code ec;
    auto size = fs::file_size(*path, ec);
    if (ec) {
        throw ApiError(404, "Release file not found");
    }
    Response r;
    r.content_type = "application/octet-stream";
    r.file = *path;
    r.file_size = size;
    return r;
}

}  // namespace

int compare_versions(std::string_view a, std::string_view b) {
    auto ka = version_key(a);
    auto kb = version_key(b);
    for (std::size_t i = 0; i < ka.size(); ++i) {
        if (ka[i] != kb[i]) {
            return ka[i] > kb[i] ? 1 : -1;
        }
    }
    return 0;
}

// Refusing a leading dot covers "." and ".." as well as hidden files. The backslash is refused
// because it separates folders on Windows.
bool is_safe_release_name(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') {
        return false;
    }
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\') {
            return false;
        }
    }
    return true;
}

std::vector<Release> read_manifest(const fs::path& dir) {
    fs::path p = dir / "manifest.json";
    std::error_code ec;
    // No manifest means no releases, which do_check answers with 204 rather than an error.
    if (!fs::exists(p, ec)) {
        return {};
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + p.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, broken JSON comes back as a discarded value, which has to be
    // tested before the members are read.
    json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("releases") ||
        !doc["releases"].is_array()) {
        throw std::runtime_error(p.string() + " must be an object with a 'releases' list");
    }
    std::vector<Release> out;
    for (const auto& item : doc["releases"]) {
        if (!item.is_object()) {
            throw std::runtime_error("each release must be an object");
        }
        Release r;
        auto version = opt_text(item, "version");
        auto file = opt_text(item, "file");
        if (!version || !file) {
            throw std::runtime_error("each release needs 'version' and 'file'");
        }
        r.version = *version;
        r.file = *file;
        r.notes = opt_text(item, "notes").value_or("");
        r.release_date = opt_text(item, "release_date");
        r.platform = opt_text(item, "platform");
        r.arch = opt_text(item, "arch");
        out.push_back(std::move(r));
    }
    return out;
}

void add_update_routes(Router& router) {
    router.add("GET", "/api/updates/{platform}/{arch}/{version}", do_check);
    router.add("GET", "/releases/{file}", do_file);
}

}  // namespace kelvaro::game
