/*
 * Plays the cards that put a buff on their targets and do something more besides. Each OnApply
 * runs one base step, BuffStarter's for a buff asset or BaseBuffStarter's for an EBuff, or
 * replaces it, and adds its own steps through a CardSteps built on the script's context. Whether
 * the extra step stands before or after the base call is part of the card's effect, because later
 * steps act on the state that earlier ones left. The type list and the registration tables at the
 * end make these classes known to the script catalogue.
 */
#include "Raid/Logic/Scripts/Cards/BuffStarterCards.h"

#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Cards/CardRegistration.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Shared/Base/Sys/Core/Number.h"

namespace Raid::Scripts::Cards {

using Resources::EBuff;

void AnxiousActivity::OnApply()
{
    // Vulnerable is dealt out first, so the buff asset is applied to targets that have already
    // been through this step.
    CardSteps(Ctx()).BaseBuffTargets(EBuff::Vulnerable, Exposed);
    BuffStarter::OnApply();
}

void Combo::OnApply()
{
    // The formula is evaluated here, in the card's context, so the variable holds a boxed integer
    // and not the formula text.
    Ctx().Set(DamageVar, Sys::Box::From(CardSteps(Ctx()).Int(Damage)));
    BuffStarter::OnApply();
}

void DarkSide::OnApply()
{
    // Must stay ahead of the base call: with the two swapped, the buff would be applied while the
    // variable still held the value of an earlier play, or none.
    Ctx().Set(CostChangeVar, Sys::Box::From(CardSteps(Ctx()).Int(CardsCostChange)));
    BuffStarter::OnApply();
}

void DoubleImpact::OnApply()
{
    BuffStarter::OnApply();
    const CardSteps steps(Ctx());
    // Calls the context directly because CardSteps::BaseBuffTargets passes the owner fighter as
    // the source, while this buff names the player. Amount is evaluated after the first buff is
    // applied.
    Ctx().ApplyBaseBuff(steps.Targets(), Ctx().Player(), BaseBuff, steps.Int(Amount), steps.Card());
}

void FrostbornFury::OnApply()
{
    // The hit comes before the buff, so the buff applied by this pass cannot affect it. BattleCry
    // has the opposite order.
    CardSteps(Ctx()).Hit(Damage);
    BuffStarter::OnApply();
}

void ShieldOfFire::OnApply()
{
    BuffStarter::OnApply();
    // The buff goes to the targets, but the block goes to the owner. EStat::Block is the stat, the
    // plain Block is this card's formula.
    CardSteps(Ctx()).AddToOwner(Resources::EStat::Block, Block);
}

void Surprise::OnApply()
{
    // Surprise has a variable name of its own, so it and Combo can both be active on one owner
    // without overwriting each other's damage.
    Ctx().Set(DamageVar, Sys::Box::From(CardSteps(Ctx()).Int(Damage)));
    BuffStarter::OnApply();
}

void BattleCry::OnApply()
{
    BaseBuffStarter::OnApply();
    // Damage is evaluated and dealt after the base buff, so both the formula and the hit meet the
    // targets as the buff left them.
    CardSteps(Ctx()).Hit(Damage);
}

void Counterfeint::OnApply()
{
    const CardSteps steps(Ctx());
    for (const FighterPtr& target : Ctx().Targets()) {
        const auto creature = std::dynamic_pointer_cast<CreatureFighter>(target);
        // A creature without an intent entry is not attacking.
        const auto entry = creature ? creature->IntentEntry() : nullptr;
        // The flag test also accepts an intent that combines Attack with other flags. The return
        // ends the search at the first attacker, so the owner gets the buff once per pass: with
        // targets idle, attacking, attacking it is applied at the second and the third is not
        // looked at.
        if (entry && Sys::HasAnyFlag(entry->Intent, Resources::EIntent::Attack)) {
            steps.BaseBuffOwner(Buff, BuffValue);
            return;
        }
    }
}

void DragonSpirit::OnApply()
{
    // A separate application from the base step, so Strength is given whatever buff the asset
    // names in Buff.
    CardSteps(Ctx()).BaseBuffTargets(EBuff::Strength, BonusStrength);
    BaseBuffStarter::OnApply();
}

void Effort::OnApply()
{
    BaseBuffStarter::OnApply();
    const CardSteps steps(Ctx());
    // The base step went to the targets, this one has the owner as both bearer and source.
    // BuffValue is evaluated a second time here, after the base buff has landed.
    Ctx().ApplyBuff(steps.Owner(), steps.Owner(), BuffDown, steps.Int(BuffValue), steps.Card());
}

void QiChannel::OnApply()
{
    const CardSteps steps(Ctx());
    const auto hero = steps.Hero();
    // An owner that is no player fighter has no draw pile, so the whole effect is dropped, the
    // buff included.
    if (!hero)
        return;
    steps.BaseBuffOwner(Buff, BuffValue);
    // The pile is counted after the buff is applied. With 12 cards in it the amount is 12, handed
    // on as Standard damage; an empty pile still makes the call, with 0.
    steps.HitTargets(static_cast<std::int32_t>(hero->Drawable().size()));
}

void SecondWind::OnApply()
{
    const CardSteps steps(Ctx());
    const auto hero = steps.Hero();
    if (!hero)
        return;
    // The returned cards are needed below, which is why this does not go through
    // CardSteps::DrawFromPile, which discards them.
    const auto drawn = Ctx().DrawCards(hero, steps.Int(DrawAmount), true, Resources::ECardType::None, {}, false, true);
    const std::int32_t change = steps.Int(CostChange);
    // The change was evaluated once, so all the drawn cards get the same one. With a change of 1 a
    // card costing 2 becomes "3"; with -2 a card costing 1 is held at "0". The sum wraps on
    // overflow instead of being undefined, and a negative result is again raised to 0.
    for (const auto& [fighter, cards] : drawn)
        for (const auto& card : cards)
            if (card)
                card->SetEnergyCost(std::to_string(std::max(0, Sys::WrappingAdd(card->EnergyCost(), change))),
                                    ModifiableParam::LifetimeTurn);
    // Runs last, so the cards are drawn and repriced before the targets receive the base buff.
    BaseBuffStarter::OnApply();
}

std::vector<const Sys::TypeInfo*> BuffStarterCardScriptTypes()
{
    // Kept by hand in the order of the tables below. A new card needs an entry in both places,
    // since CardScriptTypes collects this family only from this list.
    return {&Sys::TypeOf<AngerOfRed>(),      &Sys::TypeOf<AnxiousActivity>(), &Sys::TypeOf<Berserk>(),
            &Sys::TypeOf<CarefulPrick>(),    &Sys::TypeOf<Combo>(),           &Sys::TypeOf<DarkSide>(),
            &Sys::TypeOf<Defenceless>(),     &Sys::TypeOf<DoubleImpact>(),    &Sys::TypeOf<DragonWraith>(),
            &Sys::TypeOf<FlamesOfAgony>(),   &Sys::TypeOf<FrostbornFury>(),   &Sys::TypeOf<HiddenBlade>(),
            &Sys::TypeOf<IronSkin>(),        &Sys::TypeOf<Overload>(),        &Sys::TypeOf<PoisonCloud>(),
            &Sys::TypeOf<ReflexiveSlice>(),  &Sys::TypeOf<RoughDefense>(),    &Sys::TypeOf<ShieldOfFire>(),
            &Sys::TypeOf<ShieldSpikes>(),    &Sys::TypeOf<Surprise>(),        &Sys::TypeOf<SystemReaction>(),
            &Sys::TypeOf<Unrestraint>(),     &Sys::TypeOf<BattleCry>(),       &Sys::TypeOf<Blind>(),
            &Sys::TypeOf<Counterfeint>(),    &Sys::TypeOf<Distress>(),        &Sys::TypeOf<DragonSpirit>(),
            &Sys::TypeOf<Effort>(),          &Sys::TypeOf<Fury>(),            &Sys::TypeOf<QiChannel>(),
            &Sys::TypeOf<SecondWind>(),      &Sys::TypeOf<Trip>(),            &Sys::TypeOf<WeakeningStrike>()};
}

} // namespace Raid::Scripts::Cards

