#pragma once
// The events about energy shortage, prices paid and offers shown and bought, with the player facts
// they share (balances, dungeon, dragon power level, user id).

#include <cstdint>
#include <string>

#include "Platform/Analytics/AnalyticsValue.h"

namespace Core {
class AnalyticsProcessors;
}

namespace Platform::Analytics {

// What the panel context tells about the player at the moment of the event.
struct PlayerFacts {
    std::int32_t Silver = 0;
    std::int32_t Gold = 0;
    std::string DungeonName;
    std::string UserId;
    std::int32_t DragonPowerLevel = 0;
};

struct PriceFacts {
    bool IsRealCurrency = false;
    // The member name of the price's currency kind.
    std::string Currency;
    float Amount = 0;
};

class PlayerStatsHelper {
public:
    // location, item_name, is_real_currency, price_currency, price, silver_after, gold_after,
    // dungeon_name, user_id, dragon_power_level.
    static Core::Params GetPurchaseEventData(const PriceFacts& price, const PlayerFacts& player,
                                             const std::string& itemName, const std::string& location);

    static void SendInsufficientEnergyStat(Core::AnalyticsProcessors& to, const std::string& dungeonName,
                                           std::int32_t level, std::int32_t insufficientEnergy,
                                           const std::string& location, const PlayerFacts& player);
    static void SendPurchaseInitStats(Core::AnalyticsProcessors& to, const PriceFacts& price, const PlayerFacts& player,
                                      const std::string& itemName, const std::string& location);
    // A purchase with in-game currency.
    static void SendPurchaseStats(Core::AnalyticsProcessors& to, const PriceFacts& price, const PlayerFacts& player,
                                  const std::string& itemName, const std::string& location);
    // A purchase of a shop item: sent only when the purchase reported success.
    static void SendPurchaseStats(Core::AnalyticsProcessors& to, const PriceFacts& price, bool succeeded,
                                  const PlayerFacts& player, const std::string& itemName, const std::string& location);
    // "iap_name " keeps its trailing space: the destinations know the key that way.
    static void SendShowOfferStat(Core::AnalyticsProcessors& to, const PlayerFacts& player, const std::string& itemName,
                                  const std::string& productId, const std::string& location, bool isClick);
    // occurrence: "FirstTime", "Regular" or "LastChance".
    static void SendBuyOfferStat(Core::AnalyticsProcessors& to, const PriceFacts& price, const PlayerFacts& player,
                                 const std::string& itemName, const std::string& productId,
                                 const std::string& location, bool isClick, const std::string& occurrence);
};

} // namespace Platform::Analytics
