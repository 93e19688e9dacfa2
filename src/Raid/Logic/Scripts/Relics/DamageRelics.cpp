/*
 * Turns battle events into relic effects and registers the relic types for serialization. Most
 * relics subscribe in MakeBattleSubscriptions through Listen; the handler filters the event by
 * weapon, side or amount, evaluates the relic's string fields with EvalInt at that moment, and
 * acts through Ctx(). Effects carry Tool(self), and a handler that could hear its own effect has a
 * filter that ends the chain. State that must last from one event to the next lives in Counter or
 * in variables on the relic, not in members of these classes. VoodooDoll has no subscription and
 * works by changing incoming damage in place.
 */
#include "Raid/Logic/Scripts/Relics/DamageRelics.h"

#include <algorithm>
#include <vector>

#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Relics/RelicHelpers.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Relics {

using namespace Detail;
using Resources::EStat;

namespace {

// False for anything that is not a card, such as an ability, a buff or a relic, and for a card
// without data.
bool IsAttackCard(const WorldObjectPtr& object)
{
    const auto card = Sys::CachedPointerCast<BattleCard>(object);
    const auto data = card ? card->Data() : nullptr;
    return data && data->Type == Resources::ECardType::Attack;
}

// Accepts a card of whatever type, and unlike IsAttackCard does not need its data.
bool IsCard(const WorldObjectPtr& object) { return Sys::CachedPointerCast<BattleCard>(object) != nullptr; }

// A fighter on another side than the owner's fighter; false without either.
bool IsOtherSide(const WorldObjectPtr& object, const FighterPtr& fighter)
{
    const auto other = Sys::CachedPointerCast<Fighter>(object);
    return other && fighter && other->Side() != fighter->Side();
}

// The part of a hit that got past block: Actual still includes the blocked share, so 10 actual
// with 4 blocked gives 6. A heal travels as negative damage and gives a negative result, which
// HealingProficiency relies on. The subtraction is done unsigned because signed overflow would be
// undefined.
std::int32_t Passed(const DamageAppliedEvent& evt)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(evt.Damage.Actual) -
                                     static_cast<std::uint32_t>(evt.Damage.Blocked));
}

// A number from 0 to 99 from the raid's generator.
std::int32_t Roll100(const RelicScript& script) { return script.Ctx().Random()->Next(100); }

// The subscription keeps a reference to the script, so the script must outlive it. The handler
// gets the script as an argument and therefore needs no captures of its own. A null target leaves
// the events unfiltered; relics that pass a fighter hear only what concerns that fighter.
template <class TEvent, class TScript, class THandler>
void Listen(TScript& script, THandler handler, const WorldObjectPtr& target = nullptr)
{
    script.Ctx().template Subscribe<TEvent>(
        [&script, handler](const std::shared_ptr<TEvent>& evt) { handler(script, *evt); }, target);
}

// The amount is a field's text and is evaluated at each call, so one relic can draw different
// numbers of cards during a battle.
void Draw(const RelicScript& script, const FighterPtr& fighter, const std::string& amount)
{
    script.Ctx().DrawCards(fighter, EvalInt(script, amount), true, Resources::ECardType::None, nullptr, false, false);
}

} // namespace

void BackFire::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<DamageAppliedEvent>(*this, [](BackFire& self, const DamageAppliedEvent& evt) {
        const FighterPtr fighter = self.Ctx().Fighter();
        // The relic's own damage lands on the fighter, so leaving out hits on the fighter also
        // stops the relic from answering itself. Neither the attacker nor the amount is tested: an
        // attack card of either side counts, even when its hit was fully blocked.
        if (evt.Target == fighter || !IsAttackCard(evt.Weapon))
            return;
        self.Ctx().DealDamage(fighter, fighter, EvalInt(self, self.Damage), Tool(self), EDamageModifier::None);
    });
}

