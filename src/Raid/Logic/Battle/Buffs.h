#pragma once
// `Buffs`: a fighter's buff collection, at most one battle buff per buff data, in insertion order.
// It decides whether a buff may be applied, stacks repeated applications, removes dead buffs, keeps
// a checksum of the buffs' ids and values (one replicated number that changes with any of them) and
// applies the attacker's built-in damage modifiers. Registered "Vorlenmark.Raid.Buffs".

#include <array>
#include <cstdint>
#include <memory>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Common {
class BaseContext;
} // namespace Common

namespace Raid {

class Buffs : public Tidewell::WorldObject {
    SYS_OBJECT(Buffs)

public:
    using Items_t = Sys::Dictionary<std::shared_ptr<Resources::Buff>, std::shared_ptr<BattleBuff>>;

    using Factory = BuffsMaker;

    explicit Buffs(Sys::Blank b) noexcept;
    Buffs(Tidewell::IWorld& world, std::shared_ptr<BattleContext> bcontext);
    ~Buffs() override;

    // The collection a fighter gets: the concrete one, or a test double's when one was put in place.
    static std::shared_ptr<Buffs> Create(Tidewell::IWorld& world, const std::shared_ptr<BattleContext>& bcontext);
    // Puts a test double's maker in place (none: the concrete collection again); returns the
    // previous one.
    static Factory RegisterFactory(Factory factory) noexcept;

    // Stores the raid's services (also after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext);

    const Items_t& Items() const noexcept { return _items; }
    std::uint32_t Crc() const noexcept { return _crc; }
    std::shared_ptr<BattleBuff> Item(Resources::EBuff type) const;
    std::shared_ptr<BattleBuff> Item(const std::shared_ptr<Resources::Buff>& data) const;
    // The raid's base buff data of the type; logs "Buff not found (type='...')" and gives none
    // when the raid has none.
    std::shared_ptr<Resources::Buff> FindBuff(Resources::EBuff type) const;
    virtual bool GetBuff(Resources::EBuff type, std::shared_ptr<BattleBuff>& buff) const;
    virtual bool GetBuff(const std::shared_ptr<Resources::Buff>& data, std::shared_ptr<BattleBuff>& buff) const;
    // The value of the buff of that type (0 without one), as GetBuff finds it; a class that
    // answers GetBuff itself answers this with it.
    virtual bool GetBuffValue(Resources::EBuff type, std::int32_t& value) const;

    // Applies, stacks or deflects the buff on `owner` (the fighter this collection belongs to).
    virtual void Apply(const FighterPtr& owner, const std::shared_ptr<Common::BaseContext>& context,
               const std::shared_ptr<Resources::Buff>& data, const WorldObjectPtr& source, const Sys::Box& valueBase,
               const WorldObjectPtr& tool);
    // Whether the buff may be applied; a refused debuff uses up one point of Artifact.
    bool CanApply(const std::shared_ptr<Resources::Buff>& data);
    virtual void Change(const std::shared_ptr<Resources::Buff>& data, std::int32_t value);
    virtual void Change(Resources::EBuff type, std::int32_t value);
    // Removes the buffs that are no longer alive, with their events.
    virtual void CheckBuffs();
    virtual void RefreshCrc();
    // Drops every buff without events.
    virtual void Clear();

    // The attacker's pass: scripted buffs first, then Strength, StrengthDown, FerociousAssault,
    // Weak and VulnerableAddon.
    virtual void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                                     EDamageModifier modify);
    // The victim's pass: scripted buffs only (its defence comes later, in the fighter).
    virtual void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, EDamageModifier modify);

protected:
    // For test doubles: an empty collection.
    explicit Buffs(Tidewell::IWorld& world);
    void OnDestroy() override;

private:
    std::int32_t ValueOf(Resources::EBuff type) const;
    // RefreshCrc's way where the buffs are not the kept ones as they were.
    [[gnu::noinline]] void RefreshCrcAnew();

    Items_t _items;
    std::uint32_t _crc = 0;
    std::shared_ptr<BattleContext> _bcontext;
    // Up to eight buffs' ids and values (the value in the high half) as RefreshCrc last read
    // them, and the checksum they give; nothing is kept before the first refresh.
    std::uint32_t _crcOfKept = 0;
    std::uint8_t _crcKeptCount = 0xFF;
    static constexpr std::size_t CrcKeptMax = 8;
    std::array<std::uint64_t, CrcKeptMax> _crcKept{};
};

} // namespace Raid
