#include "update/update_info_reader.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>

#include "bridge/args.hpp"

namespace kelvaro::update {
namespace {

// Member name as read -> canonical name.
const std::map<std::string, std::string, std::less<>>& knownMembers() {
    static const std::map<std::string, std::string, std::less<>> members{
        {"version", "version"},           {"download_url", "download_url"},
        {"url", "download_url"},          {"notes", "notes"},
        {"release_notes", "notes"},       {"file_size", "file_size"},
        {"release_date", "release_date"}, {"pub_date", "release_date"},
    };
    return members;
}

std::string describe(const Json& value) {
    std::string text(bridge::jsonTypeName(value));
    if (value.is_number() || value.is_boolean()) {
        text += " `" + value.dump() + "`";
    } else if (value.is_string()) {
        text += " \"" + value.get<std::string>() + "\"";
    }
    return text;
}

[[noreturn]] void wrongType(const std::string& name, const Json& value, const char* expected) {
    throw UpdateInfoError("invalid type: " + describe(value) + ", expected " + expected +
                          " for field `" + name + "`");
}

std::string text(const Json& object, const std::string& name) {
    const Json& value = object.at(name);
    if (!value.is_string()) {
        wrongType(name, value, "a string");
    }
    return value.get<std::string>();
}

}  // namespace

UpdateInfo readUpdateInfo(std::string_view body) {
    // Members of the top-level object, by canonical name, as written.
    std::map<std::string, std::string> seen;
    std::optional<std::string> duplicate;
    Json parsed;
    try {
        parsed = Json::parse(body, [&](int depth, Json::parse_event_t event, Json& value) {
            if (depth == 1 && event == Json::parse_event_t::key && !duplicate) {
                const std::string name = value.get<std::string>();
                const auto known = knownMembers().find(name);
                if (known != knownMembers().end()) {
                    auto [it, fresh] = seen.emplace(known->second, name);
                    if (!fresh) {
                        duplicate = name;
                    }
                }
            }
            return true;
        });
    } catch (const Json::exception& e) {
        // Not only syntax: a number too large for a double is refused while parsing too.
        throw UpdateInfoError(std::string("invalid JSON: ") + e.what());
    }
    if (!parsed.is_object()) {
        throw UpdateInfoError("invalid type: " + describe(parsed) + ", expected an object");
    }
    if (duplicate) {
        throw UpdateInfoError("duplicate field `" + *duplicate + "`");
    }
    for (const char* required : {"version", "download_url", "notes"}) {
        if (seen.count(required) == 0) {
            throw UpdateInfoError(std::string("missing field `") + required + "`");
        }
    }

    UpdateInfo info;
    info.version = text(parsed, seen["version"]);
    info.downloadUrl = text(parsed, seen["download_url"]);
    info.notes = text(parsed, seen["notes"]);
    if (auto it = seen.find("file_size"); it != seen.end()) {
        const Json& value = parsed.at(it->second);
        if (value.is_number_unsigned() ||
            (value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
            info.fileSize = value.get<std::uint64_t>();
        } else if (!value.is_null()) {
            wrongType(it->second, value, "an unsigned 64-bit integer or null");
        }
    }
    if (auto it = seen.find("release_date"); it != seen.end()) {
        const Json& value = parsed.at(it->second);
        if (value.is_string()) {
            info.releaseDate = value.get<std::string>();
        } else if (!value.is_null()) {
            wrongType(it->second, value, "a string or null");
        }
    }
    return info;
}

}  // namespace kelvaro::update
