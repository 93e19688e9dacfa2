/*
 * Carries out the abilities of battle fighters: each script's OnApply evaluates its formula
 * strings through the ability context and then deals damage, changes stats, applies buffs, moves
 * cards or adds creatures through that context or the fighters it names. The helpers at the top
 * settle targets and amounts for several scripts, and derived strikes and buff starters run their
 * base's effect before their own. Scripts that must remember something keep it outside themselves:
 * ConstantStrike in context variables, Stasis in a variable of the ability. The blocks at the end
 * register each script type and the fields that data can fill.
 */
#include "Raid/Logic/Scripts/Abilities/AbilityScripts.h"

#include <algorithm>
#include <string>

#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Abilities {

namespace {

using ContextSupport::ObjectsOf;
using Resources::EStat;
using Resources::ETarget;

std::int32_t Int(IAbilityContext& ctx, const std::string& formula) { return ctx.EvalInt(formula); }

// The entry's targets for Inherit, else a fresh enumeration from the creature.
ContextSupport::ObjectList TargetsOf(IAbilityContext& ctx, ETarget mode)
{
    // Inherit lets several effects of one script work on the same entry targets. Any other mode is
    // enumerated again at each call, so a second effect does not reuse the list of the first.
    if (mode == ETarget::Inherit)
        return ObjectsOf(ctx.Targets());
    return ObjectsOf(ctx.EnumTargets(ctx.Fighter(), nullptr, mode, false));
}

void ChangeTargets(IAbilityContext& ctx, EStat stat, const std::string& value, ETarget mode)
{
    ctx.ChangeStat(TargetsOf(ctx, mode), stat, Int(ctx, value), ctx.Fighter(), ctx.Ability());
}

void ApplyBaseBuffTo(IAbilityContext& ctx, Resources::EBuff buff, const std::string& value, ETarget mode)
{
    ctx.ApplyBaseBuff(TargetsOf(ctx, mode), ctx.Fighter(), buff, Int(ctx, value), ctx.Ability());
}

// Null when the context has no fighter or the fighter is not a creature; callers have to test it
// before they summon.
std::shared_ptr<CreatureFighter> CreatureOf(IAbilityContext& ctx)
{
    return std::dynamic_pointer_cast<CreatureFighter>(ctx.Fighter());
}

// A new creature on the side of `parent`, its health rolled from the two formulas with the script
// random (one draw, none when they agree).
void Summon(IAbilityContext& ctx, const CreatureFighter& parent, const std::shared_ptr<Resources::Creature>& data,
            const std::string& healthMin, const std::string& healthMax)
{
    Resources::CreatureInfo info;
    info.Data = data;
    // The newcomer takes its parent's upgrade, whatever creature data it is made from.
    info.Upgrade = parent.Upgrade();
    // The creature is made in the parent's world, so the parent must still have one. Split relies
    // on this, as it summons after its fighter has left the battle.
    auto creature = Tidewell::MakeObject<CreatureFighter>(*parent.World(), info, ctx.BattleEnv(), healthMin, healthMax,
                                                          ctx.Random());
    ctx.AddFighter(parent.Side(), creature);
}

} // namespace

// ---- Strikes ----

void BaseStrike::OnStartApply() { CalculatedDamage = Int(Ctx(), Damage); }

// Uses the amount OnStartApply stored, so that must have run first. The formula is not evaluated
// again here, and repeated applications after one start deal the same base amount.
void BaseStrike::OnApply()
{
    IAbilityContext& ctx = Ctx();
    ctx.DealDamage(TargetsOf(ctx, DamageTarget), CalculatedDamage, ctx.Fighter(), ctx.Ability(),
                   EDamageModifier::Standard);
}

// Strikes the entry's own targets whatever DamageTarget says, and hands back the totals, which
// BaseStrike::OnApply drops. PainfulStab and Suck decide their second effect from them.
DamageTotals BaseStrike::HitEntryTargets()
{
    IAbilityContext& ctx = Ctx();
    return ctx.DealDamage(ObjectsOf(ctx.Targets()), CalculatedDamage, ctx.Fighter(), ctx.Ability(),
                          EDamageModifier::Standard);
}

