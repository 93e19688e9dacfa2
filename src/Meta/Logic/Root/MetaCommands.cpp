// The command table of the meta world: each command type with the root's handler for it, in the
// order the world registers them (the order is part of the replicated form). Handlers answer
// whether the command took effect; the player id and delay are not used by the meta world.

#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Root/Customization.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/Quests.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Platform/Tidewell/World/IWorld.h"

// Registers a command whose only field is Target. The type's name is made from the class name by
// #Name, so renaming a class also renames its registered type, while the field name "Target" is
// fixed text.
#define META_ITEM_COMMAND_TABLE(Name)                                                                         \
    SYS_DEFINE_TYPE(Meta::Name, "Vorlenmark.Meta." #Name)                                                      \
    {                                                                                                          \
        t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();                                                 \
        t.Field("Target", &Meta::Name::Target);                                                                \
    }
// Its Target is a Building and not a research item, but the table needs only a member called
// Target, so it fits here. In all nine commands Target is null unless the sender sets it. Their
// Location is a static constant of the class and therefore no field.
META_ITEM_COMMAND_TABLE(UpgradeBuildingCommand)
META_ITEM_COMMAND_TABLE(UpgradeCardCommand)
META_ITEM_COMMAND_TABLE(UnlockCardCommand)
META_ITEM_COMMAND_TABLE(UnlockPotionCommand)
META_ITEM_COMMAND_TABLE(UpgradePotionCommand)
META_ITEM_COMMAND_TABLE(UnlockRelicCommand)
META_ITEM_COMMAND_TABLE(UpgradeRelicCommand)
META_ITEM_COMMAND_TABLE(UnlockEquipmentCommand)
META_ITEM_COMMAND_TABLE(UpgradeEquipmentCommand)
#undef META_ITEM_COMMAND_TABLE

SYS_DEFINE_TYPE(Meta::BuyResourcesCommand, "Vorlenmark.Meta.BuyResourcesCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("ToSpend", &Meta::BuyResourcesCommand::ToSpend);
    t.Field("Amount", &Meta::BuyResourcesCommand::Amount);
    t.Field("Entries", &Meta::BuyResourcesCommand::Entries);
    // Unlike the item commands, this one carries its Location per instance, so the text has to
    // travel with the command as a field.
    t.Field("Location", &Meta::BuyResourcesCommand::Location);
}

SYS_DEFINE_TYPE(Meta::GiveDragonPowerRewardCommand, "Vorlenmark.Meta.GiveDragonPowerRewardCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // Id is matched against the Id of a level, not its position on the sorted track. The Location
    // is a class constant, so the level's id is all that is sent.
    t.Field("Id", &Meta::GiveDragonPowerRewardCommand::Id);
}

SYS_DEFINE_TYPE(Meta::ClaimQuestRewardCommand, "Vorlenmark.Meta.ClaimQuestRewardCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // Names the quest object itself; a command built without one carries null.
    t.Field("Quest", &Meta::ClaimQuestRewardCommand::Quest);
}

SYS_DEFINE_TYPE(Meta::SpendResourceCommand, "Vorlenmark.Meta.SpendResourceCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Currency", &Meta::SpendResourceCommand::Currency);
    t.Field("Amount", &Meta::SpendResourceCommand::Amount);
    // An instance field, as in BuyResourcesCommand: the sender names the source of the spending.
    t.Field("Location", &Meta::SpendResourceCommand::Location);
}

SYS_DEFINE_TYPE(Meta::SetTutorialStageCommand, "Vorlenmark.Meta.SetTutorialStageCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Stage", &Meta::SetTutorialStageCommand::Stage);
}

SYS_DEFINE_TYPE(Meta::TickCommand, "Vorlenmark.Meta.TickCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // A 64-bit count of seconds, so it can pass 2147483647, where a signed 32-bit one would end.
    t.Field("Time", &Meta::TickCommand::Time);
}

// A plain value and not a command: it has no WorldCommand base and no handler, and travels only
// inside StartRaidCommand. It is registered as Serializable for that reason.
SYS_DEFINE_TYPE(Meta::EnemyInfo, "Vorlenmark.Meta.EnemyInfo")
{
    t.Module("Meta.Logic").Serializable();
    t.Field("RaidId", &Meta::EnemyInfo::RaidId);
    t.Field("Score", &Meta::EnemyInfo::Score);
    t.Field("Nickname", &Meta::EnemyInfo::Nickname);
    t.Field("HasPremium", &Meta::EnemyInfo::HasPremium);
    t.Field("HasAdvancedPremium", &Meta::EnemyInfo::HasAdvancedPremium);
    t.Field("HasPvpPassPremium", &Meta::EnemyInfo::HasPvpPassPremium);
    t.Field("LeagueIdx", &Meta::EnemyInfo::LeagueIdx);
    t.Field("Customization", &Meta::EnemyInfo::Customization);
}

