#pragma once
// `BattleStats`: a player fighter's figures for one battle (damage dealt by kind of weapon, damage
// and healing received, cards and potions used, resurrections by currency). The player fighter
// fills it; the client reads it for the battle result. Sums wrap as 32-bit integers.
// Registered "Vorlenmark.Raid.BattleStats".

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Raid::Resources {
class Card;
class Potion;
} // namespace Raid::Resources

namespace Raid {

class BattleStats : public Tidewell::WorldObject {
    SYS_OBJECT(BattleStats)

public:
    using Counts = Sys::Dictionary<std::string, std::int32_t>;
    using CardCounts = Sys::Dictionary<std::shared_ptr<Resources::Card>, std::int32_t>;
    using PotionCounts = Sys::Dictionary<std::shared_ptr<Resources::Potion>, std::int32_t>;
    using ResurrectCounts = Sys::Dictionary<Common::Resources::ECurrency, std::int32_t>;

    using Factory = std::shared_ptr<BattleStats> (*)(Tidewell::IWorld& world);

    explicit BattleStats(Sys::Blank b) noexcept;
    explicit BattleStats(Tidewell::IWorld& world);

    // The figures a fighter keeps: the concrete ones, or a test double's when one was put in place.
    static std::shared_ptr<BattleStats> Create(Tidewell::IWorld& world);
    // Puts a test double's maker in place (none: the concrete figures again); returns the previous
    // one.
    static Factory RegisterFactory(Factory factory) noexcept;

    // Keyed by the class name of the weapon (BattleCard, BattleBuff, Relic, ...).
    const Counts& DamageDealtBySource() const noexcept { return _damageDealtBySource; }
    std::int32_t DamageReceivedTotal() const noexcept { return _damageReceivedTotal; }
    std::int32_t DamageReceivedPassed() const noexcept { return _damageReceivedPassed; }
    std::int32_t HealReceived() const noexcept { return _healReceived; }
    const CardCounts& CardsUsed() const noexcept { return _cardsUsed; }
    const PotionCounts& PotionsUsed() const noexcept { return _potionsUsed; }
    const ResurrectCounts& Resurrects() const noexcept { return _resurrects; }

    // Nothing without a source.
    virtual void AddDamageDealt(const Tidewell::WorldObject* source, std::int32_t damage);
    virtual void AddDamageReceived(std::int32_t actualDamage, std::int32_t passedDamage);
    virtual void AddHealReceived(std::int32_t healAmount);
    virtual void AddCardUsed(const std::shared_ptr<Resources::Card>& card);
    virtual void AddPotionUsed(const std::shared_ptr<Resources::Potion>& potion);
    virtual void AddResurrect(Common::Resources::ECurrency currency);

private:
    // Where each kind of weapon's sum was last found, so that a hit finds it without hashing the
    // name again; a slot is only tried, never trusted (the sums may be loaded or replaced whole).
    struct SourceSlot {
        const Sys::TypeInfo* type = nullptr;
        std::int32_t slot = -1;
    };

    Counts _damageDealtBySource;
    std::array<SourceSlot, 6> _sourceSlots{};
    std::int32_t _damageReceivedTotal = 0;
    std::int32_t _damageReceivedPassed = 0;
    std::int32_t _healReceived = 0;
    CardCounts _cardsUsed;
    PotionCounts _potionsUsed;
    ResurrectCounts _resurrects;
};

} // namespace Raid