void BlackMirror::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<BuffToggledEvent>(*this, [](BlackMirror& self, const BuffToggledEvent& evt) {
        IRelicContext& ctx = self.Ctx();
        const FighterPtr fighter = ctx.Fighter();
        const auto data = evt.Buff ? evt.Buff->Data() : nullptr;
        // The copy lands on the fighter, which is never on another side than itself, so the toggle
        // it raises ends here and cannot start a chain. IsOtherSide is also false without a
        // fighter, which makes the fighter usable below.
        if (!IsOtherSide(evt.Target, fighter) ||
            (evt.Action != EBuffAction::Applied && evt.Action != EBuffAction::Stacked) || data == nullptr ||
            data->Kind != Resources::EBuffKind::Debuff)
            return;
        // A chance of 30 lets rolls 0 to 29 through. The chance is tested before the roll, so a
        // relic with a chance below 1 takes no number from the shared generator.
        const std::int32_t chance = EvalInt(self, self.ProbabilityPercent);
        if (chance < 1 || Platform::MathUtils::RandomExtensions::Range(*ctx.Random(), 0, 100) >= chance)
            return;
        // The value is read from the buff, not from the event, for a stacked buff as well as for a
        // new one.
        ctx.ApplyBuff(fighter, fighter, data, evt.Buff->Value(), Tool(self));
    });
}

using Fighters = Sys::Array<FighterPtr>;

void PoisonAttack::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    // Starts the battle with an empty list, so creatures recorded in an earlier battle can give
    // the buff again.
    if (const auto relic = Ctx().Relic())
        relic->Set(MonstersVar, Sys::Box::From(Fighters()));
    // Turns is evaluated once here and stays fixed on the fighter under TurnsVar, unlike
    // Probability and BuffValue, which are evaluated at each hit.
    if (const FighterPtr fighter = Ctx().Fighter())
        fighter->Set(TurnsVar, Sys::Box::From(EvalInt(*this, Turns)));
}

void PoisonAttack::MakeBattleSubscriptions()
{
    BuffRelic::MakeBattleSubscriptions();
    Listen<DamageAppliedEvent>(*this, [](PoisonAttack& self, const DamageAppliedEvent& evt) { self.OnDamage(evt); });
}

// Runs from the cheap tests to the costly ones: the hit must come from another creature's ability
// and land on the fighter, the creature must not be on the relic's list, and only then is the roll
// made. The list is read from the relic and written back as a whole.
void PoisonAttack::OnDamage(const DamageAppliedEvent& evt)
{
    IRelicContext& ctx = Ctx();
    const FighterPtr fighter = ctx.Fighter();
    const auto creature = Sys::CachedPointerCast<CreatureFighter>(evt.Attacker);
    const auto relic = ctx.Relic();
    if (fighter == nullptr || relic == nullptr || evt.Target != fighter || creature == nullptr ||
        creature == fighter || Sys::CachedPointerCast<BattleAbility>(evt.Weapon) == nullptr)
        return;
    // If the variable is missing or holds another type, the list stays empty and no creature
    // counts as recorded.
    Sys::Box stored;
    Fighters monsters;
    if (relic->Get(MonstersVar, stored))
        if (const auto* list = stored.TryGet<Fighters>())
            monsters = *list;
    for (const auto& monster : monsters)
        if (monster == creature)
            return;
    // Only a successful roll goes on to record the creature, so one that fails here is rolled for
    // again at its next ability hit. Probability 100 always succeeds, as the roll is at most 99,
    // and 0 never does.
    if (Roll100(*this) >= EvalInt(*this, Probability))
        return;
    // The fighter receives the buff, and the creature that hit it is passed as the source.
    ctx.ApplyBuff(fighter, creature, Buff, EvalInt(*this, BuffValue), Tool(*this));
    // The array is created at its final length: with two creatures recorded it gets three slots,
    // the old ones go to 0 and 1, and the new one to 2.
    Fighters grown(monsters.size() + 1);
    for (std::size_t i = 0; i < monsters.size(); ++i)
        grown[i] = monsters[i];
    grown[monsters.size()] = creature;
    relic->Set(MonstersVar, Sys::Box::From(std::move(grown)));
}

void Strain::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<StatChangedEvent>(
        *this,
        [](Strain& self, const StatChangedEvent& evt) {
            const FighterPtr fighter = self.Ctx().Fighter();
            // Block that the fighter gets from a relic or an ability does not count, since the
            // weapon must be a card, and neither does block that another fighter's card gives it.
            if (evt.Type != EStat::Block || fighter == nullptr || evt.Source != fighter || !IsCard(evt.Weapon))
                return;
            self.Ctx().DealDamage(fighter, fighter, EvalInt(self, self.Damage), Tool(self),
                                  EDamageModifier::Piercing);
        },
        _fighter);
}

