// The command table of the meta world: each command type with the root's handler for it, in the
// order the world registers them (the order is part of the replicated form). Handlers answer
// whether the command took effect; the player id and delay are not used by the meta world.

#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/Customization.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Platform/Tidewell/World/IWorld.h"

#define META_ITEM_COMMAND_TABLE(Name)                                                                         \
    SYS_DEFINE_TYPE(Meta::Name, "Vorlenmark.Meta." #Name)                                                      \
    {                                                                                                          \
        t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();                                                 \
        t.Field("Target", &Meta::Name::Target);                                                                \
    }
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
    t.Field("Location", &Meta::BuyResourcesCommand::Location);
}

SYS_DEFINE_TYPE(Meta::SpendResourceCommand, "Vorlenmark.Meta.SpendResourceCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Currency", &Meta::SpendResourceCommand::Currency);
    t.Field("Amount", &Meta::SpendResourceCommand::Amount);
    t.Field("Location", &Meta::SpendResourceCommand::Location);
}

SYS_DEFINE_TYPE(Meta::TickCommand, "Vorlenmark.Meta.TickCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Time", &Meta::TickCommand::Time);
}

namespace Meta {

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
}

} // namespace Meta