// The strike comes first, so the buff's value and any freshly enumerated buff targets are worked
// out on the battle as the damage left it.
void BaseStrikeAndBaseBuff::OnApply()
{
    BaseStrike::OnApply();
    ApplyBaseBuffTo(Ctx(), Buff, BuffValue, BuffTarget);
}

void BaseStrikeAndChangeStat::OnApply()
{
    BaseStrike::OnApply();
    ChangeTargets(Ctx(), Stat, StatValue, StatTarget);
}

// The strike always happens; the card follows only when at least 1 point of damage passed and a
// card is set.
void PainfulStab::OnApply()
{
    IAbilityContext& ctx = Ctx();
    if (HitEntryTargets().Passed < 1 || !Card)
        return;
    // Every entry target gets the card, not only those the damage got through to. The 0 is the
    // card's upgrade and the 1 the number of copies, as in ShuffleCards.
    ctx.SpawnCard(ObjectsOf(ctx.Targets()), Card, 0, Resources::EDestination::DiscardRandom, 1, false, false);
}

void Suck::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const std::int32_t passed = HitEntryTargets().Passed;
    // The heal is the total that passed over all targets, not the calculated damage: a strike of
    // 10 of which 4 passed heals the fighter by 4.
    ctx.ChangeStat(TargetsOf(ctx, ETarget::Self), EStat::Health, passed, ctx.Fighter(), ctx.Ability());
}

void ConstantStrike::OnInit(IAbilityContext& ctx)
{
    AbilityScript::OnInit(ctx);
    // The first entry to arrive fixes them for the creature; later entries and loads keep them.
    if (ctx.Get(DamageVar, Sys::Box()).IsNull())
        ctx.Set(DamageVar, Sys::Box::From(Int(ctx, Damage)));
    // Checked apart from the damage, so either variable can be filled in alone. An empty Count
    // formula is stored as 1 and never evaluated.
    if (ctx.Get(CountVar, Sys::Box()).IsNull())
        ctx.Set(CountVar, Sys::Box::From(Count.empty() ? 1 : Int(ctx, Count)));
}

// Gives the stored count as text, so 3 becomes "3". Count itself is not evaluated here, which
// keeps the number of strikes as OnInit fixed it.
std::string ConstantStrike::ApplyCount() const
{
    // The box is held while its value is read: TryGet points into it.
    const Sys::Box stored = Ctx().Get(CountVar, Sys::Box());
    // A variable that is missing or does not hold a 32-bit integer yields null, and the count
    // falls back to 1.
    const auto* count = stored.TryGet<std::int32_t>();
    return std::to_string(count ? *count : 1);
}

// Reads the amount OnInit stored instead of evaluating Damage, so later changes in the battle do
// not alter it. Without a stored integer the strike still goes out, with 0 damage.
void ConstantStrike::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const Sys::Box stored = ctx.Get(DamageVar, Sys::Box());
    const auto* damage = stored.TryGet<std::int32_t>();
    ctx.DealDamage(ObjectsOf(ctx.Targets()), damage ? *damage : 0, ctx.Fighter(), ctx.Ability(),
                   EDamageModifier::Standard);
}

// ---- Buffs and stats ----

void BaseBuffStarter::OnApply() { ApplyBaseBuffTo(Ctx(), Buff, BuffValue, BuffTarget); }

void BaseBuffAndChangeStat::OnApply()
{
    BaseBuffStarter::OnApply();
    ChangeTargets(Ctx(), Stat, StatValue, StatTarget);
}

// Without a buff neither the targets nor the formula are evaluated.
void BuffStarter::OnApply()
{
    IAbilityContext& ctx = Ctx();
    if (Buff)
        ctx.ApplyBuff(TargetsOf(ctx, Target), ctx.Fighter(), Buff, Int(ctx, BuffValue), ctx.Ability());
}

void StatChanger::OnApply() { ChangeTargets(Ctx(), Stat, StatValue, StatTarget); }