void EmberCore::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<BuffToggledEvent>(*this, [](EmberCore& self, const BuffToggledEvent& evt) { self.OnToggled(evt); });
    Listen<DamageAppliedEvent>(*this, [](EmberCore& self, const DamageAppliedEvent& evt) { self.OnDamage(evt); });
}

void EmberCore::OnToggled(const BuffToggledEvent& evt)
{
    // Its own bonus sigil must not earn another bonus.
    const auto relic = Ctx().Relic();
    // Relics are matched by their data rather than by identity, so the bonus of a second relic
    // with the same data is passed over too.
    if (const auto tool = Sys::CachedPointerCast<Raid::Relic>(evt.Tool); tool && relic && tool->Data() == relic->Data())
        return;
    const auto target = Sys::CachedPointerCast<Fighter>(evt.Target);
    // Only a fresh application earns the bonus; a sigil stacked onto an existing one does not.
    // Without BurningSigilData the relic does nothing, and the null test also keeps a buff that
    // has no data from matching it.
    if (BurningSigilData == nullptr || evt.Buff == nullptr || evt.Buff->Data() != BurningSigilData ||
        evt.Action != EBuffAction::Applied || target == nullptr)
        return;
    Activate(*this, nullptr);
    Ctx().ApplyBuff(target, Ctx().Fighter(), BurningSigilData, EvalInt(*this, BurningSigilBonus), Tool(*this));
}

// Repeats a hit whose weapon is the sigil buff itself. The repeat carries the relic's tool as its
// weapon instead of the buff, so it fails the test below and is not repeated in turn.
void EmberCore::OnDamage(const DamageAppliedEvent& evt)
{
    const auto buff = Sys::CachedPointerCast<BattleBuff>(evt.Weapon);
    if (BurningSigilData == nullptr || buff == nullptr || buff->Data() != BurningSigilData)
        return;
    Activate(*this, nullptr);
    buff->Activate(evt.Target);
    // The whole hit is repeated, including the part that was blocked: with 8 actual and 3 blocked
    // the second hit is for 8, not 5.
    Ctx().DealDamage(evt.Target, Ctx().Fighter(), evt.Damage.Actual, Tool(*this), EDamageModifier::None);
}

void Needle::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<BuffToggledEvent>(*this, [](Needle& self, const BuffToggledEvent& evt) {
        IRelicContext& ctx = self.Ctx();
        const FighterPtr fighter = ctx.Fighter();
        // The Vulnerable type is found only on a BaseBuff, so a toggle of another kind of buff, or
        // one without a buff, ends at the null test.
        const auto base = Sys::CachedPointerCast<Resources::BaseBuff>(evt.Buff ? evt.Buff->Data() : nullptr);
        const auto target = Sys::CachedPointerCast<Fighter>(evt.Target);
        // The source is resolved to its caster first, so it does not have to be the fighter object
        // itself.
        if (fighter == nullptr || base == nullptr || base->Type != Resources::EBuff::Vulnerable ||
            IScriptContext::GetCaster(evt.Source) != fighter || target == nullptr)
            return;
        // The relic serves as both source and tool for the two buffs, where the fighter is the
        // usual source in the other relics.
        const WorldObjectPtr relic = Tool(self);
        ctx.ApplyBaseBuff(target, relic, self.Debuff, EvalInt(self, self.DebuffValue), relic);
        ctx.ApplyBaseBuff(fighter, relic, self.Buff, EvalInt(self, self.BuffValue), relic);
    });
}

void VoodooDoll::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // Fills the counter anew at each battle start, so what was left of an earlier battle's amount
    // is neither kept nor added.
    Counter(*this, EvalInt(*this, Amount));
}

// Lowers the amount in place through the reference, so the caller goes on with what the relic did
// not take. With 5 left, a hit of 8 becomes 3 and empties the counter; with 5 left, a hit of 3
// becomes 0 and leaves 2.
void VoodooDoll::ModifyIncomeDamage(const WorldObjectPtr&, Raid::Damage& damage, const FighterPtr& attacker,
                                    EDamageModifier)
{
    const std::int32_t left = Counter(*this);
    // An amount below 1 must not get through: a negative one would win the std::min below and make
    // the counter grow. Damage without an attacker, or from the owner's side, is not absorbed.
    if (left < 1 || damage.Amount < 1 || !IsOtherSide(attacker, Ctx().Fighter()))
        return;
    const std::int32_t absorbed = std::min(damage.Amount, left);
    damage.Amount -= absorbed;
    Counter(*this, left - absorbed);
    Activate(*this, nullptr);
}

