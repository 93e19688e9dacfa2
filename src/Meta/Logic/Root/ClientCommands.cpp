// The type tables of the client operations' commands and of the debug commands.

#include "Meta/Logic/Root/ClientCommands.h"

#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

// The quoted names stand apart from the C++ identifiers: renaming a class or member leaves its
// string as it was, with no compile error to point out the difference.
SYS_DEFINE_TYPE(Meta::ApplyPurchaseCommand, "Vorlenmark.Meta.ApplyPurchaseCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Entries", &Meta::ApplyPurchaseCommand::Entries);
    t.Field("Data", &Meta::ApplyPurchaseCommand::Data);
    t.Field("Location", &Meta::ApplyPurchaseCommand::Location);
}

SYS_DEFINE_TYPE(Meta::PurchaseSpecialContentCommand, "Vorlenmark.Meta.PurchaseSpecialContentCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // Member and type share one name here; the qualified pointer picks the data member, not the
    // Common::Resources class.
    t.Field("PurchasableItemData", &Meta::PurchaseSpecialContentCommand::PurchasableItemData);
}

SYS_DEFINE_TYPE(Meta::SetNicknameCommand, "Vorlenmark.Meta.SetNicknameCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Nickname", &Meta::SetNicknameCommand::Nickname);
}

SYS_DEFINE_TYPE(Meta::ChangeStartingEquip, "Vorlenmark.Meta.ChangeStartingEquip")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("StartingEquip", &Meta::ChangeStartingEquip::StartingEquip);
    // Items and Slots are registered as two separate vectors, so nothing in the table ties their
    // lengths. Code that fills the command has to keep the two in step.
    t.Field("Items", &Meta::ChangeStartingEquip::Items);
    t.Field("Slots", &Meta::ChangeStartingEquip::Slots);
}

SYS_DEFINE_TYPE(Meta::DebugGiveResourcesCommand, "Vorlenmark.Meta.DebugGiveResourcesCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Location", &Meta::DebugGiveResourcesCommand::Location);
    t.Field("Items", &Meta::DebugGiveResourcesCommand::Items);
}

// The macro adds the Meta:: qualifier itself and also turns Name into text, so it takes the bare
// class name. DebugAddHorrorPassPoints, for example, gives
// "Vorlenmark.Meta.DebugAddHorrorPassPoints". Unlike in the written-out tables, renaming a class
// here changes its registered string too.
#define META_DEBUG_AMOUNT_TABLE(Name)                                                                         \
    SYS_DEFINE_TYPE(Meta::Name, "Vorlenmark.Meta." #Name)                                                      \
    {                                                                                                          \
        t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();                                                 \
        t.Field("Amount", &Meta::Name::Amount);                                                                \
    }
// These are the classes the header generates with META_DEBUG_AMOUNT_COMMAND; a further one needs a
// line in both lists, as this table takes the address of its Amount.
META_DEBUG_AMOUNT_TABLE(DebugAddDragonPowerCommand)
META_DEBUG_AMOUNT_TABLE(DebugAddHorrorPassPoints)
META_DEBUG_AMOUNT_TABLE(DebugAddShardHuntPassPointsCommand)
#undef META_DEBUG_AMOUNT_TABLE

SYS_DEFINE_TYPE(Meta::DebugTimeCommand, "Vorlenmark.Meta.DebugTimeCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("DebugCommand", &Meta::DebugTimeCommand::DebugCommand);
    t.Field("Time", &Meta::DebugTimeCommand::Time);
}

// Without fields, the type itself is the whole request; the table still registers its module and
// its WorldCommand base.
SYS_DEFINE_TYPE(Meta::DebugShowPremiumPassCommand, "Vorlenmark.Meta.DebugShowPremiumPassCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
}

SYS_DEFINE_TYPE(Meta::DebugOpenNextDungeonCommand, "Vorlenmark.Meta.DebugOpenNextDungeonCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("DungeonsCount", &Meta::DebugOpenNextDungeonCommand::DungeonsCount);
}

SYS_DEFINE_TYPE(Meta::DebugRandomVillageRelationshipsCommand, "Vorlenmark.Meta.DebugRandomVillageRelationshipsCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
}

SYS_DEFINE_TYPE(Meta::DebugChangeQuestCommand, "Vorlenmark.Meta.DebugChangeQuestCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // Typed EDebugQuestCommand, a different enum from the EDebugCommand described below.
    t.Field("Command", &Meta::DebugChangeQuestCommand::Command);
    t.Field("Name", &Meta::DebugChangeQuestCommand::Name);
}

namespace Meta {

// Pairs each enumerator with its name, from RefreshDailyOffers (0) to RefreshBundleOffers (7). The
// list is kept by hand: a new enumerator in the header compiles without an entry here. The table
// sits inside namespace Meta, so the enum needs no qualifier, unlike the classes above.
SYS_DEFINE_TYPE_OF(EDebugCommand, "Vorlenmark.Meta.EDebugCommand")
{
    using D = EDebugCommand;
    t.Member("RefreshDailyOffers", D::RefreshDailyOffers).Member("RefreshSpecialOffers", D::RefreshSpecialOffers);
    t.Member("RefreshSteppedOffers", D::RefreshSteppedOffers).Member("RefreshPremiumPass", D::RefreshPremiumPass);
    t.Member("RefreshEnergy", D::RefreshEnergy).Member("TestGameNotifications", D::TestGameNotifications);
    t.Member("RefreshPacksOffers", D::RefreshPacksOffers).Member("RefreshBundleOffers", D::RefreshBundleOffers);
}

} // namespace Meta
