/*
 * Holds a settled copy of one player's kingdom, changes its stock in memory and stores it after
 * each payment or credit. The constructor settles first, so prices are checked against what has
 * been produced up to now.
 */
#include "game/purse.hpp"

#include "game/kingdom_store.hpp"
#include "game/settlement.hpp"

namespace kelvaro::game {

// Resources not assigned here stay 0 from the initialiser.
Amounts amounts_of(const content::Cost& cost) {
    Amounts a{};
    a[content::kGold] = cost.gold;
    a[content::kWood] = cost.wood;
    a[content::kStone] = cost.stone;
    a[content::kIron] = cost.iron;
    return a;
}

json amounts_json(const Amounts& amounts) {
    json out = json::object();
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        out[content::kResourceNames[r]] = amounts[r];
    }
    return out;
}

std::optional<std::string> shortfall(const Amounts& stock, const Amounts& price) {
    std::string missing;
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        if (stock[r] < price[r]) {
            if (!missing.empty()) {
                missing += ", ";
            }
            missing += std::to_string(price[r] - stock[r]) + " " + content::kResourceLabels[r];
        }
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    return "Not enough resources: missing " + missing;
}

Purse::Purse(Context& ctx, std::int64_t user_id)
    : ctx_(ctx), user_id_(user_id), kingdom_(settle_kingdom(ctx, user_id)) {}

void Purse::pay(const Amounts& price) {
    // The whole price is checked before anything is subtracted, so a refusal leaves the stock
    // untouched and the loop below cannot take a resource under zero.
    if (auto why = refusal(price)) {
        throw ApiError(400, *why);
    }
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        kingdom_.stock[r] -= price[r];
    }
    save();
}

void Purse::credit(const Amounts& gain) {
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        kingdom_.stock[r] += gain[r];
    }
    save();
}

void Purse::credit(content::Resource resource, std::int64_t amount) {
    Amounts gain{};
    gain[resource] = amount;
    credit(gain);
}

void Purse::credit_exp(std::int64_t exp) {
    // The qualified name picks the free function over this method. It writes the account's
    // experience itself; the kingdom needs storing only when gems were added to its stock.
    if (game::credit_exp(ctx_.db, user_id_, exp, kingdom_) > 0) {
        save();
    }
}

void Purse::save() {
    save_kingdom(ctx_.db, kingdom_);
}

}  // namespace kelvaro::game
