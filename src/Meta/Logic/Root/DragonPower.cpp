/*
 * Turns the root's unlocked items and building levels into one power number, finds the level that
 * power reaches on the data's sorted track, and pays a level's reward once. Recalculate gathers
 * the inputs and passes the sum to SetCurrentPower, which stores power and level together and
 * tells the world. GetProgressStatus walks the track for both the level and the progress figures.
 * Initialize has to supply the root and the data first, or Recalculate does nothing. Reward claims
 * arrive through the root's command handler, which lends its payout as a callback.
 */
#include "Meta/Logic/Root/DragonPower.h"

#include <algorithm>
#include <string>

#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::DragonPower, "Vorlenmark.Meta.DragonPower")
{
    using D = Meta::DragonPower;
    t.Module("Meta.Logic").Base<Common::WorldVariableHost>();
    // Only these four fields are registered. _root and _data are not, so an object built through
    // the Blank constructor has neither until Initialize runs.
    t.Field("_collectedLevelsWithRewardId", &D::_collectedLevelsWithRewardId).NonPublic().SerializeField();
    t.Field("_currentPower", &D::_currentPower).NonPublic().SerializeField();
    t.Field("_currentLevel", &D::_currentLevel).NonPublic().SerializeField();
    t.Field("_forcePower", &D::_forcePower).NonPublic().SerializeField();
}

namespace Meta {

DragonPower::DragonPower(Tidewell::IWorld& world, const std::shared_ptr<Root>& root,
                         std::shared_ptr<Resources::DragonPower> data)
    : WorldVariableHost(world)
{
    Initialize(root, std::move(data));
}

void DragonPower::Initialize(const std::shared_ptr<Root>& root, std::shared_ptr<Resources::DragonPower> data)
{
    _root = root;
    _data = std::move(data);
}

void DragonPower::Recalculate()
{
    const auto root = _root.lock();
    if (!_data || !root)
        return;
    // A building the root does not have contributes a default-built collection. The lambda returns
    // by value, so both branches give the caller its own collection.
    const auto unlocked = [](const auto& building) {
        return building ? building->UnlockedItems() : std::decay_t<decltype(building->UnlockedItems())>{};
    };
    std::vector<std::pair<std::shared_ptr<Raid::Resources::Building>, std::int32_t>> buildings;
    for (const auto& building : root->GetUpgradableBuildings())
        if (building && building->Data())
            buildings.emplace_back(building->Data()->Item, building->Upgrade());
    const auto power = _data->CalculatePower(unlocked(root->MagicTower()), unlocked(root->Merchant()),
                                             unlocked(root->Laboratory()), unlocked(root->Forge()), buildings);
    // _currentPower is no part of the sum, so repeating the call with unchanged inputs changes
    // nothing.
    SetCurrentPower(Sys::WrappingAdd(power, _forcePower));
}

void DragonPower::SetCurrentPower(std::int32_t power)
{
    // An unchanged power stops here too, without a dirty mark or event. A lower sum, for instance
    // after a negative debug amount, leaves the earlier peak and its level standing.
    if (power <= _currentPower)
        return;
    const auto previous = _currentPower;
    _currentPower = power;
    _currentLevel = GetLevel(power);
    // Both fields are already set when the event goes out, so a listener that reads this object
    // sees the new values.
    IsDirty(true);
    auto evt = Sys::MakeShared<DragonPowerUpdatedEvent>();
    evt->Current = power;
    evt->Previous = previous;
    if (auto* world = World())
        world->SendEvent(evt);
}

DragonPower::ProgressStatus DragonPower::GetProgressStatus(std::int32_t power) const
{
    const auto* levels = _data ? &_data->LevelsSorted() : nullptr;
    if (!levels || levels->empty()) {
        Core::Log::Warning("Dragon power has no levels (name='" + (_data ? _data->Name() : std::string()) + "')");
        return {-1, 0, power, 0};
    }
    std::int32_t uncollected = 0;
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const auto& level = (*levels)[i];
        // Stopping at the first unreached level relies on ascending order. With thresholds 0, 100
        // and 250 and a power of 120, index 2 stops the walk and the answer is (1, 2, 120,
        // uncollected), which GetLevel turns into 2. A power equal to the threshold counts as
        // reached.
        if (level.Power > power) {
            const auto index = static_cast<std::int32_t>(i);
            return {index - 1, index, power, uncollected};
        }
        if (!IsLevelCollected(level.Id))
            ++uncollected;
    }
    const auto n = static_cast<std::int32_t>(levels->size());
    return {n - 2, n - 1, levels->back().Power, uncollected};
}

std::int32_t DragonPower::GetLevelRewardId(std::int32_t idLevel) const
{
    // A stored index may itself be 0, so only IsLevelCollected tells a collected level from an
    // uncollected one.
    std::int32_t reward = 0;
    _collectedLevelsWithRewardId.TryGetValue(idLevel, reward);
    return reward;
}

bool DragonPower::OnGiveDragonPowerReward(std::int32_t id, const ApplyRewardFunc& applyReward)
{
    if (IsLevelCollected(id))
        return false;
    const Resources::DragonPower::Level* level = nullptr;
    if (_data) {
        const auto& levels = _data->LevelsSorted();
        const auto found = std::find_if(levels.begin(), levels.end(), [id](const auto& l) { return l.Id == id; });
        level = found == levels.end() ? nullptr : &*found;
    }
    if (!level) {
        // The id comes with a command: a stale or forged one is refused, not thrown inside the step.
        Core::Log::Error("Dragon power has no level (id=" + std::to_string(id) +
                         " name='" + (_data ? _data->Name() : std::string()) + "')");
        return false;
    }
    if (_currentPower < level->Power)
        return false;
    const auto chosen = applyReward(level->Rewards, [id] {
        auto evt = Sys::MakeShared<ApplyDragonPowerRewardEvent>();
        evt->LevelId = id;
        return std::shared_ptr<ApplyRewardEvent>(std::move(evt));
    });
    // Marked only after the payout has returned: if applyReward throws, the level stays
    // uncollected.
    _collectedLevelsWithRewardId.Set(id, chosen);
    IsDirty(true);
    return true;
}

bool DragonPower::DebugAddPower(std::int32_t amount)
{
    // The amounts add up in a registered field, so they count in later recalculations as well.
    _forcePower = Sys::WrappingAdd(_forcePower, amount);
    IsDirty(true);
    Recalculate();
    return true;
}

bool DragonPower::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    if (name == "level") {
        value = Sys::Box::From(_currentLevel);
        return true;
    }
    return WorldVariableHost::GetEmbeddedVariable(name, value);
}

// The root's handler lives with the object it drives.
bool Root::OnGiveDragonPowerReward(const GiveDragonPowerRewardCommand& cmd)
{
    if (!_dragonPower)
        return false;
    // The callback runs before this call returns and is not stored, so capturing this is enough.
    return _dragonPower->OnGiveDragonPowerReward(
        cmd.Id, [this](std::span<const std::shared_ptr<Platform::Logic::Resources::Resource>> rewards,
                       const DragonPower::ApplyRewardEventFactory& createEvent) {
            return ApplyRewards(rewards, createEvent, GiveDragonPowerRewardCommand::Location);
        });
}

} // namespace Meta
