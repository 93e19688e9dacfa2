// The root's client operations and debug commands that reach into the live-ops modes: the public
// user information, the modes' introductions, the battle-pass premium purchase check, the
// starting-equipment change and the passes' debug points. Defined here, with the modes, because the
// modes' classes sit above the root.

#include <algorithm>

#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/LiveOps/BattlePass.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/LiveOps/DragonHeart.h"
#include "Meta/Logic/LiveOps/PvpArena.h"
#include "Meta/Logic/LiveOps/ShardHunt.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Root/Customization.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/StartingEquip/StartingEquip.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Meta {

namespace {

// The `LiveOpsState.EFlags` bits of UserInfo::Flags.
constexpr std::int32_t FlagPremium = 1;
constexpr std::int32_t FlagPremiumPvpBattlePass = 2;
constexpr std::int32_t FlagPremiumAdvanced = 8;

// The stage is the resting one, the introduction not shown, the dragon power high enough and the
// season open to the player.
bool NeedShowModeTutorial(const Root& root, const LiveOpsMode* mode, std::int64_t levelForOpen)
{
    return root.TutorialStage() == ETutorialStage::FinishedMainPart && mode && !mode->TutorialShowed() &&
           root.DragonPowerLevel() >= levelForOpen && mode->SeasonInfo().CanJoin(root.IsLiveOpsAdmin());
}

} // namespace

Meta::UserInfo Root::UserInfo() const
{
    Meta::UserInfo info;
    info.Nickname = _nickname;
    info.Level = _dragonPower ? _dragonPower->CurrentLevel() : 0;
    if (IsPremium()) {
        info.Flags |= FlagPremium;
        if (_offers->PremiumPass()->IsPurchasedAdvanced())
            info.Flags |= FlagPremiumAdvanced;
    }
    if (IsPvpArenaPassPremiumPurchased())
        info.Flags |= FlagPremiumPvpBattlePass;
    if (_customization)
        info.Customization = _customization->GetShortFormatCurrentCustomization();
    return info;
}

bool Root::NeedShowDailyDungeonTutorial() const
{
    const auto daily = DailyDungeon();
    return daily && daily->Data() && NeedShowModeTutorial(*this, daily.get(), daily->Data()->DragonPowerLevelForOpen);
}

bool Root::NeedShowDragonHeartTutorial() const
{
    const auto mode = DragonHeart();
    return mode && mode->Data() && NeedShowModeTutorial(*this, mode.get(), mode->Data()->DragonPowerLevelForOpen);
}

bool Root::NeedShowPvpArenaTutorial() const
{
    const auto mode = PvpArena();
    return mode && mode->Data() && NeedShowModeTutorial(*this, mode.get(), mode->Data()->DragonPowerLevelForOpen);
}

void Root::CheckLiveOpsModeTutorials()
{
    if (NeedShowDailyDungeonTutorial())
        SetTutorialStage(ETutorialStage::DailyDungeon);
    else if (NeedShowDragonHeartTutorial())
        SetTutorialStage(ETutorialStage::DragonHeart);
    else if (NeedShowPvpArenaTutorial())
        SetTutorialStage(ETutorialStage::PvpArena);
}

bool Root::CanApplyBattlePassPremium(const Common::Resources::PurchasableItemData& data) const
{
    if (!data.Reward)
        return false;
    const auto rewards = data.Reward->FlatRewards();
    if (rewards.empty())
        return false;
    const auto& bound = rewards.front().Item.Bind;
    // The live-ops administrator right only decides what the client shows: a grant is never
    // opened by it, so a testing season sells nothing.
    constexpr bool admin = false;
    const auto daily = DailyDungeon();
    if (daily && daily->HorrorPass() && bound && daily->HorrorPass()->Data() == bound &&
        daily->SeasonInfo().CanJoin(admin))
        return !daily->HorrorPass()->IsPremiumPurchased();
    const auto hunt = ShardHunt();
    if (const auto pass = std::dynamic_pointer_cast<Resources::ShardHuntPass>(bound);
        pass && hunt && hunt->SeasonInfo().CanJoin(admin))
        return !hunt->IsPremiumPurchased(pass);
    const auto arena = PvpArena();
    if (const auto pass = arena ? arena->BattlePass() : nullptr; pass && bound && pass->Data() == bound)
        return arena->SeasonInfo().CanJoin(admin) && !pass->IsPremiumPurchased();
    // A mode the profile lacks has an empty season, which cannot be joined.
    return false;
}

bool Root::OnChangeStartingEquip(const ChangeStartingEquip& cmd)
{
    for (const auto& [set, data] : StartingEquipSets()) {
        if (!data || data != cmd.StartingEquip)
            continue;
        if (!set)
            break;
        set->ChangeCurrentItemsAmdSlots(cmd.Items, cmd.Slots);
        return true;
    }
    throw Sys::ArgumentException("Starting Equip not found " + (cmd.StartingEquip ? cmd.StartingEquip->Name() : std::string()));
}

bool Root::OnDebugAddHorrorPassPoints(const DebugAddHorrorPassPoints& cmd)
{
    const auto daily = DailyDungeon();
    const auto pass = daily ? daily->HorrorPass() : nullptr;
    // A negative amount would wrap to a huge count of points.
    return pass && cmd.Amount >= 0 && pass->AddPoints(static_cast<std::uint32_t>(cmd.Amount), false);
}

bool Root::OnDebugAddShardHuntPassPoints(const DebugAddShardHuntPassPointsCommand& cmd)
{
    const auto hunt = ShardHunt();
    const auto pass = hunt ? hunt->ShardHuntPassCurrent() : nullptr;
    return pass && cmd.Amount >= 0 && pass->AddPoints(static_cast<std::uint32_t>(cmd.Amount), false);
}

} // namespace Meta