void Whetstone::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<DamageAppliedEvent>(*this, [](Whetstone& self, const DamageAppliedEvent& evt) {
        // A hit with no actual damage does not use up the relic, but a fully blocked one does,
        // because Actual includes the blocked part: 6 actual with 6 blocked still triggers it.
        if (Counter(self) != 0 || !IsAttackCard(evt.Weapon) || evt.Damage.Actual <= 0)
            return;
        Activate(self, nullptr);
        // The counter is raised before the damage is dealt, so an event raised by the extra hit
        // already finds the relic spent.
        Counter(self, Counter(self) + 1);
        self.Ctx().DealDamage(evt.Damage.Victim, self.Ctx().Fighter(), EvalInt(self, self.Damage), Tool(self),
                              EDamageModifier::Standard);
    });
}

// Arms the relic again for the next battle; left at 1, the counter would keep it from triggering
// there.
void Whetstone::OnFinishBattle() { Counter(*this, 0); }

void WoodenBird::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<DamageAppliedEvent>(
        *this,
        [](WoodenBird& self, const DamageAppliedEvent& evt) {
            const FighterPtr fighter = self.Ctx().Fighter();
            // A hit of 10 with 10 blocked draws nothing, and one with 9 blocked draws the full
            // DrawAmount, as the number of cards does not depend on the damage. The attacker is
            // not tested, so damage from the owner's own side counts too.
            if (fighter == nullptr || evt.Target != fighter || Passed(evt) <= 0)
                return;
            Draw(self, fighter, self.DrawAmount);
            Activate(self, fighter);
        },
        _fighter);
}

void Viola::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<StatChangedEvent>(
        *this,
        [](Viola& self, const StatChangedEvent& evt) {
            const FighterPtr fighter = self.Ctx().Fighter();
            // The bonus is itself a health gain of this fighter, so without the weapon test it
            // would earn a bonus on the bonus.
            if (evt.Type != EStat::Health || evt.Weapon == Tool(self) || evt.Change <= 0)
                return;
            const std::int32_t share = EvalInt(self, self.Value);
            if (share < 1)
                return;
            // The product is formed in float, where large values cannot overflow an integer, and
            // the cast then drops the fraction: 25 percent of a gain of 10 is 2.5 and gives 2,
            // while 25 percent of 3 is 0.75 and gives 0.
            const float bonus = static_cast<float>(share) * static_cast<float>(evt.Change) / 100.0f;
            self.Ctx().ChangeStat(fighter, EStat::Health, static_cast<std::int32_t>(bonus), fighter, Tool(self));
        },
        Ctx().Fighter());
}

void CunningEvasion::MakeBattleSubscriptions()
{
    StartRelic::MakeBattleSubscriptions();
    Listen<StatChangedEvent>(*this, [](CunningEvasion& self, const StatChangedEvent& evt) {
        const FighterPtr fighter = self.Ctx().Fighter();
        const auto target = Sys::CachedPointerCast<Fighter>(evt.Target);
        // The bonus block arrives with the relic's tool as its weapon, not a card, so it cannot
        // earn another bonus.
        if (evt.Type != EStat::Block || !IsCard(evt.Weapon) || evt.Change < 1 || fighter == nullptr ||
            target == nullptr || evt.Side() != fighter->Side())
            return;
        // The bonus goes to the fighter that got the block, which may be an ally, while the
        // owner's fighter is named as the source.
        if (Roll100(self) < EvalInt(self, self.Probability))
            self.Ctx().ChangeStat(target, EStat::Block, EvalInt(self, self.Bonus), fighter, Tool(self));
    });
}

void HealingProficiency::MakeBattleSubscriptions()
{
    StartRelic::MakeBattleSubscriptions();
    Listen<DamageAppliedEvent>(*this, [](HealingProficiency& self, const DamageAppliedEvent& evt) {
        const FighterPtr fighter = self.Ctx().Fighter();
        // A heal is a DamageAppliedEvent whose passed amount is negative, so damage and zero
        // amounts stop here. IsOtherSide is false for a missing or non-fighter object, so one such
        // party is enough to let the heal through. The weapon test leaves out heals made by this
        // relic.
        if (evt.Weapon == Tool(self) || (IsOtherSide(evt.Target, fighter) && IsOtherSide(evt.Attacker, fighter)) ||
            Passed(evt) >= 0)
            return;
        const std::int32_t amount = EvalInt(self, self.Amount);
        // The target can be a Player instead of a Fighter; each needs its own cast, and the healed
        // one is also named as the source.
        if (const auto target = Sys::CachedPointerCast<Fighter>(evt.Target))
            self.Ctx().ChangeStat(target, EStat::Health, amount, target, Tool(self));
        else if (const auto player = Sys::CachedPointerCast<Player>(evt.Target))
            self.Ctx().ChangeStat(player, EStat::Health, amount, player, Tool(self));
    });
}

