#pragma once
// A player's resources and experience. Every rule that takes or gives resources goes
// through here, inside the caller's write transaction: the stores are read settled up
// to now, a price is checked over all seven resources at once (the refusal names every
// one that is short, so the player sees the whole gap, not the first of it), and what is
// paid or credited is written before the caller commits.

#include <cstdint>
#include <optional>
#include <string>

#include "api.hpp"
#include "content/content.hpp"
#include "game/kingdom_rules.hpp"

namespace kelvaro::game {

// A building's price as the seven resources.
Amounts amounts_of(const content::Cost& cost);

// The seven amounts as {"gold": …, "gems": …}, as answers hand a player's stores back.
json amounts_json(const Amounts& amounts);

// "Not enough resources: missing 5 Kelvaro Coins, 2 Food" for what `stock` lacks to pay
// `price`, in resource order; nothing when it is enough.
std::optional<std::string> shortfall(const Amounts& stock, const Amounts& price);

class Purse {
  public:
    // The player's kingdom, settled to now and stored so (finished upgrades earn their
    // experience and quest progress once, here). ApiError 404 when there is none.
    Purse(Context& ctx, std::int64_t user_id);

    const Amounts& stock() const { return kingdom_.stock; }
    // The kingdom behind the purse, for rules that change buildings; save() stores it.
    KingdomState& kingdom() { return kingdom_; }

    std::optional<std::string> refusal(const Amounts& price) const {
        return shortfall(kingdom_.stock, price);
    }
    // Takes `price` and stores the rest; ApiError 400 with the refusal text (and nothing
    // taken) when any resource is short.
    void pay(const Amounts& price);
    void credit(const Amounts& gain);
    void credit(content::Resource resource, std::int64_t amount);
    // Adds experience to the player's account, and to the stock the gems of every level it
    // reaches (stored at once).
    void credit_exp(std::int64_t exp);
    void save();

  private:
    Context& ctx_;
    std::int64_t user_id_;
    KingdomState kingdom_;
};

}  // namespace kelvaro::game