void CreatureStatChanger::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const FighterPtr self = ctx.Fighter();
    // Creatures are matched by the identity of their data object, so every ally made from the same
    // data is changed and players are passed over.
    for (const FighterPtr& ally : ctx.EnumTargets(self, nullptr, ETarget::AllAllies, false)) {
        const auto creature = std::dynamic_pointer_cast<CreatureFighter>(ally);
        // The formula is evaluated once for each match, so a later ally's amount can reflect the
        // changes already made to earlier ones.
        if (creature && creature->Data() == Creature)
            ctx.ChangeStat(ally, Stat, Int(ctx, StatValue), self, ctx.Ability());
    }
}

void Awakening::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const FighterPtr self = ctx.Fighter();
    if (!self)
        return;
    // Lifted before the heal and the buff change, so both act on a fighter that is no longer
    // invulnerable.
    self->IsInvulnerable(false);
    // A percentage of maximum health, not of what is missing: with a maximum of 80 and a formula
    // giving 50, the heal is 40. The saturating cast keeps a result too large for the integer at
    // its limit.
    const float heal = static_cast<float>(self->HealthMax()) / 100.0f * ctx.Eval(PercentToHeal).Single();
    ctx.ChangeStat(self, EStat::Health, Sys::SaturatingCast<std::int32_t>(heal), self, ctx.Ability());
    if (UnawakenedBuff)
        self->ChangeBuff(UnawakenedBuff, -1);
}

void Explode::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const FighterPtr self = ctx.Fighter();
    std::shared_ptr<BattleBuff> buff;
    // Without the buff on the fighter nothing happens at all, so the fighter does not die either.
    if (!self || !ExplodeBuff || !self->GetBuff(ExplodeBuff, buff))
        return;
    // The buff's effect runs while the fighter is still alive; the suicide has to stay after it.
    // The local pointer keeps the buff object through both calls.
    buff->OnApply();
    self->Suicide(ctx.Ability());
}

void RemoveAllBuffs::OnApply()
{
    const FighterPtr self = Ctx().Fighter();
    if (!self)
        return;
    // Collected first: ending a buff changes the collection.
    std::vector<std::shared_ptr<Resources::Buff>> ending;
    for (const auto& [data, buff] : self->Buffs().Items())
        if (data && data->Kind == Kind)
            ending.push_back(data);
    // A value of 0 ends the buff. The collected pointers keep the buff data alive while the
    // fighter's collection shrinks.
    for (const auto& data : ending)
        self->ChangeBuff(data, 0);
}

// Stores a 32-bit integer, the type ConstantStrike looks for when it reads its variables. Both use
// the context's variables, so VarName should not match one of ConstantStrike's names unless its
// fixed value is meant to be replaced.
void SetVar::OnApply()
{
    IAbilityContext& ctx = Ctx();
    ctx.Set(VarName, Sys::Box::From(Int(ctx, VarValue)));
}

// ---- Cards ----

void ShuffleCards::OnApply()
{
    IAbilityContext& ctx = Ctx();
    // Both formulas are evaluated even when no card is set. Should one of them draw from the
    // script random, moving them behind the test would change the draws that follow.
    const std::int32_t upgrade = Int(ctx, ShuffleUpgrade);
    const std::int32_t amount = Int(ctx, ShuffleAmount);
    if (ShuffleCard)
        ctx.SpawnCard(ObjectsOf(ctx.Targets()), ShuffleCard, upgrade, ShuffleDest, amount, false, false);
}

void UpgradeCards::OnApply()
{
    std::shared_ptr<PlayerFighter> player;
    // Only the first player among the targets is served; creatures before it are skipped and
    // further players are ignored.
    for (const FighterPtr& target : Ctx().Targets())
        if ((player = std::dynamic_pointer_cast<PlayerFighter>(target)))
            break;
    if (!player)
        return;
    using Resources::EDeckFlags;
    // Gathered from all chosen piles before the first upgrade, so an upgrade cannot disturb a pile
    // that is still being walked. The order is drawable, active, then discarded.
    std::vector<std::shared_ptr<BattleCard>> cards;
    for (const auto& [flag, pile] : {std::pair{EDeckFlags::Drawable, &player->Drawable()},
                                     std::pair{EDeckFlags::Active, &player->Active()},
                                     std::pair{EDeckFlags::Discarded, &player->Discarded()}})
        if (HasAnyFlag(Decks, flag))
            for (const auto& card : *pile)
                if (card->Data() == Card)
                    cards.push_back(card);
    for (const auto& card : cards)
        card->AddUpgrade(false, false);
}

