#pragma once
// What the buff scripts share: their fighter, their buff, reads and writes of their variables,
// formulas as numbers, announcing, and the damage, stat and buff calls with the buff's fighter as
// source and the buff as tool. For the buff script sources only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Raid {
class BattleBuff;
} // namespace Raid

namespace Raid::Scripts::Buffs::Kit {

// Subscribes the handler; the buff (and with it the script) is held while the handler runs, since
// a handler that ends its own buff must still reach the end of its step.
template <class TEvent, class F>
void Listen(IBuffContext& ctx, F&& handler, const WorldObjectPtr& target = nullptr)
{
    ctx.Subscribe<TEvent>(
        [&ctx, handler = std::forward<F>(handler)](const std::shared_ptr<TEvent>& evt) {
            const auto keep = ctx.Buff();
            handler(evt);
        },
        target);
}

// The buff's fighter; Sys::InvalidOperationException when the buff has none (a script only runs
// on a buff that belongs to a fighter).
FighterPtr Owner(IBuffContext& ctx);
// The buff itself, as tool and weapon.
std::shared_ptr<BattleBuff> Self(IBuffContext& ctx);
std::shared_ptr<Resources::Buff> OwnData(IBuffContext& ctx);

// A formula as a 32-bit integer, or as a number.
std::int32_t Int(IBuffContext& ctx, const std::string& formula);
float Number(IBuffContext& ctx, const std::string& formula);
// A variable as an integer; the one-argument form fails when it is missing.
std::int32_t Read(IBuffContext& ctx, const std::string& path);
std::int32_t Read(IBuffContext& ctx, const std::string& path, std::int32_t fallback);
void Write(IBuffContext& ctx, const std::string& path, std::int32_t value);

// percent of amount: amount / 100 x percent in single precision, toward zero.
std::int32_t PercentOf(std::int32_t amount, float percent);
// The same, to the nearest integer with halves to the even neighbour.
std::int32_t PercentOfNearest(std::int32_t amount, float percent);
// A single-precision value as an integer, toward zero, held within the 32-bit range.
std::int32_t Truncate(float value);
// Wrapping 32-bit arithmetic.
std::int32_t Add(std::int32_t a, std::int32_t b);
std::int32_t Sub(std::int32_t a, std::int32_t b);
std::int32_t Mul(std::int32_t a, std::int32_t b);

void Announce(IBuffContext& ctx, const FighterPtr& target);
void Announce(IBuffContext& ctx, const std::vector<FighterPtr>& targets);
// The fighters the mode chooses from the buff's fighter, walked once.
std::vector<FighterPtr> Targets(IBuffContext& ctx, Resources::ETarget mode);
// The buff's fighter and its allies.
constexpr Resources::ETarget SelfAndAllies = static_cast<Resources::ETarget>(37);

void Deal(IBuffContext& ctx, const std::vector<FighterPtr>& targets, std::int32_t amount, EDamageModifier modify);
void Deal(IBuffContext& ctx, const FighterPtr& target, std::int32_t amount, EDamageModifier modify);
// All enemies, taken once, announced and hit.
void DealToEnemies(IBuffContext& ctx, std::int32_t amount, EDamageModifier modify);
void Change(IBuffContext& ctx, const FighterPtr& target, Resources::EStat stat, std::int32_t amount);
void ApplyBase(IBuffContext& ctx, const FighterPtr& target, Resources::EBuff type, std::int32_t value);
void Apply(IBuffContext& ctx, const FighterPtr& target, const std::shared_ptr<Resources::Buff>& data,
           std::int32_t value);

// The card asset when the object is a battle card with one; none otherwise.
std::shared_ptr<Resources::Card> CardData(const WorldObjectPtr& object);
bool IsCardOfType(const WorldObjectPtr& object, Resources::ECardType type);
bool IsStrikeCard(const WorldObjectPtr& object);
// Puts the ability first in the fighter's queue when it is a creature and the name is set.
bool EnqueueAbility(const FighterPtr& fighter, const std::string& ability);
// The creature asset when the object is a creature fighter; none otherwise.
std::shared_ptr<Resources::Creature> CreatureData(const WorldObjectPtr& object);
// Whether the other one is a fighter on another side than the fighter.
bool IsOtherSide(const FighterPtr& fighter, const WorldObjectPtr& other);

} // namespace Raid::Scripts::Buffs::Kit