using namespace Raid::Scripts::Cards;

// Each table lists only the fields its class adds; Buff and BuffValue come in through the
// registered base. The field macro turns the member's name into the serialized name, so renaming a
// member here also renames the asset's variable.
RAID_CARD_TYPE(AngerOfRed, BuffStarter, RAID_CARD_FIELD(AngerOfRed, LooseHealthValue);)
RAID_CARD_TYPE(AnxiousActivity, BuffStarter, RAID_CARD_FIELD(AnxiousActivity, Exposed);)
RAID_CARD_TYPE(Berserk, BuffStarter)
RAID_CARD_TYPE(CarefulPrick, BuffStarter)
RAID_CARD_TYPE(Combo, BuffStarter, RAID_CARD_FIELD(Combo, Damage);)
RAID_CARD_TYPE(DarkSide, BuffStarter, RAID_CARD_FIELD(DarkSide, CardsCostChange);)
RAID_CARD_TYPE(Defenceless, BuffStarter)
RAID_CARD_TYPE(DoubleImpact, BuffStarter, RAID_CARD_FIELD(DoubleImpact, BaseBuff); RAID_CARD_FIELD(DoubleImpact, Amount);)
RAID_CARD_TYPE(DragonWraith, BuffStarter)
RAID_CARD_TYPE(FlamesOfAgony, BuffStarter)
RAID_CARD_TYPE(FrostbornFury, BuffStarter, RAID_CARD_FIELD(FrostbornFury, Damage);)
RAID_CARD_TYPE(HiddenBlade, BuffStarter)
RAID_CARD_TYPE(IronSkin, BuffStarter)
RAID_CARD_TYPE(Overload, BuffStarter)
RAID_CARD_TYPE(PoisonCloud, BuffStarter)
RAID_CARD_TYPE(ReflexiveSlice, BuffStarter)
RAID_CARD_TYPE(RoughDefense, BuffStarter)
RAID_CARD_TYPE(ShieldOfFire, BuffStarter, RAID_CARD_FIELD(ShieldOfFire, Block);)
RAID_CARD_TYPE(ShieldSpikes, BuffStarter)
RAID_CARD_TYPE(Surprise, BuffStarter, RAID_CARD_FIELD(Surprise, Damage);)
RAID_CARD_TYPE(SystemReaction, BuffStarter)
RAID_CARD_TYPE(Unrestraint, BuffStarter)
RAID_CARD_TYPE(BattleCry, BaseBuffStarter, RAID_CARD_FIELD(BattleCry, Damage);)
RAID_CARD_TYPE(Blind, BaseBuffStarter)
RAID_CARD_TYPE(Counterfeint, BaseBuffStarter)
RAID_CARD_TYPE(Distress, BaseBuffStarter)
RAID_CARD_TYPE(DragonSpirit, BaseBuffStarter, RAID_CARD_FIELD(DragonSpirit, BonusStrength);)
RAID_CARD_TYPE(Effort, BaseBuffStarter, RAID_CARD_FIELD(Effort, BuffDown);)
RAID_CARD_TYPE(Fury, BaseBuffStarter)
RAID_CARD_TYPE(QiChannel, BaseBuffStarter)
RAID_CARD_TYPE(SecondWind, BaseBuffStarter, RAID_CARD_FIELD(SecondWind, DrawAmount); RAID_CARD_FIELD(SecondWind, CostChange);)
RAID_CARD_TYPE(Trip, BaseBuffStarter)
RAID_CARD_TYPE(WeakeningStrike, BaseBuffStarter)