// ---- Creatures ----

void SpawnAllMinions::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const auto creature = CreatureOf(ctx);
    const auto data = creature ? creature->Data() : nullptr;
    if (!data)
        return;
    // Passing the same formula as both limits gives each minion its minimum health without a
    // random draw, unlike SpawnRandomMinions. The minions come in list order and empty entries are
    // skipped.
    for (const auto& minion : data->Minions)
        if (minion)
            Summon(ctx, *creature, minion, minion->HealthMin, minion->HealthMin);
}

void SpawnRandomMinions::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const std::int32_t amount = Int(ctx, Amount);
    const auto creature = CreatureOf(ctx);
    const auto data = creature ? creature->Data() : nullptr;
    if (!data || data->Minions.empty())
        return;
    const auto& minions = data->Minions;
    // Range(0, amount) reaches the indices below |amount| (index 0 alone for 0); when every entry
    // of the list among them is empty, redrawing could never spawn, so spawning stops.
    const std::uint32_t reach = amount == 0 ? 1u : (amount < 0 ? 0u - static_cast<std::uint32_t>(amount)
                                                               : static_cast<std::uint32_t>(amount));
    // For a list of 5, an amount of 2 checks entries 0 and 1, and an amount of 7 checks all 5. The
    // unsigned subtraction above also covers the lowest integer, whose plain negation would
    // overflow.
    const auto reachable = std::min<std::size_t>(minions.size(), reach);
    if (std::none_of(minions.begin(), minions.begin() + static_cast<std::ptrdiff_t>(reachable),
                     [](const auto& minion) { return minion != nullptr; }))
        return;
    Sys::IRandom& random = *ctx.Random();
    // The first half of the condition asks for one minion even when the amount is 0 or negative.
    // An empty entry is redrawn without being counted, which can end only because the check above
    // found a filled one within reach.
    for (std::int32_t spawned = 0; spawned == 0 || spawned < amount;) {
        const std::int32_t index = Platform::MathUtils::RandomExtensions::Range(random, 0, amount);
        // An index past the end of the list stops the spawning; those already added stay.
        if (index < 0 || static_cast<std::size_t>(index) >= minions.size())
            return;
        const auto& minion = minions[static_cast<std::size_t>(index)];
        if (!minion)
            continue;
        // Health is rolled between both formulas here, so a minion can cost two draws: one for the
        // index, then one for the health. Changing their order changes what a given seed produces.
        Summon(ctx, *creature, minion, minion->HealthMin, minion->HealthMax);
        ++spawned;
    }
}

void Split::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const FighterPtr self = ctx.Fighter();
    if (!self)
        return;
    // The fighter leaves before its successors are added. A fighter that is not a creature leaves
    // too, but nothing takes its place.
    self->Leave(Resources::ELeaveKind::Disappear, EKind::Rules);
    const auto creature = CreatureOf(ctx);
    if (!creature)
        return;
    // Each successor is given the whole remaining health, not a share: at 37 both formulas are
    // "37" for both creatures, and since they agree no draw is made.
    const std::string health = std::to_string(creature->Health());
    for (const auto& half : {Creature1, Creature2})
        if (half)
            Summon(ctx, *creature, half, health, health);
}

// ---- Stasis ----

void Stasis::OnInit(IAbilityContext& ctx)
{
    AbilityScript::OnInit(ctx);
    const auto ability = ctx.Ability();
    if (!ability)
        return;
    // A loaded world brings the list back: only a first initialisation starts an empty one, or
    // the cards taken before the save could never be returned.
    Sys::Box held;
    // A value of another type is replaced by an empty list as well, so later reads find a proper
    // card list.
    if (!ability->Get(CardsInStasisVar, held) || !held.Is<CardList>())
        Store({});
    // Subscribed at every initialisation, after a load too, while the list above is only started
    // once. The handler holds a bare pointer to this script, which must outlive the subscription.
    if (const FighterPtr self = ctx.Fighter())
        ctx.Subscribe<DeathEvent>([this](const std::shared_ptr<DeathEvent>& evt) { OnDeath(evt); }, self);
}

