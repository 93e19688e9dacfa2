/*
 * Helpers through which buff scripts read formulas and variables, do integer arithmetic and act on
 * fighters. Actions take the owning fighter as source and the current buff as cause, so a script
 * supplies just the target and the amount. Arithmetic has a defined result for every input:
 * conversions from float saturate, while integer operations wrap around. Type queries on world
 * objects answer null or false for an object of another kind.
 */
#include "Raid/Logic/Scripts/Buffs/BuffKit.h"

#include <cmath>
#include <limits>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Raid::Scripts::Buffs::Kit {

using Platform::Expressions::DynamicValue;

// Callers use the result without a null check, so a missing fighter ends in an exception here.
FighterPtr Owner(IBuffContext& ctx)
{
    auto fighter = ctx.Fighter();
    if (fighter == nullptr)
        throw Sys::InvalidOperationException("Buff without fighter");
    return fighter;
}

std::shared_ptr<BattleBuff> Self(IBuffContext& ctx) { return ctx.Buff(); }

std::shared_ptr<Resources::Buff> OwnData(IBuffContext& ctx)
{
    const auto buff = ctx.Buff();
    return buff ? buff->Data() : nullptr;
}

std::int32_t Int(IBuffContext& ctx, const std::string& formula) { return ctx.Eval(formula).Int32(); }
float Number(IBuffContext& ctx, const std::string& formula) { return ctx.Eval(formula).Single(); }

std::int32_t Read(IBuffContext& ctx, const std::string& path) { return DynamicValue(ctx.Get(path)).Int32(); }
// The fallback is boxed and handed to the lookup, then converted like a stored value.
std::int32_t Read(IBuffContext& ctx, const std::string& path, std::int32_t fallback)
{
    return DynamicValue(ctx.Get(path, Sys::Box::From(fallback))).Int32();
}
void Write(IBuffContext& ctx, const std::string& path, std::int32_t value) { ctx.Set(path, Sys::Box::From(value)); }

// Drops the fraction towards zero and clamps to the int32 range, because casting a float outside
// that range is undefined in C++. NaN gives 0, 3.9 gives 3, -3.9 gives -3 and 3e9 gives
// 2147483647.
std::int32_t Truncate(float value)
{
    if (std::isnan(value))
        return 0;
    constexpr float high = 2147483520.0f; // the largest float below 2^31
    if (value >= high)
        return value >= 2147483648.0f ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Divides before multiplying, in float, then cuts the fraction: 27 percent of 50 is 0.5 * 27 =
// 13.5, which gives 13. Amounts beyond 2^24 may already lose precision in the conversion to float.
std::int32_t PercentOf(std::int32_t amount, float percent)
{
    const float hundredth = static_cast<float>(amount) / 100.0f;
    const float part = hundredth * percent;
    return Truncate(part);
}

// Differs from PercentOf just in the last step: 27 percent of 50 is 13.5 and gives 14, while 25
// percent is 12.5 and gives 12.
std::int32_t PercentOfNearest(std::int32_t amount, float percent)
{
    const float hundredth = static_cast<float>(amount) / 100.0f;
    const float part = hundredth * percent;
    // The default rounding mode rounds halves to the even neighbour.
    return Truncate(std::nearbyint(part));
}

// Goes through unsigned because signed overflow is undefined. The result wraps: 2147483647 + 1
// gives -2147483648.
std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Sub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// Wraps like Add. Scripts negate with a factor of -1, which leaves -2147483648 unchanged.
std::int32_t Mul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Does nothing when the context has no buff.
void Announce(IBuffContext& ctx, const FighterPtr& target)
{
    if (const auto buff = ctx.Buff())
        buff->Activate(WorldObjectPtr(target));
}

void Announce(IBuffContext& ctx, const std::vector<FighterPtr>& targets)
{
    if (const auto buff = ctx.Buff())
        buff->Activate(std::vector<WorldObjectPtr>(targets.begin(), targets.end()));
}

// Enumerates from the owner's point of view and copies the result into a vector, so one list can
// serve several steps.
std::vector<FighterPtr> Targets(IBuffContext& ctx, Resources::ETarget mode)
{
    return ctx.EnumTargets(Owner(ctx), nullptr, mode, false).ToVector();
}

void Deal(IBuffContext& ctx, const std::vector<FighterPtr>& targets, std::int32_t amount, EDamageModifier modify)
{
    ctx.DealDamage(std::vector<WorldObjectPtr>(targets.begin(), targets.end()), amount, Owner(ctx), Self(ctx), modify);
}

void Deal(IBuffContext& ctx, const FighterPtr& target, std::int32_t amount, EDamageModifier modify)
{
    Deal(ctx, std::vector<FighterPtr>{target}, amount, modify);
}

void DealToEnemies(IBuffContext& ctx, std::int32_t amount, EDamageModifier modify)
{
    // Enumerated once, so the fighters announced are the same ones that are hit.
    const auto enemies = Targets(ctx, Resources::ETarget::AllEnemies);
    Announce(ctx, enemies);
    Deal(ctx, enemies, amount, modify);
}

void Change(IBuffContext& ctx, const FighterPtr& target, Resources::EStat stat, std::int32_t amount)
{
    ctx.ChangeStat(target, stat, amount, Owner(ctx), Self(ctx));
}

void ApplyBase(IBuffContext& ctx, const FighterPtr& target, Resources::EBuff type, std::int32_t value)
{
    ctx.ApplyBaseBuff(target, Owner(ctx), type, value, Self(ctx));
}

// Null data is skipped, so scripts may pass an unset buff field or the result of OwnData
// unchecked.
void Apply(IBuffContext& ctx, const FighterPtr& target, const std::shared_ptr<Resources::Buff>& data,
           std::int32_t value)
{
    if (data != nullptr)
        ctx.ApplyBuff(target, Owner(ctx), data, value, Self(ctx));
}

// Null for a null object as well as for one that is not a card, which lets the card tests below
// need a single check.
std::shared_ptr<Resources::Card> CardData(const WorldObjectPtr& object)
{
    const auto card = std::dynamic_pointer_cast<BattleCard>(object);
    return card ? card->Data() : nullptr;
}

bool IsCardOfType(const WorldObjectPtr& object, Resources::ECardType type)
{
    const auto data = CardData(object);
    return data != nullptr && data->Type == type;
}

bool IsStrikeCard(const WorldObjectPtr& object)
{
    const auto data = CardData(object);
    return data != nullptr && (data->Flags & Resources::ECardFlag::IsStrike) != Resources::ECardFlag::None;
}

// True means the ability was handed to the creature; a fighter of another kind or an empty name
// gives false and changes nothing.
bool EnqueueAbility(const FighterPtr& fighter, const std::string& ability)
{
    const auto creature = std::dynamic_pointer_cast<CreatureFighter>(fighter);
    if (creature == nullptr || ability.empty())
        return false;
    creature->EnqueueAbility(ability);
    return true;
}

std::shared_ptr<Resources::Creature> CreatureData(const WorldObjectPtr& object)
{
    const auto creature = std::dynamic_pointer_cast<CreatureFighter>(object);
    return creature ? creature->Data() : nullptr;
}

// False for null and for objects that are not fighters, such as cards. The first argument must not
// be null.
bool IsOtherSide(const FighterPtr& fighter, const WorldObjectPtr& other)
{
    const auto target = std::dynamic_pointer_cast<Raid::Fighter>(other);
    return target != nullptr && target->Side() != fighter->Side();
}

} // namespace Raid::Scripts::Buffs::Kit
