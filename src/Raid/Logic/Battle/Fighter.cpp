/*
 * Holds what player and creature fighters share: block, buffs, flags, turn count and the way a hit
 * becomes lost health or death. ChangeStat turns a health change into damage for DealDamage;
 * PassDefence adjusts the amount and draws on the block, ChangeStatProxy applies what is left and
 * sends StatChangedEvent, and CheckDeath decides the end. Derived classes hold the health itself
 * and extend GetStat and ChangeStatInternal for it. Subscribers to the events sent on the way may
 * change this fighter, so the order of state changes and events matters.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "Platform/Tidewell/World/WorldPost.h"
#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Raid/Logic/World/SelfOwner.h"
#include "Raid/Logic/World/StatUtils.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Resources::EBuff;
using Resources::EStat;

namespace {

// Without a world the event is dropped silently, so callers need no test of their own.
void Send(Tidewell::IWorld* world, std::shared_ptr<Tidewell::WorldEvent>&& evt)
{
    if (world)
        world->SendEvent(std::move(evt));
}

// A battle card of type Attack.
bool IsAttackCard(const WorldObjectPtr& weapon)
{
    const auto* card = Sys::CachedCast<const BattleCard*>(weapon.get());
    if (card == nullptr)
        return false;
    const auto data = card->Data();
    return data && data->Type == Resources::ECardType::Attack;
}

bool IsAbility(const WorldObjectPtr& weapon) { return Sys::CachedCast<const BattleAbility*>(weapon.get()) != nullptr; }

// A float product truncated toward zero as the runtime converts it (saturating where it cannot).
std::int32_t Truncate(float value) noexcept { return Sys::SaturatingCast<std::int32_t>(static_cast<double>(value)); }

} // namespace

Fighter::Fighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& owner,
                 std::shared_ptr<BattleContext> bcontext)
    : Fighter(world, owner, std::move(bcontext), &Buffs::Create)
{
}

Fighter::Fighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& owner,
                 std::shared_ptr<BattleContext> bcontext, Buffs::Factory makeBuffs)
    : WorldVariableHost(world), _owner(owner)
{
    // The collection comes after the fighter, so the fighter's id is the lower one.
    _buffs = makeBuffs(world, bcontext);
    // A new fighter counts as having ended its turn until OnPreStartTurn clears the flag, so a
    // death before the first turn sends no EndTurnEvent.
    _flags = EFighterFlag::TurnEnded;
    // Comes after makeBuffs for two reasons: the buffs must exist to be given the context, and
    // bcontext is moved from here. A derived Initialize cannot run from this constructor, so
    // derived classes do their own part in theirs.
    Fighter::Initialize(std::move(bcontext));
}

Fighter::~Fighter() = default;

void Fighter::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
    if (_buffs)
        _buffs->Initialize(_bcontext);
    // The subscription is keyed by the fighter's id cast to 32 bits. OnDestroy hands the same key
    // to UnsubscribeAll, so the two casts must stay alike.
    Tidewell::IWorld* world = World();
    if (world && world->CanSubscribe() && world->Post())
        world->Post()->SubscribeWeak<StartBattleEvent>(static_cast<std::int32_t>(Id()),
                                                       SelfOwner(*this), &Fighter::OnStartCombat);
}

void Fighter::OnStartCombat(const StartBattleEvent&) {}

void Fighter::OnDestroy()
{
    WorldVariableHost::OnDestroy();
    if (Tidewell::IWorld* world = World())
        if (Tidewell::WorldPost* post = world->Post())
            post->UnsubscribeAll(static_cast<std::int32_t>(Id()));
    if (_buffs)
        _buffs->Destroy();
}

// ---- state ----

const Raid::Player* Fighter::PeekOwner() const noexcept
{
    // A reference whose player has gone keeps its pointer: it is read only while the player lives.
    const auto& owner = OwnerRef();
    return owner.expired() ? nullptr : Sys::Detail::StoredPointerOf(owner);
}

EKind Fighter::GetKind(const WorldObjectPtr& source, const WorldObjectPtr& weapon)
{
    // Self needs a source that exists: a null source with a null weapon falls through to Rules.
    if (source && source == weapon)
        return EKind::Self;
    return GetKindStatic(weapon.get());
}

namespace {

// Whatever is no buff, relic, card or ability counts as Rules, a fighter included. That is why
// both GetKind overloads test for Self before they ask by class.
EKind KindOfClass(const Tidewell::WorldObject* tool)
{
    if (Sys::CachedCast<const BattleBuff*>(tool) != nullptr)
        return EKind::Buff;
    if (Sys::CachedCast<const Relic*>(tool) != nullptr)
        return EKind::Relic;
    if (Sys::CachedCast<const BattleCard*>(tool) != nullptr || Sys::CachedCast<const BattleAbility*>(tool) != nullptr)
        return EKind::Card;
    return EKind::Rules;
}

} // namespace

EKind Fighter::GetKindStatic(const Tidewell::WorldObject* tool)
{
    if (tool == nullptr)
        return EKind::Rules;
    // The casts answer by the tool's class (and where its world object part lies in it) alone, and
    // every block and hit asks: each thread keeps the last kinds found, one slot per class.
    struct Memo {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        EKind kind = EKind::Rules;
    };
    // Each thread has its own array, so no lock is needed. An unused slot has a null type and
    // matches no object.
    thread_local std::array<Memo, 16> memo;
    const std::type_info* type = &typeid(*tool);
    // The cast to a void pointer gives the start of the whole object, so this is the distance from
    // there to its WorldObject part.
    const std::ptrdiff_t offset = reinterpret_cast<const unsigned char*>(tool) -
                                  static_cast<const unsigned char*>(dynamic_cast<const void*>(tool));
    // The address without its low four bits picks the slot: 0x1230 becomes 0x123, which is 291,
    // and 291 % 16 is 3. An address of 0x1330 lands on 3 as well; the comparison below then fails
    // and the slot is filled anew, so a clash costs time but does not give a wrong kind.
    Memo& slot = memo[(reinterpret_cast<std::uintptr_t>(type) >> 4) % memo.size()];
    if (slot.type != type || slot.offset != offset)
        slot = {type, offset, KindOfClass(tool)};
    return slot.kind;
}

std::shared_ptr<Resources::RarityItem> Fighter::CardData(const Tidewell::WorldObject* tool)
{
    const auto* card = Sys::CachedCast<const BattleCard*>(tool);
    return card ? card->Data() : nullptr;
}

EKind Fighter::GetKind(const WorldObjectPtr& tool) const
{
    if (tool.get() == this)
        return EKind::Self;
    return GetKindStatic(tool.get());
}

void Fighter::IsInvulnerable(bool value)
{
    // SetFlag answers false when the value stays the same, so a repeated call sends no second
    // event.
    if (!SetFlag(EFighterFlag::IsInvulnerable, value))
        return;
    auto evt = Sys::MakeShared<FighterStatusChangedEvent>(SharedFromThis());
    evt->Flag = EFighterFlag::IsInvulnerable;
    evt->ValueNew = value;
    Send(World(), std::move(evt));
}

// The largest 32-bit value stands for no side. Join sets neither flag for a side other than 0 or
// 1, so such a fighter gets this answer too.
std::uint32_t Fighter::Side() const
{
    if (HasFlag(EFighterFlag::Side0))
        return 0;
    if (HasFlag(EFighterFlag::Side1))
        return 1;
    return 4294967295u;
}

float Fighter::HealthCoeff() const { return static_cast<float>(Health()) / static_cast<float>(HealthMax()); }

std::shared_ptr<Raid::Battle> Fighter::Battle() const
{
    if (!_bcontext)
        return nullptr;
    const auto env = _bcontext->Env();
    return env ? env->FindBattleByFighter(*this) : nullptr;
}

const std::shared_ptr<Sys::IRandom>& Fighter::Random() const
{
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const std::shared_ptr<Sys::IRandom> none;
    return _bcontext ? _bcontext->Random() : none;
}

bool Fighter::SetFlag(EFighterFlag flags, bool value)
{
    // Several flags may be passed at once, and the answer is true if at least one of them changed.
    // The fighter is marked dirty on a real change alone.
    const EFighterFlag next = value ? (_flags | flags) : (_flags & ~flags);
    if (next == _flags)
        return false;
    _flags = next;
    IsDirty(true);
    return true;
}

void Fighter::Join(std::uint32_t side, std::int32_t index)
{
    if (side == 0)
        _flags |= EFighterFlag::Side0;
    else if (side == 1)
        _flags |= EFighterFlag::Side1;
    _index = index;
    IsDirty(true);
}

std::int32_t Fighter::EvalAsInt(const std::string& formula)
{
    // The context is set by a derived class, as CreatureFighter does in InitializeOwn; a formula
    // evaluated before that ends in this exception.
    if (!_context)
        throw Sys::InvalidOperationException("Missed context (formula='" + formula + "')");
    return _context->Eval(formula).Int32();
}

// ---- buffs ----

Raid::Buffs& Fighter::Buffs()
{
    if (!_buffs)
        throw Sys::InvalidOperationException("Fighter has no buffs");
    return *_buffs;
}

bool Fighter::GetBuffValue(EBuff type, std::int32_t& value) const
{
    if (_buffs)
        return _buffs->GetBuffValue(type, value);
    // A fighter without a collection reads as having value 0, so the sums in the damage and block
    // code need no special case.
    value = 0;
    return false;
}

std::int32_t Fighter::GetBuffValue(EBuff type) const
{
    std::int32_t value = 0;
    GetBuffValue(type, value);
    return value;
}

bool Fighter::GetBuff(EBuff type, std::shared_ptr<BattleBuff>& buff) const
{
    // A collection sets `buff` itself, to the buff or to none, and answers whether it found one:
    // handed on as the last thing done, the ask costs no frame of its own (every damage and card
    // test asks).
    if (_buffs)
        return _buffs->GetBuff(type, buff);
    buff.reset();
    return false;
}

bool Fighter::GetBuff(const std::shared_ptr<Resources::Buff>& data, std::shared_ptr<BattleBuff>& buff) const
{
    // Cleared first, so that without a collection the caller does not keep an earlier buff. The
    // closing test of the pointer makes true mean that there is a buff to use.
    buff.reset();
    return _buffs && _buffs->GetBuff(data, buff) && buff;
}

void Fighter::ApplyBuff(const std::shared_ptr<Common::BaseContext>& context, const std::shared_ptr<Resources::Buff>& data,
                        const WorldObjectPtr& source, const Sys::Box& valueBase, const WorldObjectPtr& tool)
{
    Buffs().Apply(SelfOwner(*this), context, data, source, valueBase, tool);
}

void Fighter::ChangeBuff(const std::shared_ptr<Resources::Buff>& data, std::int32_t value) { Buffs().Change(data, value); }
void Fighter::ChangeBuff(EBuff type, std::int32_t value) { Buffs().Change(type, value); }
void Fighter::ClearBuffs() { Buffs().Clear(); }

// ---- the damage pipeline ----

DamageResult Fighter::DealDamage(const Damage& damage, const WorldObjectPtr& attacker, const WorldObjectPtr& weapon)
{
    // A dead fighter takes nothing more: no hit is counted and no event is sent.
    if (IsDead())
        return {0, 0, 0, true, Health()};
    // Subscribers of the events below may drop the fighter from its side.
    const auto self = SelfOwner(*this);
    const Defence defence = PassDefence(damage, attacker, weapon);
    // What passed the defence is negated into a health change. A heal of 10 arrives as damage of
    // -10, skips the defence steps and ends here as +10. The last argument must be false: true
    // would send the change back into DealDamage without end.
    const std::int32_t changed =
        ChangeStatProxy(EStat::Health, Sys::WrappingNeg(defence.Passed), attacker, weapon, false);
    const std::int32_t health = Health();

    if (Tidewell::IWorld* world = Tidewell::WorldToSend<DamageAppliedEvent>(World())) {
        DamageInfo info;
        info.Victim = self;
        // Health below 1 is not yet a death: this event goes out before CheckDeath, where a
        // PreDeathEvent subscriber may still save the fighter.
        info.IsFatal = health < 1;
        info.Initial = damage.Amount;
        info.Actual = defence.Actual;
        info.Blocked = defence.Blocked;
        info.Health = health;
        Send(world, Sys::MakeShared<DamageAppliedEvent>(self, attacker, weapon, std::move(info)));
    }

    // A hit that left the health as it was, such as one stopped whole by the block, needs no death
    // check.
    if (changed != 0)
        CheckDeath(attacker, weapon);
    // The health in the result was read before CheckDeath, while IsDead() is asked after it.
    return {damage.Amount, defence.Actual, defence.Blocked, IsDead(), health};
}

// Works out how much of a hit reaches the health. The order shapes the result, since products are
// truncated on the way. Take 20 from an attack card against MysticDefence 25, Vulnerable at 1.5,
// FerociousAssault 4 and 10 block: 20 - 5 is 15, times 1.5 is 22.5 and cut to 22, plus 2 is 24; 10
// of that is blocked and 14 passes.
Fighter::Defence Fighter::PassDefence(const Damage& damage, const WorldObjectPtr& source, const WorldObjectPtr& weapon)
{
    if (damage.Amount == 0)
        return {};
    _hitsTotal = Sys::WrappingAdd(_hitsTotal, 1);
    IsDirty(true);

    std::int32_t a = damage.Amount;
    std::int32_t value = 0;
    // Each step runs only while the hit is still at least 1.
    const auto steps = [&] {
        if (GetBuffValue(EBuff::MysticDefence, value) && IsAttackCard(weapon)) {
            const float share = static_cast<float>(a) / 100.0f * static_cast<float>(value);
            a = Sys::WrappingSub(a, Truncate(share));
        }
        if (a < 1)
            return;
        if (HasBuff(EBuff::Vulnerable) && (IsAttackCard(weapon) || IsAbility(weapon)))
            a = Truncate(damage.VulnerableCoeff * static_cast<float>(a));
        if (a < 1)
            return;
        // Half the buff's value is added in whole numbers, so 5 adds 2. Unlike the two steps
        // above, this one does not ask what the weapon is.
        if (GetBuffValue(EBuff::FerociousAssault, value))
            a = Sys::WrappingAdd(a, value / 2);
        if (a < 1)
            return;
        // These limits come after the multipliers, so nothing raises the hit again, and before the
        // block, so under Intangible at most 1 is asked of it. Invulnerability is tested first and
        // wins over Intangible.
        if (a >= 2) {
            if (IsInvulnerable())
                a = 0;
            else if (HasBuff(EBuff::Intangible))
                a = 1;
        } else if (IsInvulnerable()) {
            a = 0;
        }
    };
    if (a >= 1)
        steps();

    Defence result;
    result.Actual = a;
    // A heal (a below 1) never touches the block: taking min(block, a) there would raise it.
    if (damage.UseBlock && _block_ >= 1 && a >= 1) {
        result.Blocked = std::min(_block_, a);
        ChangeStatProxy(EStat::Block, -result.Blocked, source, weapon, false);
    }
    result.Passed = Sys::WrappingSub(a, result.Blocked);
    return result;
}

std::int32_t Fighter::ChangeStat(EStat stat, std::int32_t amount, const WorldObjectPtr& source, const WorldObjectPtr& tool)
{
    const std::int32_t result = ChangeStatProxy(stat, amount, source, tool, true);
    // For health the damage path has made this check already; a fighter that died there is turned
    // away by the guards in CheckDeath, so no second DeathEvent follows.
    if (stat == EStat::Health && result != 0)
        CheckDeath(source, tool);
    return result;
}

std::int32_t Fighter::ChangeStatProxy(EStat type, std::int32_t change, const WorldObjectPtr& source,
                                      const WorldObjectPtr& weapon, bool useDealDamageForHealth)
{
    if (change == 0 || IsDormant())
        return 0;
    // A health change from ChangeStat becomes a hit here, so buffs, events and the death check
    // apply to it. The answer is then the damage let through, not the signed change: -5 with no
    // buffs at work returns 5.
    if (type == EStat::Health && useDealDamageForHealth) {
        // The damage path has sent the signed stat event of the health already.
        const DamageResult hit = DealDamage(Damage(Sys::WrappingNeg(change), false, 1.5f), source, weapon);
        return Sys::WrappingSub(hit.Actual, hit.Blocked);
    }
    const std::int32_t result = ChangeStatInternal(type, change, source, weapon);
    if (result == 0)
        return 0;
    Tidewell::IWorld* world = Tidewell::WorldToSend<StatChangedEvent>(World());
    if (world == nullptr)
        return result;
    // Built after the change, so it reports what was really applied: block of 3 with a change of
    // -5 and no weapon gives Change -3 and Value 0.
    auto evt = Sys::MakeShared<StatChangedEvent>(SharedFromThis());
    evt->Type = type;
    evt->Change = result;
    evt->Value = GetStat(type);
    evt->Source = source;
    evt->Weapon = weapon;
    Send(world, std::move(evt));
    return result;
}

std::int32_t Fighter::ChangeStatInternal(EStat type, std::int32_t change, const WorldObjectPtr& source,
                                         const WorldObjectPtr& weapon)
{
    if (change == 0 || IsDormant())
        return 0;
    // Block is the one stat stored at this level. For another stat the request is returned as it
    // came, so a derived class has to handle its own stats before it calls this.
    if (type != EStat::Block)
        return change;
    const bool selfInflicted = Sys::CachedCast<const Fighter*>(source.get()) != nullptr && weapon == source;
    // A change of 5 from a card with ShieldMastery 1 and Dexterity 2 becomes 8, and Frail then
    // cuts it to 6. Frail comes after the sums, so it takes its quarter from the bonuses too. An
    // absent buff adds 0.
    if (!selfInflicted && GetKindStatic(weapon.get()) == EKind::Card) {
        change = Sys::WrappingAdd(change, GetBuffValue(EBuff::ShieldMastery));
        change = Sys::WrappingAdd(change, GetBuffValue(EBuff::Dexterity));
        if (HasBuff(EBuff::Frail))
            change = Truncate(static_cast<float>(change) * 0.75f);
    }
    const std::int32_t old = _block_;
    StatUtils::ChangeStat(_block_, change, 0, std::numeric_limits<std::int32_t>::max());
    std::shared_ptr<BattleBuff> bastion;
    // Asked after the block has changed, because Bastion is compared with the new block. An
    // infinite Bastion is left alone.
    if (GetBuff(EBuff::Bastion, bastion) && bastion->Value() > _block_ && !bastion->IsInfinite())
        ChangeBuff(bastion->Data(), _block_);
    if (_block_ != old)
        IsDirty(true);
    return _block_ - old;
}

// Nothing happens while health remains or when the fighter is already dead or undead, so this may
// be called after several changes in a row.
void Fighter::CheckDeath(const WorldObjectPtr& source, const WorldObjectPtr& weapon)
{
    if (Health() > 0 || IsDead() || IsUndead())
        return;
    const auto attacker = Sys::CachedPointerCast<Fighter>(source);
    // A fighter given as both source and weapon means Self; CheckDeath without arguments and
    // Suicide without a tool reach it that way.
    const EKind kind = attacker && weapon == source ? EKind::Self : GetKindStatic(weapon.get());
    const auto self = SelfOwner(*this);

    auto pre = Sys::MakeShared<PreDeathEvent>(self);
    pre->Kind = kind;
    Send(World(), pre);
    // Subscribers to PreDeathEvent can restore health, so it is read again. A fighter saved this
    // way goes on without OnDeath or DeathEvent.
    if (Health() >= 1)
        return;

    // OnDeath may end the turn, and its EndTurnEvent then goes out before the death kind is stored
    // and before DeathEvent.
    OnDeath();
    _deathKind = kind;
    IsDirty(true);
    auto evt = Sys::MakeShared<DeathEvent>(self);
    evt->Attacker = attacker;
    evt->Weapon = weapon;
    Send(World(), std::move(evt));
}

void Fighter::CheckDeath()
{
    const auto self = SharedFromThis();
    CheckDeath(self, self);
}

void Fighter::Suicide(const WorldObjectPtr& tool)
{
    const auto self = SharedFromThis();
    // Takes all the health through the ordinary damage path, so defence buffs and PreDeathEvent
    // count here as for another hit.
    ChangeStat(EStat::Health, Sys::WrappingNeg(Health()), self, tool ? tool : self);
}

// ---- turns, death, leave ----

void Fighter::OnPreStartTurn()
{
    // Bastion tells how much block survives into the new turn: 12 block with Bastion 5 loses 7,
    // and with Bastion 20 loses nothing. The subtraction is done in 64 bits so it cannot overflow.
    // The null weapon counts as Rules, which keeps the card bonuses for block out of this change.
    const std::int64_t kept = GetBuffValue(EBuff::Bastion);
    const auto remove = static_cast<std::int32_t>(std::clamp<std::int64_t>(_block_ - kept, 0, _block_));
    if (remove > 0)
        ChangeStatProxy(EStat::Block, -remove, nullptr, nullptr, false);
    _flags &= ~EFighterFlag::TurnEnded;
    _turn = Sys::WrappingAdd(_turn, 1);
    IsDirty(true);
}

void Fighter::OnStartTurn() { Buffs().CheckBuffs(); }

void Fighter::EndTurn()
{
    // Set before the event, so that if a subscriber kills the fighter, OnDeath finds the turn
    // ended and does not end it twice.
    SetFlag(EFighterFlag::TurnEnded, true);
    auto evt = Sys::MakeShared<EndTurnEvent>(SharedFromThis());
    evt->Health = Health();
    evt->Block = _block_;
    evt->Battle = Battle();
    Send(World(), evt);
    Buffs().CheckBuffs();
}

void Fighter::OnDeath()
{
    if (!IsTurnEnded())
        EndTurn();
}

void Fighter::Leave(Resources::ELeaveKind leaveKind, EKind reason)
{
    if (IsLeaved())
        return;
    // Both flags are set before LeaveEvent, so a second Leave from a subscriber returns at the
    // top. The buffs are cleared last and can still be read while the event is handled. No
    // EndTurnEvent is sent on this path.
    SetFlag(EFighterFlag::IsLeaved | EFighterFlag::TurnEnded, true);
    auto evt = Sys::MakeShared<LeaveEvent>(SharedFromThis());
    evt->LeaveKind = leaveKind;
    evt->Reason = reason;
    Send(World(), evt);
    ClearBuffs();
}

// Undoes the death and ignores the coefficient, since no health is held here; a derived class
// restores it when true comes back, as CreatureFighter does.
bool Fighter::Resurrect(float, EResurrect, const WorldObjectPtr& tool)
{
    if (!IsDead())
        return false;
    _deathKind = EKind::None;
    IsDirty(true);
    auto evt = Sys::MakeShared<ResurrectEvent>(SharedFromThis());
    evt->Tool = tool;
    Send(World(), std::move(evt));
    return true;
}

void Fighter::OnBeforeStep() { Buffs().RefreshCrc(); }

std::int32_t Fighter::GetStat(EStat type) const
{
    if (type == EStat::Block)
        return _block_;
    // A stat that no derived class has answered ends here.
    throw Sys::InvalidOperationException(Sys::EnumToString(type));
}

// Names match by exact case, so Index needs its capital. A buff the fighter lacks reads as 0, and
// unknown names go on to WorldVariableHost.
bool Fighter::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    const auto integer = [&value](std::int32_t v) {
        value = Sys::Box::From(v);
        return true;
    };
    if (name == "health")
        return integer(Health());
    if (name == "health_max")
        return integer(HealthMax());
    if (name == "energy")
        return integer(Energy());
    if (name == "potions_max")
        return integer(PotionsMax());
    if (name == "block")
        return integer(_block_);
    if (name == "hits")
        return integer(_hitsTotal);
    if (name == "turn")
        return integer(_turn);
    if (name == "Index")
        return integer(_index);
    if (name == "strength")
        return integer(GetBuffValue(EBuff::Strength));
    if (name == "dexterity")
        return integer(GetBuffValue(EBuff::Dexterity));
    if (name == "weak")
        return integer(GetBuffValue(EBuff::Weak));
    if (name == "vulnerable")
        return integer(GetBuffValue(EBuff::Vulnerable));
    return WorldVariableHost::GetEmbeddedVariable(name, value);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::Fighter, "Vorlenmark.Raid.Fighter")
{
    using Raid::Fighter;
    t.Module("Raid.Logic").Abstract().Base<Common::WorldVariableHost>().Implements<Raid::IOwner>();
    // The sides hold their fighters through this base: the walk of stored fields meets the
    // fighters' own tables here, before a command's or event's public fields could.
    t.RegisterImplicitTypes<Raid::PlayerFighter, Raid::CreatureFighter>();
    // The battle context is not among the stored fields: Initialize has to be given it again, and
    // passes it on to the stored buffs.
    t.Field("_block_", &Fighter::_block_).NonPublic().SerializeField();
    t.Field("_flags", &Fighter::_flags).NonPublic().SerializeField();
    t.Field("_buffs", &Fighter::_buffs).NonPublic().SerializeField();
    t.Field("_hitsTotal", &Fighter::_hitsTotal).NonPublic().SerializeField();
    t.Field("_index", &Fighter::_index).NonPublic().SerializeField();
    t.Field("_turn", &Fighter::_turn).NonPublic().SerializeField();
    t.Field("_owner", &Fighter::_owner).NonPublic().SerializeField();
    t.Field("_deathKind", &Fighter::_deathKind).NonPublic().SerializeField();
}
