/*
 * Holds the analytics names as compile-time string views, so that senders share one spelling. The
 * identifier matters only to the code, while the text is what gets sent: renaming a constant is
 * harmless, but editing its text starts a different event name. The views point at string literals
 * and never dangle, yet a record constructor that takes std::string needs an explicit
 * std::string(...) around them. Each text is distinct and should stay so, or two events would
 * merge under one name.
 */
#pragma once
// The event names senders use for custom, own-endpoint, conversion and simple records and as the
// environment of progression records.

#include <string_view>

namespace Vorlenmark::Analytics::ClientEvents {

inline constexpr std::string_view RaidFunnelName = "raid";
// Also the beginning of the "_items", "_get_loot" and "_dh" names, so compare whole names; a
// prefix test would match all four.
inline constexpr std::string_view FinishRaidEvent = "finish_raid";
inline constexpr std::string_view FinishRaidItemsEvent = "finish_raid_items";
inline constexpr std::string_view FinishRaidGetLootEvent = "finish_raid_get_loot";
inline constexpr std::string_view BattleResultEvent = "battle_result";
inline constexpr std::string_view RaidStartedEvent = "raid_started";
// The text carries a suffix that the identifier lacks, so search for the text as well when tracing
// this funnel.
inline constexpr std::string_view TutorialFunnelName = "tutorial_v1";
inline constexpr std::string_view AdsUnavailable = "ads_unavailable";
inline constexpr std::string_view InsufficientResources = "insufficient_resources";
inline constexpr std::string_view UpgradeItem = "upgrade_item";
inline constexpr std::string_view PlayerDeath = "player_death";
inline constexpr std::string_view InsufficientEnergy = "insufficient_energy";
// Not the name of the purchase record, which InAppPurchaseEventBase reports as
// "custom_in_app_purchase".
inline constexpr std::string_view Purchase = "purchase";
inline constexpr std::string_view PurchaseInit = "purchase_init";
inline constexpr std::string_view AuthorizationSuccess = "auth_ok";
inline constexpr std::string_view AuthorizationFailed = "auth_failed";
inline constexpr std::string_view LoginFailed = "login_failed";
inline constexpr std::string_view ATTRequestStatus = "att_request_status";
inline constexpr std::string_view DragonPowerRewardCollected = "dragon_power_reward";
inline constexpr std::string_view BattlePassRewardCollected = "battle_pass_reward";
inline constexpr std::string_view PanelOpen = "panel_open";
inline constexpr std::string_view QuestFinished = "quest_finished";
inline constexpr std::string_view BuyOffer = "buy_offer";
inline constexpr std::string_view ShowOffer = "show_offer";
// Only a name, sent by the ad presentation; unrelated to the AdWatched record.
inline constexpr std::string_view AdWatched = "ad_watched";
inline constexpr std::string_view AdStarted = "ad_started";
inline constexpr std::string_view CashChanged = "cash_changed";
inline constexpr std::string_view WalletChanged = "wallet_changed";
inline constexpr std::string_view RecommendedDp = "recommended_dp_used";
inline constexpr std::string_view FinishRaidDHEvent = "finish_raid_dh";
inline constexpr std::string_view CritterclashFirstShowEvent = "critter_clash_first_show";
inline constexpr std::string_view CritterclashRefuseEvent = "critter_clash_refused";
inline constexpr std::string_view CritterclashCodeCopiedEvent = "critter_clash_code_copied";
inline constexpr std::string_view CritterclashProgressResetEvent = "critter_clash_progress_reset";
inline constexpr std::string_view StartupProgress = "startup_progress";
inline constexpr std::string_view AttentionPopupShown = "attention_popup_shown";
inline constexpr std::string_view BattleSuggestItem = "battle_suggest_item";
inline constexpr std::string_view BattleSelectItem = "battle_select_item";
// The only name here that begins with "conversion_"; the identifier has the word at its end
// instead.
inline constexpr std::string_view TutorialFinishedConversion = "conversion_tutorial_finished";

} // namespace Vorlenmark::Analytics::ClientEvents
