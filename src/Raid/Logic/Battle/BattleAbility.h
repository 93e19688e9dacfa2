#pragma once
// `AbilityId`, the 32-bit key by which a creature, its intent and the events name an ability entry,
// and `BattleAbility`, one ability of one creature in a battle: the chain of ability scripts of the
// entry's Apply list, each applied to a fresh selection of the entry's targets.
// Registered "Vorlenmark.Raid.AbilityId" and "Vorlenmark.Raid.BattleAbility".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/EventsUser.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace Raid {

class AbilityWrapper;

// Bits 0-7 the usage type, 8-15 the index inside a shared ability's list, 16-31 the entry's index
// (or the shared ability's).
struct AbilityId {
    SYS_TYPE(AbilityId)

    // No ability.
    static constexpr std::uint32_t Null = 4294967295u;

    AbilityId() = default;
    explicit AbilityId(std::uint32_t value) noexcept : Value(value) {}
    AbilityId(Resources::EUsageType type, std::int32_t index, std::int32_t indexSecondary) noexcept
        : Value((static_cast<std::uint32_t>(indexSecondary) << 8) | (static_cast<std::uint32_t>(type) & 255u) |
                (static_cast<std::uint32_t>(index) << 16))
    {
    }

    Resources::EUsageType Type() const noexcept { return static_cast<Resources::EUsageType>(Value & 255u); }
    std::int32_t IndexSecondary() const noexcept { return static_cast<std::int32_t>((Value >> 8) & 255u); }
    std::int32_t Index() const noexcept { return static_cast<std::int32_t>(Value >> 16); }

    std::uint32_t Value = 0;
};

class BattleAbility : public EventsUser<CreatureFighter> {
    SYS_OBJECT(BattleAbility)

public:
    using Factory = std::shared_ptr<BattleAbility> (*)(Tidewell::IWorld& world, const std::shared_ptr<CreatureFighter>& owner,
                                                       const std::shared_ptr<BattleContext>& bcontext,
                                                       std::uint32_t abilityId);

    explicit BattleAbility(Sys::Blank b) noexcept;
    // Missing script classes raise Sys::InvalidCastException in the writable world.
    BattleAbility(Tidewell::IWorld& world, const std::shared_ptr<CreatureFighter>& owner,
                  std::shared_ptr<BattleContext> bcontext, std::uint32_t abilityId);
    ~BattleAbility() override;

    // The ability a creature makes: the concrete one, or a test double's when one was put in place.
    static std::shared_ptr<BattleAbility> Create(Tidewell::IWorld& world, const std::shared_ptr<CreatureFighter>& owner,
                                                 const std::shared_ptr<BattleContext>& bcontext, std::uint32_t abilityId);
    // Puts a test double's maker in place (none: the concrete ability again); returns the previous
    // one.
    static Factory RegisterFactory(Factory factory) noexcept;

    // The context and, in the writable world, one script per scripted element of the entry's Apply
    // list; also after a load.
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext);

    virtual FighterPtr Fighter() const { return Owner(); }
    // The entry the creature resolves for the id; none without a creature.
    virtual std::shared_ptr<Resources::CreatureAbilityEntry> Data() const;
    virtual std::shared_ptr<ApplyAbilityContext> Context() const { return _context; }
    std::uint32_t AbilityIdValue() const noexcept { return _abilityId; }
    std::size_t ScriptCount() const noexcept { return _wrappers.size(); }

    // Whether any of its scripts is an attack.
    bool IsAttack() const;
    // Plays the ability on the target (or none): each script, in order, on the targets selected
    // for it at that moment, as many times as its apply count. Nothing for an attack held back by
    // VineChain.
    virtual void Apply(const FighterPtr& target);
    // The end of the creature's turn: the scripts forget their targets (not while VineChain holds
    // back an attack) and the context's targets are cleared. It leaves the creature's abilities as
    // they are: the creature walks them in place to call it.
    virtual void OnEndTurn();

    Platform::Expressions::DynamicValue Eval(const std::string& formula) const;

protected:
    // For test doubles: an ability without owner or id.
    explicit BattleAbility(Tidewell::IWorld& world);
    void OnDestroy() override;

private:
    bool IsHeldBack() const;
    // Whether `creature` (the ability's, or none) holds back the attack this ability is: VineChain.
    bool IsHeldBackBy(const Raid::Fighter* creature) const;

    std::uint32_t _abilityId = 0;
    std::vector<std::unique_ptr<AbilityWrapper>> _wrappers;
    std::shared_ptr<BattleContext> _bcontext;
    std::shared_ptr<ApplyAbilityContext> _context;
};

} // namespace Raid
