#pragma once
// A creature's intent: chooses the next ability by weight, with streak limits and conditions, and
// shows it to the player before the creature acts. Ability ids pack the usage type (low byte), the
// index inside a shared ability (second byte) and the list index (upper half).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Common {
class BaseContext;
} // namespace Common

namespace Raid {

class FighterContext;

class Intent : public Tidewell::WorldObject {
    SYS_OBJECT(Intent)

public:
    using Shared = Sys::Array<std::shared_ptr<Resources::CreatureSharedAbility>>;
    static constexpr std::uint32_t NullAbility = 4294967295u;

    static std::uint32_t MakeId(Resources::EUsageType type, std::uint32_t index, std::uint32_t indexSecondary = 0) noexcept;
    static Resources::EUsageType TypeOf(std::uint32_t id) noexcept;
    static std::uint32_t IndexOf(std::uint32_t id) noexcept { return id >> 16; }
    static std::uint32_t IndexSecondaryOf(std::uint32_t id) noexcept { return (id >> 8) & 255u; }
    // The usage an id that names none resolves to: no name, streak, weight or entry.
    static const Resources::CreatureAbilityUsage& DefaultUsage();

    explicit Intent(Sys::Blank b) noexcept;
    Intent(Tidewell::IWorld& world, std::shared_ptr<Resources::Creature> data, Shared abilitiesShared);

    std::uint32_t AbilityId() const noexcept { return _abilityId; }
    std::uint32_t AbilityIdPrev() const noexcept { return _abilityIdPrev; }
    std::int32_t Streak() const noexcept { return _streak; }
    std::int32_t ApplyCounter() const noexcept { return _applyCounter; }
    const std::shared_ptr<Resources::Creature>& Data() const noexcept { return _data; }
    std::shared_ptr<Resources::CreatureAbilityEntry> AbilityEntry() const { return GetAbilityEntry(_abilityId); }
    // AbilityEntry's entry where the data holds it, for a look that takes no owner (the policy and
    // the turn ask at every step).
    const Resources::CreatureAbilityEntry* PeekAbilityEntry() const noexcept;
    bool HaveSharedAbilities() const noexcept { return _abilitiesShared.Length() > 0; }

    // Stores the id and sends CreatureIntentToggledEvent.
    void Set(std::uint32_t abilityId);
    void Clear() { Set(NullAbility); }
    // Counts the use and the streak of the same id.
    void OnApply(std::uint32_t abilityId);
    // One weighted draw over the default ids that are not disabled; none drawn without ids.
    std::uint32_t ChooseAbilityWithStreak(FighterContext& context) const;
    // Exactly one draw, even when every id is disabled (then NullAbility).
    std::uint32_t ChooseAbility(FighterContext& context, std::vector<std::uint32_t> ids) const;
    bool IsEntryDisabled(FighterContext& context, std::uint32_t abilityId) const;
    bool IsStrikeExceeded(std::uint32_t abilityId, std::int32_t entryStreak) const noexcept;

    std::vector<std::uint32_t> GetAbilities(Resources::EUsageType type) const;
    std::vector<std::uint32_t> AbilitiesDefault() const;
    std::vector<std::uint32_t> AbilitiesAppear() const;
    std::vector<std::uint32_t> AbilitiesAll() const;
    std::shared_ptr<Resources::CreatureAbilityEntry> GetAbilityEntry(std::uint32_t abilityId) const;
    const Resources::CreatureAbilityUsage& GetAbilityUsage(std::uint32_t abilityId) const;
    const Resources::CreatureAbilityUsage& GetAbilitySharedUsage(std::uint32_t abilityId) const;
    static Resources::EUsageType GetAbilityType(std::uint32_t abilityId) noexcept { return TypeOf(abilityId); }
    // Empty for an id without a name.
    std::string GetAbilityName(std::uint32_t abilityId) const;
    std::uint32_t FindAbility(const std::string& name) const;
    void AddSharedAbility(const std::shared_ptr<Resources::CreatureSharedAbility>& ability);

private:
    // How many ids GetAbilities gives for the type, and those ids added to `ids` in its order: the
    // lists of several types are made at their size at once (a creature's choice asks each turn).
    std::size_t CountAbilities(Resources::EUsageType type) const noexcept;
    // GetAbilityEntry's entry where the data holds it (none: null).
    const std::shared_ptr<Resources::CreatureAbilityEntry>* EntryOf(std::uint32_t abilityId) const noexcept;
    void AppendAbilities(Resources::EUsageType type, std::vector<std::uint32_t>& ids) const;
    // `add(id)` for each id GetAbilities gives for the type, in its order.
    template <class Add>
    void EachAbility(Resources::EUsageType type, Add&& add) const;
    // ChooseAbility's draw over `ids`, with `weights` (as many, zero) to write the weights in.
    std::uint32_t Draw(FighterContext& context, std::span<std::uint32_t> ids, std::span<float> weights) const;

    std::shared_ptr<Resources::Creature> _data;
    std::uint32_t _abilityId = NullAbility;
    std::uint32_t _abilityIdPrev = NullAbility;
    std::int32_t _streak = 0;
    std::int32_t _applyCounter = 0;
    Shared _abilitiesShared;
};

} // namespace Raid