SYS_DEFINE_TYPE(Meta::StartRaidCommand, "Vorlenmark.Meta.StartRaidCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("RaidId", &Meta::StartRaidCommand::RaidId);
    t.Field("RaidFingerPrint", &Meta::StartRaidCommand::RaidFingerPrint);
    t.Field("Dungeon", &Meta::StartRaidCommand::Dungeon);
    t.Field("Kind", &Meta::StartRaidCommand::Kind);
    // This is the member, held by value, so a raid without an opponent still carries an EnemyInfo
    // with its defaults. The member hides the type's name inside the class, which is why the
    // header writes the type as ::Meta::EnemyInfo.
    t.Field("EnemyInfo", &Meta::StartRaidCommand::EnemyInfo);
    t.Field("IsAutoRaid", &Meta::StartRaidCommand::IsAutoRaid);
}

SYS_DEFINE_TYPE(Meta::FinishRaidCommand, "Vorlenmark.Meta.FinishRaidCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // Registered as "FingerPrint", while StartRaidCommand registers its own as "RaidFingerPrint".
    // The two names are not interchangeable.
    t.Field("FingerPrint", &Meta::FinishRaidCommand::FingerPrint);
    // Maps a currency entry to a signed 32-bit amount, the same shape as Items in
    // UpdateRaidWalletCommand.
    t.Field("Loot", &Meta::FinishRaidCommand::Loot);
    t.Field("Kind", &Meta::FinishRaidCommand::Kind);
    t.Field("Stats", &Meta::FinishRaidCommand::Stats);
    t.Field("Leave", &Meta::FinishRaidCommand::Leave);
    t.Field("Cards", &Meta::FinishRaidCommand::Cards);
    t.Field("Relics", &Meta::FinishRaidCommand::Relics);
    t.Field("Potions", &Meta::FinishRaidCommand::Potions);
    t.Field("RaidScore", &Meta::FinishRaidCommand::RaidScore);
    t.Field("IsAuto", &Meta::FinishRaidCommand::IsAuto);
}

SYS_DEFINE_TYPE(Meta::UpdateRaidWalletCommand, "Vorlenmark.Meta.UpdateRaidWalletCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // One amount for each currency entry, since the entry is the dictionary's key.
    t.Field("Items", &Meta::UpdateRaidWalletCommand::Items);
}

SYS_DEFINE_TYPE(Meta::UpdateRaidStatsCommand, "Vorlenmark.Meta.UpdateRaidStatsCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Stats", &Meta::UpdateRaidStatsCommand::Stats);
}

SYS_DEFINE_TYPE(Meta::IncreaseRaidRewardCommand, "Vorlenmark.Meta.IncreaseRaidRewardCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // Starts at 0 in a command built without a value, not at a neutral 1, so the sender has to set
    // it.
    t.Field("Coeff", &Meta::IncreaseRaidRewardCommand::Coeff);
}

SYS_DEFINE_TYPE(Meta::RefreshDailyOffersCommand, "Vorlenmark.Meta.RefreshDailyOffersCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // False unless set, so a command built without a value asks for the paid refresh.
    t.Field("Free", &Meta::RefreshDailyOffersCommand::Free);
}

SYS_DEFINE_TYPE(Meta::SkipSpecialOfferCommand, "Vorlenmark.Meta.SkipSpecialOfferCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // Identifies the offer by its resource data and not by a running offer object; null when the
    // sender sets nothing.
    t.Field("Offer", &Meta::SkipSpecialOfferCommand::Offer);
}

SYS_DEFINE_TYPE(Meta::GiveFortunesCalendarRewardCommand, "Vorlenmark.Meta.GiveFortunesCalendarRewardCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // Only the calendar is named. Which reward comes next is not part of the command.
    t.Field("OfferData", &Meta::GiveFortunesCalendarRewardCommand::OfferData);
}

SYS_DEFINE_TYPE(Meta::ClaimPackOfferRewardCommand, "Vorlenmark.Meta.ClaimPackOfferRewardCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Pack", &Meta::ClaimPackOfferRewardCommand::Pack);
    // One command covers one day, so claiming three days takes three commands with the same Pack.
    t.Field("Day", &Meta::ClaimPackOfferRewardCommand::Day);
}