void ShieldedRetribution::MakeBattleSubscriptions()
{
    StartRelic::MakeBattleSubscriptions();
    Listen<DamageAppliedEvent>(*this, [](ShieldedRetribution& self, const DamageAppliedEvent& evt) {
        const FighterPtr fighter = self.Ctx().Fighter();
        // One point of block is enough, and the damage returned is not scaled by the amount
        // blocked. Leaving out the fighter as attacker ends chains: if an ally's hit is answered
        // and the ally blocks the answer, that event names the fighter as attacker and stops here.
        if (evt.Damage.Blocked < 1 || fighter == nullptr || evt.Side() != fighter->Side() || evt.Attacker == nullptr ||
            evt.Attacker == fighter)
            return;
        self.Ctx().DealDamage(evt.Attacker, fighter, EvalInt(self, self.Amount), Tool(self), EDamageModifier::Standard);
    });
}

void VampiricStrikes::MakeBattleSubscriptions()
{
    StartRelic::MakeBattleSubscriptions();
    Listen<DamageAppliedEvent>(*this, [](VampiricStrikes& self, const DamageAppliedEvent& evt) {
        const FighterPtr fighter = self.Ctx().Fighter();
        // The weapon is not tested, so damage that other relics deal in the fighter's name heals
        // too. The health test keeps a fighter that is already down from being raised by the heal.
        if (fighter == nullptr || evt.Attacker != fighter || evt.Target == fighter || Passed(evt) <= 0 ||
            fighter->Health() <= 0)
            return;
        // A fixed amount for each hit, whatever damage passed the block.
        self.Ctx().ChangeStat(fighter, EStat::Health, EvalInt(self, self.Amount), fighter, Tool(self));
    });
}

void Mushroom::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<DeathEvent>(*this, [](Mushroom& self, const DeathEvent& evt) {
        const FighterPtr fighter = self.Ctx().Fighter();
        // Deaths on the owner's side, the fighter's own included, give nothing. The test also
        // fails without a fighter, so the calls below have one.
        if (!IsOtherSide(evt.Target, fighter))
            return;
        self.Ctx().ChangeStat(fighter, EStat::Mana, EvalInt(self, self.Energy), fighter, Tool(self));
        Draw(self, fighter, self.DrawAmount);
    });
}

void PhoenixPendant::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<BattleStatusChangedEvent>(*this, [](PhoenixPendant& self, const BattleStatusChangedEvent& evt) {
        // Acts on the change to Stopping, while the battle and its sides can still be reached
        // through the context.
        if (evt.To == EBattleStatus::Stopping)
            self.OnStopping();
    });
}

void PhoenixPendant::OnStopping()
{
    IRelicContext& ctx = Ctx();
    const auto player = ctx.Player();
    const auto battle = ctx.Battle();
    if (player == nullptr || battle == nullptr)
        return;
    const std::uint32_t team = player->Team();
    // Team 0 maps to Side0 and team 1 to Side1; a player of another team has no side here and
    // keeps the relic.
    const auto side = team == 0 ? battle->Side0() : team == 1 ? battle->Side1() : nullptr;
    if (side == nullptr)
        return;
    // Newbies are kept apart from the members, so both lists are joined to reach the whole side.
    // Working on a copy keeps the loop valid if reviving or healing changes the side's own lists.
    std::vector<FighterPtr> members(side->Members().begin(), side->Members().end());
    members.insert(members.end(), side->Newbies().begin(), side->Newbies().end());
    // With nobody dead the relic is neither used nor lost, even if someone's health is low.
    if (std::none_of(members.begin(), members.end(), [](const FighterPtr& member) { return member && member->IsDead(); }))
        return;
    const WorldObjectPtr relic = Tool(*this);
    bool used = false;
    for (const auto& member : members) {
        if (member == nullptr)
            continue;
        const float share = static_cast<float>(EvalInt(*this, PercentOfHP)) / 100.0f;
        if (member->IsDead()) {
            member->Resurrect(share, EResurrect::Forced, relic);
            used = true;
            continue;
        }
        // Tops up to the share instead of adding it. With 50 percent and a maximum of 81 the mark
        // is 40 after the cut: a member at 25 gains 15, and one at 40 or more gains nothing.
        const auto health = static_cast<std::int32_t>(share * static_cast<float>(member->HealthMax()));
        if (health >= 1 && member->Health() < health) {
            ctx.ChangeStat(member, EStat::Health, health - member->Health(), ctx.Fighter(), relic);
            used = true;
        }
    }
    // The relic is removed only after the loop, which still evaluates PercentOfHP and passes the
    // relic as the tool.
    if (used)
        if (const auto own = ctx.Relic())
            player->RemoveRelic(own);
}

