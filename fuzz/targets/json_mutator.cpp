/*
 * Picks a random node of the parsed document and changes it in place, then serialises the whole
 * document again. One generator seeded by the caller drives each choice, so the same text and seed
 * give the same result. The node list holds raw pointers into the document, so only one edit is
 * made per call.
 */
#include "json_mutator.hpp"

#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

namespace kelvaro::fuzz {

namespace {

using nlohmann::json;

// The members the server's readers look for, so that added members are ones it reads.
constexpr const char* kMembers[] = {"action",    "amount",      "archetypeId",
                                    "attack",    "bossId",      "channel",
                                    "count",     "email",       "currentPassword",
                                    "defense",   "description", "displayName",
                                    "formation", "hp",          "id",
                                    "itemId",    "maxHp",       "message",
                                    "name",      "newPassword", "password",
                                    "quantity",  "recipeId",    "skillId",
                                    "speed",     "tag",         "text",
                                    "timestamp", "token",       "type",
                                    "unitIds",   "username",    "x",
                                    "y",         "tier",        "track"};

// Lists the value itself before its descendants, so the list holds at least the root, even for a
// bare number or an empty object.
void collect(json& value, std::vector<json*>& out) {
    out.push_back(&value);
    if (value.is_structured()) {
        for (auto& item : value) {
            collect(item, out);
        }
    }
}

json any_value(std::minstd_rand& random, const json& elsewhere) {
    switch (random() % 14) {
        case 0:
            return nullptr;
        case 1:
            return random() % 2 == 0;
        case 2:
            return 0;
        case 3:
            return -1;
        case 4:
            return std::numeric_limits<std::int64_t>::max();
        case 5:
            return std::numeric_limits<std::uint64_t>::max();
        case 6:
            return 0.5;
        case 7:
            return -1e300;
        case 8:
            return "";
        case 9:
            return std::string(1 + random() % 300, 'x');
        case 10:
            return json::array();
        case 11:
            return json::object();
        case 12:
            return json::array({elsewhere});
        // Sends a number as text, from "-1000" (draw 0) to "999" (draw 1999); the cast to int
        // comes before the subtraction so that it can go negative.
        default:
            return std::to_string(static_cast<int>(random() % 2000) - 1000);
    }
}

}  // namespace

std::optional<std::string> mutate_json(std::string_view text, unsigned seed) {
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        return std::nullopt;
    }
    std::minstd_rand random(seed);
    std::vector<json*> values;
    collect(doc, values);
    json& target = *values[random() % values.size()];
    // A copy, because this may be the target itself or lie inside it, and the edit below would
    // otherwise change or destroy it.
    const json elsewhere = *values[random() % values.size()];
    const unsigned choice = random() % 4;
    if (target.is_object() && choice == 0) {
        // A member that already exists is overwritten, so this can also change a type.
        target[kMembers[random() % std::size(kMembers)]] = any_value(random, elsewhere);
    } else if (target.is_object() && choice == 1 && !target.empty()) {
        auto it = target.begin();
        std::advance(it, random() % target.size());
        target.erase(it);
    } else if (target.is_array() && choice == 0) {
        target.push_back(any_value(random, elsewhere));
    } else {
        // Scalars always end here, as does an empty object when the choice is to remove a member.
        target = any_value(random, elsewhere);
    }
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace kelvaro::fuzz