namespace Meta {

// The raid's entry types are complete only here.
FinishRaidCommand::FinishRaidCommand() = default;
// The listed values replace the header's defaults: Kind and Leave become the zero value of their
// enums here, where the default constructor uses None. The unlisted members are default-built.
FinishRaidCommand::FinishRaidCommand(Sys::Blank b) noexcept
    : WorldCommand(b), FingerPrint(0), Kind{}, Leave{}, RaidScore(0), IsAuto(false)
{
}
FinishRaidCommand::~FinishRaidCommand() = default;
// Defined here rather than in the header, in the same way as the three for FinishRaidCommand.
UpdateRaidStatsCommand::UpdateRaidStatsCommand() = default;
UpdateRaidStatsCommand::UpdateRaidStatsCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
UpdateRaidStatsCommand::~UpdateRaidStatsCommand() = default;

namespace {

// The world drops the handlers together with the root (a reset or the world's end), so they may
// refer to it directly.
template <class C>
void Handle(Root& root, bool (Root::*handler)(const C&))
{
    root.World()->RegisterCommand<C>(
        [&root, handler](std::uint32_t, std::uint32_t, const std::shared_ptr<C>& cmd) { return (root.*handler)(*cmd); });
}

} // namespace

// Registers the whole table in one pass. World() is dereferenced for every entry, so the root must
// already have its world. Inserting, removing or moving a line shifts the position of each command
// after it.
void Root::RegisterCommands()
{
    Handle<UpgradeBuildingCommand>(*this, &Root::OnUpgradeBuilding);
    Handle<UpgradeCardCommand>(*this, &Root::OnUpgradeCard);
    Handle<UnlockCardCommand>(*this, &Root::OnUnlockCard);
    Handle<UnlockPotionCommand>(*this, &Root::OnUnlockPotion);
    Handle<UpgradePotionCommand>(*this, &Root::OnUpgradePotion);
    Handle<UnlockRelicCommand>(*this, &Root::OnUnlockRelic);
    Handle<UpgradeRelicCommand>(*this, &Root::OnUpgradeRelic);
    Handle<UnlockEquipmentCommand>(*this, &Root::OnUnlockEquipment);
    Handle<UpgradeEquipmentCommand>(*this, &Root::OnUpgradeEquipment);
    Handle<BuyResourcesCommand>(*this, &Root::OnBuyResources);
    Handle<SpendResourceCommand>(*this, &Root::OnSpendResource);
    Handle<TickCommand>(*this, &Root::OnTick);
    Handle<SelectCustomizationItemCommand>(*this, &Root::OnSelectCustomizationItem);
    Handle<StartRaidCommand>(*this, &Root::OnStartRaid);
    Handle<FinishRaidCommand>(*this, &Root::OnFinishRaid);
    Handle<UpdateRaidWalletCommand>(*this, &Root::OnUpdateRaidWallet);
    Handle<UpdateRaidStatsCommand>(*this, &Root::OnUpdateRaidStats);
    Handle<IncreaseRaidRewardCommand>(*this, &Root::OnIncreaseRaidReward);
    // The command type comes from Common, but it takes its place in this order like the meta
    // world's own.
    Handle<Common::SetPlayerPrefsVarCommand>(*this, &Root::OnSetPlayerPrefsVar);
    Handle<SetTutorialStageCommand>(*this, &Root::OnSetTutorialStage);
    Handle<ClaimQuestRewardCommand>(*this, &Root::OnClaimQuestReward);
    Handle<RefreshDailyOffersCommand>(*this, &Root::OnRefreshDailyOffers);
    Handle<SkipSpecialOfferCommand>(*this, &Root::OnSkipSpecialOffer);
    Handle<GiveFortunesCalendarRewardCommand>(*this, &Root::OnGiveFortunesCalendarReward);
    Handle<ClaimPackOfferRewardCommand>(*this, &Root::OnClaimPackOfferReward);
    // Whatever this registers lands between the 25 commands above and those below. If it
    // registered four, ApplyPurchaseCommand would have index 29 counting from 0, so a change
    // inside it also moves everything that follows.
    RegisterLiveOpsCommands();
    Handle<ApplyPurchaseCommand>(*this, &Root::OnApplyPurchase);
    Handle<PurchaseSpecialContentCommand>(*this, &Root::OnPurchaseSpecialContent);
    // The debug commands hold positions in the same sequence, mixed with ordinary ones, so leaving
    // one out would renumber SetNicknameCommand or the commands after it.
    Handle<DebugGiveResourcesCommand>(*this, &Root::OnDebugGiveResources);
    Handle<SetNicknameCommand>(*this, &Root::OnSetNickname);
    Handle<DebugAddDragonPowerCommand>(*this, &Root::OnDebugAddDragonPower);
    Handle<DebugTimeCommand>(*this, &Root::OnDebugTime);
    // The handler is bound by its pointer and signature, so it needs no On prefix, just as some
    // command types here have no Command suffix.
    Handle<DebugShowPremiumPassCommand>(*this, &Root::DebugShowPremiumPass);
    Handle<DebugOpenNextDungeonCommand>(*this, &Root::OnDebugOpenNextDungeon);
    Handle<DebugRandomVillageRelationshipsCommand>(*this, &Root::OnDebugRandomVillageRelationshipsCommand);
    Handle<DebugChangeQuestCommand>(*this, &Root::OnDebugChangeQuestCommand);
    Handle<DebugAddHorrorPassPoints>(*this, &Root::OnDebugAddHorrorPassPoints);
    Handle<DebugAddShardHuntPassPointsCommand>(*this, &Root::OnDebugAddShardHuntPassPoints);
    Handle<ChangeStartingEquip>(*this, &Root::OnChangeStartingEquip);
    // Leads to DragonPower::OnGiveDragonPowerReward, which answers false for a level that is
    // unknown, already collected or not yet reached.
    Handle<GiveDragonPowerRewardCommand>(*this, &Root::OnGiveDragonPowerReward);
}

} // namespace Meta