namespace {

// The name on the relic of a "relic." path.
std::string_view OnRelic(std::string_view path) { return path.substr(std::string_view("relic.").size()); }

} // namespace

// The context takes the whole path "relic.pet_body", while the relic itself knows the variable as
// "pet_body"; OnRelic cuts off the first six characters without checking what they are. Returns
// null before the pet is stored and again after OnEndBattle.
FighterPtr SpawnPet::PetBody() const
{
    // Read without storing a default: no pet leaves no variable behind.
    Sys::Box value;
    const auto relic = Ctx().Relic();
    if (relic == nullptr || !relic->Get(OnRelic(PetVar), value))
        return nullptr;
    // The stored pointer is a CreatureFighter and is read back here as its base, Fighter.
    return value.TryGetShared<Fighter>();
}

// Builds the pet from the health saved by the last battle, or rolls a new one if none was saved,
// then stores it for PetBody and puts it on the fighter's side. Without a fighter, a world or a
// Pet nothing is created, and the saved values stay as they are.
void SpawnPet::OnStartBattle()
{
    RelicScript::OnStartBattle();
    IRelicContext& ctx = Ctx();
    const FighterPtr fighter = ctx.Fighter();
    Tidewell::IWorld* world = ctx.World();
    if (fighter == nullptr || world == nullptr || Pet == nullptr)
        return;
    Resources::CreatureInfo info;
    info.Data = Pet;
    info.Upgrade = PetUpgrade;
    // NoPet is the lowest 32-bit integer, so it cannot be confused with a real health value; a
    // stored 0 counts as a pet that already exists.
    const Sys::Box stored = ctx.Get(HealthVar, Sys::Box::From(NoPet));
    const auto* health = stored.TryGet<std::int32_t>();
    std::shared_ptr<CreatureFighter> pet;
    if (health == nullptr || *health == NoPet) {
        // Health comes from the creature's range and the generator only this first time. Both
        // values are saved at once, so later battles take the other branch.
        pet = Tidewell::MakeObject<CreatureFighter>(*world, info, ctx.BattleEnv(), Pet->HealthMin, Pet->HealthMax,
                                                    ctx.Random());
        ctx.Set(HealthVar, Sys::Box::From(pet->Health()));
        ctx.Set(HealthMaxVar, Sys::Box::From(pet->HealthMax()));
    } else {
        // A missing or mistyped maximum falls back to the saved health. Health is capped by the
        // maximum: 12 with a maximum of 30 stays 12, and 35 becomes 30.
        const Sys::Box max = ctx.Get(HealthMaxVar, Sys::Box::From(*health));
        const std::int32_t healthMax = max.TryGet<std::int32_t>() ? max.Get<std::int32_t>() : *health;
        pet = Tidewell::MakeObject<CreatureFighter>(*world, info, ctx.BattleEnv(), std::min(*health, healthMax),
                                                    healthMax);
    }
    // Stored before the pet joins, so PetBody already finds it for whatever AddFighter sets off.
    ctx.Set(PetVar, Sys::Box::From(pet));
    ctx.AddFighter(fighter->Side(), pet);
}