// Returns a copy, since the box it is read from ends with the call; a changed list takes effect
// only through Store. A missing ability, variable or card list reads as empty.
Stasis::CardList Stasis::CardsInStasis() const
{
    const auto ability = Ctx().Ability();
    Sys::Box held;
    if (!ability || !ability->Get(CardsInStasisVar, held))
        return {};
    const auto* cards = held.TryGet<CardList>();
    return cards ? *cards : CardList{};
}

// Replaces the whole list, so callers pass the old cards along with the new ones. Without an
// ability the list is dropped.
void Stasis::Store(CardList cards)
{
    if (const auto ability = Ctx().Ability())
        ability->Set(CardsInStasisVar, Sys::Box::From(std::move(cards)));
}

void Stasis::OnApply()
{
    IAbilityContext& ctx = Ctx();
    const auto targets = ctx.Targets().ToVector();
    // Only the first target counts: when it is not a player nothing is taken, even if a player
    // follows. UpgradeCards searches on instead.
    const auto victim = targets.empty() ? nullptr : std::dynamic_pointer_cast<PlayerFighter>(targets.front());
    if (!victim)
        return;
    const std::int32_t wanted = Int(ctx, Amount);
    const std::int32_t taken = Steal(victim, Resources::EDeck::Drawable, wanted);
    // The discard pile covers only the shortfall: with 3 wanted and 2 cards to draw, 2 come from
    // the draw pile and 1 from the discards.
    if (taken < wanted)
        Steal(victim, Resources::EDeck::Discarded, wanted - taken);
}

std::int32_t Stasis::Steal(const std::shared_ptr<PlayerFighter>& victim, Resources::EDeck pile, std::int32_t wanted)
{
    const auto* cards = victim->GetPile(pile);
    // This also protects the conversion to an unsigned size below, where a negative number would
    // turn into a huge one.
    if (!cards || wanted <= 0)
        return 0;
    // A copy, because moving cards changes the pile itself.
    std::vector<std::shared_ptr<BattleCard>> order(cards->begin(), cards->end());
    const auto rarity = [](const std::shared_ptr<BattleCard>& card) {
        const auto data = card->Data();
        return data ? static_cast<std::int32_t>(data->Rarity) : 0;
    };
    // Highest rarity first; the stable sort keeps equal cards in pile order, so the choice is
    // repeatable. With rarities 1, 3, 2, 3 and 2 wanted, both cards of rarity 3 go. A card without
    // data ranks as 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](const auto& a, const auto& b) { return rarity(a) > rarity(b); });
    if (order.size() > static_cast<std::size_t>(wanted))
        order.resize(static_cast<std::size_t>(wanted));

    IAbilityContext& ctx = Ctx();
    const FighterPtr self = ctx.Fighter();
    const auto ability = ctx.Ability();
    CardList held = CardsInStasis();
    for (const auto& card : order) {
        victim->MoveCard(card, Resources::EDeck::Stasis, Resources::EAddType::Tail, self, ability);
        held.push_back(card);
        // Stored after each move, not once at the end, so the ability already lists the card when
        // the buffs below are applied and whatever they set off can find it.
        Store(held);
        if (CardStealTarget)
            ctx.ApplyBuff(victim, self, CardStealTarget, 1, ability);
        if (CardStealOwner)
            ctx.ApplyBuff(self, self, CardStealOwner, 1, ability);
    }
    // The number really taken, which is below the wanted one when the pile was short; OnApply
    // works out the rest from it.
    return static_cast<std::int32_t>(order.size());
}

