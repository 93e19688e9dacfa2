/*
 * Builds the parameter sets for purchase, offer and energy events and hands each finished event to
 * the processors the caller passes in. Started purchases, completed purchases and bought offers
 * share the base set from GetPurchaseEventData, so a key changed there changes in all three.
 * Energy shortages and shown offers build smaller sets of their own. Nothing is kept between
 * calls.
 */
#include "Platform/Analytics/Stats/PlayerStatsHelper.h"

#include "Platform/Analytics/AnalyticsProcessors.h"
#include "Platform/Analytics/ClientEvents.h"
#include "Platform/Analytics/Records.h"

namespace Platform::Analytics {

namespace CE = Vorlenmark::Analytics::ClientEvents;
using Vorlenmark::Analytics::CustomEvent;

// Copies the facts as given and calculates nothing. The price is not subtracted from the balances:
// Gold 70 with a price of 30 gives gold_after 70, not 40. The moment at which the caller filled
// PlayerFacts is therefore the moment these two keys describe.
Core::Params PlayerStatsHelper::GetPurchaseEventData(const PriceFacts& price, const PlayerFacts& player,
                                                     const std::string& itemName, const std::string& location)
{
    return Core::MakeParams({{"location", location},
                             {"item_name", itemName},
                             {"is_real_currency", price.IsRealCurrency},
                             {"price_currency", price.Currency},
                             {"price", price.Amount},
                             {"silver_after", player.Silver},
                             {"gold_after", player.Gold},
                             {"dungeon_name", player.DungeonName},
                             {"user_id", player.UserId},
                             {"dragon_power_level", player.DragonPowerLevel}});
}

// Of the player facts only the user id is used. The dungeon comes from the dungeonName argument,
// and player.DungeonName is ignored even if it differs.
void PlayerStatsHelper::SendInsufficientEnergyStat(Core::AnalyticsProcessors& to, const std::string& dungeonName,
                                                   std::int32_t level, std::int32_t insufficientEnergy,
                                                   const std::string& location, const PlayerFacts& player)
{
    to.Send(std::make_shared<CustomEvent>(std::string(CE::InsufficientEnergy),
                                          Core::MakeParams({{"dungeon_name", dungeonName},
                                                            {"level", level},
                                                            {"insufficient_energy", insufficientEnergy},
                                                            {"location", location},
                                                            {"user_id", player.UserId}})));
}

// Carries the same keys as SendPurchaseStats, so a started and a completed purchase can be
// compared key by key; only the event name tells them apart.
void PlayerStatsHelper::SendPurchaseInitStats(Core::AnalyticsProcessors& to, const PriceFacts& price,
                                              const PlayerFacts& player, const std::string& itemName,
                                              const std::string& location)
{
    to.Send(std::make_shared<CustomEvent>(std::string(CE::PurchaseInit),
                                          GetPurchaseEventData(price, player, itemName, location)));
}

void PlayerStatsHelper::SendPurchaseStats(Core::AnalyticsProcessors& to, const PriceFacts& price,
                                          const PlayerFacts& player, const std::string& itemName,
                                          const std::string& location)
{
    to.Send(std::make_shared<CustomEvent>(std::string(CE::Purchase),
                                          GetPurchaseEventData(price, player, itemName, location)));
}

// The extra bool selects this overload. A failed purchase sends nothing from here, so it has no
// event of its own that reports the failure.
void PlayerStatsHelper::SendPurchaseStats(Core::AnalyticsProcessors& to, const PriceFacts& price, bool succeeded,
                                          const PlayerFacts& player, const std::string& itemName,
                                          const std::string& location)
{
    if (succeeded)
        SendPurchaseStats(to, price, player, itemName, location);
}

// Goes out as a VorlenmarkEvent, while the other senders in this class use CustomEvent. Showing
// and clicking share one event name and differ only in is_click. No price or balance is included.
void PlayerStatsHelper::SendShowOfferStat(Core::AnalyticsProcessors& to, const PlayerFacts& player,
                                          const std::string& itemName, const std::string& productId,
                                          const std::string& location, bool isClick)
{
    to.Send(std::make_shared<Vorlenmark::Analytics::VorlenmarkEvent>(
        std::string(CE::ShowOffer), Core::MakeParams({{"name", itemName},
                                                      {"location", location},
                                                      {"is_click", isClick},
                                                      {"dragon_power_level", player.DragonPowerLevel},
                                                      {"iap_name ", productId},
                                                      {"user_id", player.UserId}})));
}

void PlayerStatsHelper::SendBuyOfferStat(Core::AnalyticsProcessors& to, const PriceFacts& price,
                                         const PlayerFacts& player, const std::string& itemName,
                                         const std::string& productId, const std::string& location, bool isClick,
                                         const std::string& occurrence)
{
    // The base set is extended before Send, so the processors receive the event with its three
    // additional keys already in place.
    auto params = GetPurchaseEventData(price, player, itemName, location);
    params->Set("occurrence", occurrence);
    params->Set("is_click", isClick);
    // Spelled without the trailing space that SendShowOfferStat has, so the two events use
    // distinct keys for the product.
    params->Set("iap_name", productId);
    to.Send(std::make_shared<CustomEvent>(std::string(CE::BuyOffer), params));
}

} // namespace Platform::Analytics