void SpawnPet::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    // Only the value 1 links the two lives; with another value neither event is heard.
    if (KillMaster != 1)
        return;
    // The pet is looked up when the event arrives, so it need not exist yet when the subscription
    // is made.
    Listen<DeathEvent>(*this, [](SpawnPet& self, const DeathEvent& evt) {
        const FighterPtr pet = self.PetBody();
        const FighterPtr fighter = self.Ctx().Fighter();
        if (pet != nullptr && evt.Target == pet && fighter != nullptr)
            fighter->Suicide(Tool(self));
    });
    // Works in one direction only: reviving the pet does not revive the owner. A living pet is
    // left alone, and a dead one returns with a share of 1.0, under the same tool that revived the
    // owner.
    Listen<ResurrectEvent>(*this, [](SpawnPet& self, const ResurrectEvent& evt) {
        const FighterPtr pet = self.PetBody();
        if (pet != nullptr && evt.Target == self.Ctx().Fighter() && pet->IsDead())
            pet->Resurrect(1.0f, EResurrect::Forced, evt.Tool);
    });
}

// Saves the pet's health for the next OnStartBattle, then removes the pointer so the relic does
// not hold on to this battle's fighter. If no pet was created, the earlier saved values remain.
void SpawnPet::OnEndBattle()
{
    if (const FighterPtr pet = PetBody()) {
        Ctx().Set(HealthVar, Sys::Box::From(pet->Health()));
        Ctx().Set(HealthMaxVar, Sys::Box::From(pet->HealthMax()));
        if (const auto relic = Ctx().Relic())
            relic->Remove(OnRelic(PetVar));
    }
    RelicScript::OnEndBattle();
}

void SteelTiger::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // The fighter may enter the battle already below the limit, and no health change would
    // announce that.
    Check();
}

void SteelTiger::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Listen<StatChangedEvent>(
        *this,
        [](SteelTiger& self, const StatChangedEvent& evt) {
            if (evt.Type == EStat::Health)
                self.Check();
        },
        _fighter);
}

// Compares the health with the limit and acts only when the counter shows the opposite state, so
// repeated health changes on the same side of the limit do not stack the bonus. Crossing back
// above it applies the negative strength, which takes the bonus away.
void SteelTiger::Check()
{
    const FighterPtr fighter = _fighter;
    // A fighter without a maximum has no share of it to compare.
    if (fighter == nullptr || fighter->HealthMax() <= 0)
        return;
    const float percent = static_cast<float>(fighter->Health()) / static_cast<float>(fighter->HealthMax()) * 100.0f;
    // The cast drops the fraction, so the limit reaches almost one percent further: with Limit 50,
    // a health of 31 out of 61 is 50.8 percent, counts as 50 and is low.
    const bool low = static_cast<std::int32_t>(percent) <= EvalInt(*this, Limit);
    if (Counter(*this) != (low ? 0 : 1))
        return;
    const std::int32_t strength = low ? EvalInt(*this, Strength) : -EvalInt(*this, Strength);
    // With no strength to give, the counter stays unchanged and the relic does not show as
    // activated.
    if (strength == 0)
        return;
    Ctx().ApplyBaseBuff(fighter, fighter, Resources::EBuff::Strength, strength, Tool(*this));
    Counter(*this, strength > 0 ? 1 : 0);
    Activate(*this, fighter);
}

// The next battle's first Check must see the bonus as off, or a fighter that starts low would get
// none.
void SteelTiger::OnFinishBattle() { Counter(*this, 0); }

} // namespace Raid::Scripts::Relics

using namespace Raid::Scripts::Relics;

// Name must be the bare class name: it forms the registered type name and selects the matching
// Describe function, which has to be declared before the macro is used. Renaming a class therefore
// also changes the name it is registered under.
#define RELIC_SCRIPT(Name, BaseClass)                                                                                  \
    SYS_DEFINE_TYPE(Raid::Scripts::Relics::Name, "Vorlenmark.Raid.Scripts.Relics." #Name)                              \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        Describe##Name(t);                                                                                             \
    }
// Registers the member under its own spelling, so renaming a member changes its serialized name.
// Expects a builder called t in scope.
#define RELIC_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()