// Gives the held cards to the player who made the kill, on top of what is in that player's draw
// pile or below it as the tail position decides. When the attacker is not a player, no card is
// returned and the list stays as it is.
void Stasis::OnDeath(const std::shared_ptr<DeathEvent>& evt)
{
    const auto killer = std::dynamic_pointer_cast<PlayerFighter>(evt->Attacker);
    if (!killer)
        return;
    const CardList held = CardsInStasis();
    const auto ability = Ctx().Ability();
    for (const auto& card : held)
        if (card)
            killer->ReturnCardFromStasis(card, Resources::EDeck::Drawable, ability, Resources::EAddType::Tail);
    // Emptied once the cards are back, so another death event cannot return them again.
    Store({});
    const auto returned = static_cast<std::int32_t>(held.size());
    std::shared_ptr<BattleBuff> mark;
    // ChangeBuff is given the new value, not the difference: a mark of 5 with 3 cards returned is
    // set to 2.
    if (returned > 0 && CardStealTarget && killer->GetBuff(CardStealTarget, mark) && mark)
        killer->ChangeBuff(CardStealTarget, mark->Value() - returned);
}

// A script added here needs an entry in this list as well as a type block below.
std::vector<const Sys::TypeInfo*> AbilityScriptTypes()
{
    return {&Sys::TypeOf<BaseStrike>(),          &Sys::TypeOf<BaseStrikeAndBaseBuff>(),
            &Sys::TypeOf<BaseStrikeAndChangeStat>(), &Sys::TypeOf<PainfulStab>(),
            &Sys::TypeOf<Suck>(),                &Sys::TypeOf<ConstantStrike>(),
            &Sys::TypeOf<BaseBuffStarter>(),     &Sys::TypeOf<BaseBuffAndChangeStat>(),
            &Sys::TypeOf<BuffStarter>(),         &Sys::TypeOf<StatChanger>(),
            &Sys::TypeOf<CreatureStatChanger>(), &Sys::TypeOf<Awakening>(),
            &Sys::TypeOf<Explode>(),             &Sys::TypeOf<RemoveAllBuffs>(),
            &Sys::TypeOf<SetVar>(),              &Sys::TypeOf<ShuffleCards>(),
            &Sys::TypeOf<SpawnAllMinions>(),     &Sys::TypeOf<SpawnRandomMinions>(),
            &Sys::TypeOf<Split>(),               &Sys::TypeOf<Stasis>(),
            &Sys::TypeOf<UpgradeCards>(),
            &Sys::TypeOf<Skip>()};
}

} // namespace Raid::Scripts::Abilities

// The registered name ends in the class name as spelled, so renaming a class also changes the name
// it is registered under.
#define RAID_ABILITY_TYPE(Name) SYS_DEFINE_TYPE(Raid::Scripts::Abilities::Name, "Vorlenmark.Raid.Scripts.Abilities." #Name)
// Registers a member under its own spelling, so renaming the member renames the stored field. It
// expects the type builder `t` of the enclosing type block.
#define RAID_ABILITY_FIELD(Name, F) t.Field(#F, &Raid::Scripts::Abilities::Name::F).SerializeField()

