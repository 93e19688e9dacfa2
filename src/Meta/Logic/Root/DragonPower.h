#pragma once
// The profile's dragon power: the power of every unlocked research item and building at its level,
// which only rises, the level that power reaches on the data's track, and the level rewards
// collected. Scripts read its "level" under the host name "dragonpower".
// Registered "Vorlenmark.Meta.DragonPower".

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "Common/Logic/Scripts/VariableHosts.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Meta::Resources {
class DragonPower;
}
namespace Platform::Logic::Resources {
class Resource;
}

namespace Meta {

class Root;
class ApplyRewardEvent;

class DragonPower final : public Common::WorldVariableHost {
    SYS_OBJECT(DragonPower)

public:
    // Last reached level index, next level index, the power shown, reached levels not collected.
    using ProgressStatus = std::array<std::int32_t, 4>;
    using ApplyRewardEventFactory = std::function<std::shared_ptr<ApplyRewardEvent>()>;
    // The root's payout: grants one of the level's rewards into an event of the factory and
    // answers the index of the one granted.
    using ApplyRewardFunc = std::function<std::int32_t(
        std::span<const std::shared_ptr<Platform::Logic::Resources::Resource>>, const ApplyRewardEventFactory&)>;

    explicit DragonPower(Sys::Blank b) noexcept : WorldVariableHost(b), _currentPower(0), _currentLevel(0), _forcePower(0) {}
    DragonPower(Tidewell::IWorld& world, const std::shared_ptr<Root>& root, std::shared_ptr<Resources::DragonPower> data);

    void Initialize(const std::shared_ptr<Root>& root, std::shared_ptr<Resources::DragonPower> data);
    // The power of the root's unlocked items and buildings, plus the debug power; kept only when higher.
    void Recalculate();

    std::int32_t CurrentPower() const noexcept { return _currentPower; }
    std::int32_t CurrentLevel() const noexcept { return _currentLevel; }
    const std::shared_ptr<Resources::DragonPower>& Data() const noexcept { return _data; }
    const Sys::Dictionary<std::int32_t, std::int32_t>& CollectedLevelsWithRewardId() const noexcept
    {
        return _collectedLevelsWithRewardId;
    }

    // Over the sorted levels. Settings without levels answer (-1, 0, power, 0) with a Warning.
    ProgressStatus GetProgressStatus(std::int32_t power) const;
    ProgressStatus CurrentProgressStatus() const { return GetProgressStatus(_currentPower); }
    std::int32_t GetLevel(std::int32_t power) const { return GetProgressStatus(power)[0] + 1; }
    bool IsLevelCollected(std::int32_t idLevel) const { return _collectedLevelsWithRewardId.ContainsKey(idLevel); }
    // The reward index stored for the level; 0 when not collected.
    std::int32_t GetLevelRewardId(std::int32_t idLevel) const;
    bool IsLevelComplete(std::int32_t levelPower) const noexcept { return _currentPower >= levelPower; }
    // Collects a reached level's reward once, storing the index the payout granted. A level id no
    // level has is refused with an Error line before anything changes.
    bool OnGiveDragonPowerReward(std::int32_t id, const ApplyRewardFunc& applyReward);
    // Debug: extra power for every recalculation.
    bool DebugAddPower(std::int32_t amount);
    // "level": the current level; other names as the variable host answers them.
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

private:
    void SetCurrentPower(std::int32_t power);

    Sys::Dictionary<std::int32_t, std::int32_t> _collectedLevelsWithRewardId;
    std::int32_t _currentPower = 0;
    std::int32_t _currentLevel = 0;
    std::int32_t _forcePower = 0;
    std::weak_ptr<Root> _root;
    std::shared_ptr<Resources::DragonPower> _data;
};

} // namespace Meta