namespace {

void DescribeBackFire(Sys::TypeBuilder<BackFire>& t) { RELIC_FIELD(BackFire, Damage); }
void DescribeBlackMirror(Sys::TypeBuilder<BlackMirror>& t) { RELIC_FIELD(BlackMirror, ProbabilityPercent); }
// Buff and BuffValue are inherited from BuffRelic and are not members declared by this class, so
// only its own two fields are listed.
void DescribePoisonAttack(Sys::TypeBuilder<PoisonAttack>& t)
{
    RELIC_FIELD(PoisonAttack, Probability);
    RELIC_FIELD(PoisonAttack, Turns);
}
void DescribeStrain(Sys::TypeBuilder<Strain>& t) { RELIC_FIELD(Strain, Damage); }
void DescribeEmberCore(Sys::TypeBuilder<EmberCore>& t)
{
    RELIC_FIELD(EmberCore, BurningSigilData);
    RELIC_FIELD(EmberCore, BurningSigilBonus);
}
void DescribeNeedle(Sys::TypeBuilder<Needle>& t)
{
    RELIC_FIELD(Needle, Debuff);
    RELIC_FIELD(Needle, DebuffValue);
    RELIC_FIELD(Needle, Buff);
    RELIC_FIELD(Needle, BuffValue);
}
void DescribeVoodooDoll(Sys::TypeBuilder<VoodooDoll>& t) { RELIC_FIELD(VoodooDoll, Amount); }
void DescribeWhetstone(Sys::TypeBuilder<Whetstone>& t) { RELIC_FIELD(Whetstone, Damage); }
void DescribeWoodenBird(Sys::TypeBuilder<WoodenBird>& t) { RELIC_FIELD(WoodenBird, DrawAmount); }
void DescribeViola(Sys::TypeBuilder<Viola>& t) { RELIC_FIELD(Viola, Value); }
void DescribeCunningEvasion(Sys::TypeBuilder<CunningEvasion>& t)
{
    RELIC_FIELD(CunningEvasion, Probability);
    RELIC_FIELD(CunningEvasion, Bonus);
}
void DescribeHealingProficiency(Sys::TypeBuilder<HealingProficiency>& t) { RELIC_FIELD(HealingProficiency, Amount); }
void DescribeShieldedRetribution(Sys::TypeBuilder<ShieldedRetribution>& t)
{
    RELIC_FIELD(ShieldedRetribution, Amount);
}
void DescribeVampiricStrikes(Sys::TypeBuilder<VampiricStrikes>& t) { RELIC_FIELD(VampiricStrikes, Amount); }
void DescribeMushroom(Sys::TypeBuilder<Mushroom>& t)
{
    RELIC_FIELD(Mushroom, Energy);
    RELIC_FIELD(Mushroom, DrawAmount);
}
void DescribePhoenixPendant(Sys::TypeBuilder<PhoenixPendant>& t) { RELIC_FIELD(PhoenixPendant, PercentOfHP); }
void DescribeSpawnPet(Sys::TypeBuilder<SpawnPet>& t)
{
    RELIC_FIELD(SpawnPet, Pet);
    RELIC_FIELD(SpawnPet, PetUpgrade);
    RELIC_FIELD(SpawnPet, KillMaster);
}
void DescribeSteelTiger(Sys::TypeBuilder<SteelTiger>& t)
{
    RELIC_FIELD(SteelTiger, Limit);
    RELIC_FIELD(SteelTiger, Strength);
}

} // namespace

// The base given here has to agree with the class declaration, which differs between RelicScript,
// BuffRelic and StartRelic. The order is that of RAID_DAMAGE_RELICS, and a new relic needs an
// entry in both lists.
RELIC_SCRIPT(BackFire, Raid::RelicScript)
RELIC_SCRIPT(BlackMirror, Raid::RelicScript)
RELIC_SCRIPT(PoisonAttack, BuffRelic)
RELIC_SCRIPT(Strain, Raid::RelicScript)
RELIC_SCRIPT(EmberCore, Raid::RelicScript)
RELIC_SCRIPT(Needle, Raid::RelicScript)
RELIC_SCRIPT(VoodooDoll, Raid::RelicScript)
RELIC_SCRIPT(Whetstone, Raid::RelicScript)
RELIC_SCRIPT(WoodenBird, Raid::RelicScript)
RELIC_SCRIPT(Viola, Raid::RelicScript)
RELIC_SCRIPT(CunningEvasion, StartRelic)
RELIC_SCRIPT(HealingProficiency, StartRelic)
RELIC_SCRIPT(ShieldedRetribution, StartRelic)
RELIC_SCRIPT(VampiricStrikes, StartRelic)
RELIC_SCRIPT(Mushroom, Raid::RelicScript)
RELIC_SCRIPT(PhoenixPendant, Raid::RelicScript)
RELIC_SCRIPT(SpawnPet, Raid::RelicScript)
RELIC_SCRIPT(SteelTiger, Raid::RelicScript)