// CalculatedDamage is left out, as OnStartApply works it out anew from Damage.
RAID_ABILITY_TYPE(BaseStrike)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(BaseStrike, DamageTarget);
    RAID_ABILITY_FIELD(BaseStrike, Damage);
    RAID_ABILITY_FIELD(BaseStrike, Count);
}
RAID_ABILITY_TYPE(BaseStrikeAndBaseBuff)
{
    t.Module("Raid.Logic").Base<Raid::Scripts::Abilities::BaseStrike>();
    RAID_ABILITY_FIELD(BaseStrikeAndBaseBuff, Buff);
    RAID_ABILITY_FIELD(BaseStrikeAndBaseBuff, BuffValue);
    RAID_ABILITY_FIELD(BaseStrikeAndBaseBuff, BuffTarget);
}
RAID_ABILITY_TYPE(BaseStrikeAndChangeStat)
{
    t.Module("Raid.Logic").Base<Raid::Scripts::Abilities::BaseStrike>();
    RAID_ABILITY_FIELD(BaseStrikeAndChangeStat, Stat);
    RAID_ABILITY_FIELD(BaseStrikeAndChangeStat, StatValue);
    RAID_ABILITY_FIELD(BaseStrikeAndChangeStat, StatTarget);
}
RAID_ABILITY_TYPE(PainfulStab)
{
    t.Module("Raid.Logic").Base<Raid::Scripts::Abilities::BaseStrike>();
    RAID_ABILITY_FIELD(PainfulStab, Card);
}
RAID_ABILITY_TYPE(Suck)
{
    t.Module("Raid.Logic").Base<Raid::Scripts::Abilities::BaseStrike>();
}
// Based on AbilityScript, not on BaseStrike, so it registers its own Damage and Count. It has no
// target field because it strikes the entry's targets.
RAID_ABILITY_TYPE(ConstantStrike)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(ConstantStrike, Damage);
    RAID_ABILITY_FIELD(ConstantStrike, Count);
}
RAID_ABILITY_TYPE(BaseBuffStarter)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(BaseBuffStarter, Buff);
    RAID_ABILITY_FIELD(BaseBuffStarter, BuffValue);
    RAID_ABILITY_FIELD(BaseBuffStarter, BuffTarget);
}
RAID_ABILITY_TYPE(BaseBuffAndChangeStat)
{
    t.Module("Raid.Logic").Base<Raid::Scripts::Abilities::BaseBuffStarter>();
    RAID_ABILITY_FIELD(BaseBuffAndChangeStat, Stat);
    RAID_ABILITY_FIELD(BaseBuffAndChangeStat, StatValue);
    RAID_ABILITY_FIELD(BaseBuffAndChangeStat, StatTarget);
}
RAID_ABILITY_TYPE(BuffStarter)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(BuffStarter, Buff);
    RAID_ABILITY_FIELD(BuffStarter, BuffValue);
    // Named Target here, while BaseBuffStarter calls its field BuffTarget; data for one does not
    // fit the other.
    RAID_ABILITY_FIELD(BuffStarter, Target);
}
RAID_ABILITY_TYPE(StatChanger)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(StatChanger, Stat);
    RAID_ABILITY_FIELD(StatChanger, StatValue);
    RAID_ABILITY_FIELD(StatChanger, StatTarget);
}
RAID_ABILITY_TYPE(CreatureStatChanger)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(CreatureStatChanger, Stat);
    RAID_ABILITY_FIELD(CreatureStatChanger, StatValue);
    RAID_ABILITY_FIELD(CreatureStatChanger, Creature);
}
RAID_ABILITY_TYPE(Awakening)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(Awakening, PercentToHeal);
    RAID_ABILITY_FIELD(Awakening, UnawakenedBuff);
}
RAID_ABILITY_TYPE(Explode)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(Explode, ExplodeBuff);
}
RAID_ABILITY_TYPE(RemoveAllBuffs)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(RemoveAllBuffs, Kind);
}
RAID_ABILITY_TYPE(SetVar)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(SetVar, VarName);
    RAID_ABILITY_FIELD(SetVar, VarValue);
}
RAID_ABILITY_TYPE(ShuffleCards)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(ShuffleCards, ShuffleCard);
    RAID_ABILITY_FIELD(ShuffleCards, ShuffleDest);
    RAID_ABILITY_FIELD(ShuffleCards, ShuffleAmount);
    RAID_ABILITY_FIELD(ShuffleCards, ShuffleUpgrade);
}
RAID_ABILITY_TYPE(SpawnAllMinions)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
}
RAID_ABILITY_TYPE(SpawnRandomMinions)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(SpawnRandomMinions, Amount);
}
RAID_ABILITY_TYPE(Split)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(Split, Creature1);
    RAID_ABILITY_FIELD(Split, Creature2);
}
// The cards held are no field of the script: they live in the ability's variable, which is how
// OnInit finds them after a load.
RAID_ABILITY_TYPE(Stasis)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(Stasis, Amount);
    RAID_ABILITY_FIELD(Stasis, CardStealTarget);
    RAID_ABILITY_FIELD(Stasis, CardStealOwner);
}
RAID_ABILITY_TYPE(UpgradeCards)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
    RAID_ABILITY_FIELD(UpgradeCards, Card);
    RAID_ABILITY_FIELD(UpgradeCards, Decks);
}
RAID_ABILITY_TYPE(Skip)
{
    t.Module("Raid.Logic").Base<Raid::AbilityScript>();
}
