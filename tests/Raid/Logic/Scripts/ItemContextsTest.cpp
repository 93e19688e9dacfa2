/*
 * Exercises the contexts that resolve names in script formulas, by evaluating short formulas and
 * comparing the numbers with a small scene of test doubles. The fixture gives a player, a hero
 * with 30 hp, a rat with 12 hp and one dealt card, and the tests hang further contexts off them. A
 * name is answered by the nearest context that knows it and otherwise by the chain of parents, so
 * most checks pair a parent test with a formula whose value tells which object answered. The later
 * tests cover lifetime, ownerless items, buffed damage, targets and the registered type names.
 */
#include "Raid/Logic/Scripts/ItemContexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleDoubles.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

using namespace Raid::Resources;
using Common::ScriptVar;
using Raid::FighterPtr;
using RaidDoubles::Scene;
using RaidTest::ArrayOf;

namespace ItemContextsTest {

// A relic that doubles every hit its owner deals.
class Doubling final : public Raid::RelicScript {
    SYS_OBJECT(Doubling)
public:
    Doubling() = default;
    void ModifyOutcomeDamage(const Raid::WorldObjectPtr&, Raid::Damage& damage, const Raid::FighterPtr&,
                             Raid::EDamageModifier) override
    {
        // Changes the damage in place, so a hit of 10 that did consult this relic would come out
        // as 20. The buffed damage test depends on that difference being visible.
        damage.Amount *= 2;
    }
};

} // namespace ItemContextsTest

SYS_DEFINE_TYPE(ItemContextsTest::Doubling, "ItemContextsTest.Doubling")
{
    t.Module("ItemContextsTest").Base<Raid::RelicScript>();
}

namespace {

// Takes the list by value so that callers can pass a braced list and have it moved on. An empty
// list still yields a ScriptVars object, not null.
std::shared_ptr<Common::ScriptVars> Vars(std::vector<std::shared_ptr<ScriptVar>> vars)
{
    return Sys::MakeShared<Common::ScriptVars>(ArrayOf<std::shared_ptr<ScriptVar>>(std::move(vars)));
}

template <class T>
std::shared_ptr<T> Data(const std::string& name, std::vector<std::shared_ptr<ScriptVar>> vars = {})
{
    auto asset = RaidTest::Asset<T>(name);
    // A fresh Guid per asset keeps two assets made under the same name distinct.
    asset->SetGuid(Sys::Guid::NewGuid());
    asset->Variables = Vars(std::move(vars));
    return asset;
}

// Formula results are read with ToInt32, so ids are narrowed to the same type before they are
// compared.
std::int32_t IdOf(const Tidewell::WorldObject& object) { return static_cast<std::int32_t>(object.Id()); }

// A player with a fighter, a creature, and a card dealt from the player's deck, each with the
// context its owner would build.
struct ItemContextFixture : ::testing::Test {
    // The hero gets its context before the card's context is built, because the tests expect the
    // card's parent to be exactly that object.
    ItemContextFixture()
    {
        scene.WithContext(hero);
        scene.WithContext(rat);
        card->fighter = hero;
        card->deckCard = deckCard;
        // The battle card's own data says 6 while the deck card's says 9. A formula that yields 9
        // therefore proves the deck card was read, and 6 would show the wrong source.
        card->data = Data<Card>("CleaveCopy", {ScriptVar::MakeInt("dmg", 6)});
        card->context = Sys::MakeShared<Raid::BattleCardContext>(card);
        // The two hp values differ so that "owner.hp" or "target.hp" also tells which fighter
        // answered: 30 is the hero, 12 the rat.
        hero->Set("hp", Sys::Box::From(std::int32_t{30}));
        rat->Set("hp", Sys::Box::From(std::int32_t{12}));
    }

    // Members are initialised in declaration order and each initialiser uses earlier ones: the
    // scene makes the player, the player is needed for the hero and the deck card. Reordering them
    // would read members not yet built.
    Scene scene;
    std::shared_ptr<Raid::Player> player = scene.MakePlayer();
    std::shared_ptr<RaidDoubles::PlayerFighter> hero = scene.MakePlayerFighter(player, 0);
    std::shared_ptr<RaidDoubles::Fighter> rat = scene.MakeFighter(1);
    std::shared_ptr<Raid::DeckCard> deckCard = player->Give(
        Data<Card>("Cleave", {ScriptVar::MakeInt("dmg", 9), ScriptVar::MakeFormula("twice", "dmg * 2")}), 0,
        ECardPriority::NotSet, false);
    std::shared_ptr<RaidDoubles::BattleCard> card = scene.Make<RaidDoubles::BattleCard>();
};

// Builds one context of each kind around the fixture's objects, checks the parent links first,
// then the names that depend on those links.
TEST_F(ItemContextFixture, HostNamesResolveToTheNearestOwnerAndConstantsFromTheRaidRoot)
{
    auto deckContext = Sys::MakeShared<Raid::DeckCardContext>(deckCard);
    auto relic = scene.MakeRelic(player, scene.Item<Relic>("Charm"));
    auto relicContext = Sys::MakeShared<Raid::RelicContext>(relic);
    auto evt = scene.Make<RaidDoubles::Event>();
    evt->owner = player;
    auto eventContext = Sys::MakeShared<Raid::EventContext>(evt);
    // The card use is given both the card and the rat as its target. Its parent is the fighter's
    // context and not the card's, so it has to answer "card" and "deckcard" itself.
    auto apply = Sys::MakeShared<Raid::ApplyCardContext>(card, rat);

    // One tree: the card below its fighter, the player's fighter below the player, a creature
    // directly below the raid's global context.
    EXPECT_EQ(card->context->Parent(), hero->context);
    EXPECT_EQ(hero->context->Parent(), player->Context());
    EXPECT_EQ(player->Context()->Parent(), scene.host->GlobalContext());
    EXPECT_EQ(rat->context->Parent(), scene.host->GlobalContext());
    EXPECT_EQ(apply->Parent(), hero->context);
    EXPECT_EQ(deckContext->Parent(), player->Context());

    // The rat's context is left out because it hangs directly below the global context, with no
    // player in between.
    const std::shared_ptr<Common::BaseContext> all[] = {player->Context(), hero->context, card->context, deckContext,
                                                        relicContext,      eventContext,  apply};
    for (const auto& context : all) {
        EXPECT_EQ(context->Eval("Intent_AggressiveAttack").ToInt32(), 129) << context->GetType().FullName();
        EXPECT_EQ(context->Eval("player.Id").ToInt32(), IdOf(*player)) << context->GetType().FullName();
    }

    // Each row is a context, a formula and the number it must give. In a battle card "card" and
    // "deckcard" are two objects, while in a deck card's context both name the deck card. "twice +
    // 1" is 9 * 2 + 1 = 19; reading the copy's data would use 6.
    const struct {
        std::shared_ptr<Common::BaseContext> context;
        const char* formula;
        std::int32_t expected;
    } cases[] = {
        // "owner" is the fighter below a fighter, the player in the player's items.
        {hero->context, "owner.hp", 30},
        {card->context, "owner.hp", 30},
        {card->context, "card.Id", IdOf(*card)},
        {card->context, "deckcard.Id", IdOf(*deckCard)},
        {deckContext, "owner.Id", IdOf(*player)},
        {deckContext, "card.Id", IdOf(*deckCard)},
        {deckContext, "deckcard.Id", IdOf(*deckCard)},
        {relicContext, "owner.Id", IdOf(*player)},
        {relicContext, "relic.Id", IdOf(*relic)},
        {eventContext, "owner.Id", IdOf(*player)},
        {eventContext, "event.Id", IdOf(*evt)},
        {apply, "owner.hp", 30},
        {apply, "fighter.hp", 30},
        {apply, "target.hp", 12},
        {apply, "card.Id", IdOf(*card)},
        {apply, "deckcard.Id", IdOf(*deckCard)},
        // A dealt card reads its deck card's data, formulas evaluated where they are read.
        {card->context, "dmg", 9},
        {card->context, "twice + 1", 19},
        {apply, "twice", 18},
        {deckContext, "twice", 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.context->Eval(c.formula).ToInt32(), c.expected) << c.formula << " in "
                                                                   << c.context->GetType().FullName();
}

// The raid keeps its last card use's context for the next use: let go of, it serves that use as a
// new context would; kept by anyone, it stays as it was.
TEST_F(ItemContextFixture, ACardUseRenewsTheLastUsesContextOnlyWhenNothingKeptIt)
{
    Raid::BattleContext& battle = *scene.battle;
    auto first = battle.CardUseContext(card, rat);
    EXPECT_EQ(first->Eval("target.hp").ToInt32(), 12);
    // The list is widened to two fighters before the context is let go, so finding just the hero
    // in it after the next use shows that renewal replaces old targets.
    first->Targets(std::vector<Raid::FighterPtr>{rat, hero}); // a script may widen its targets
    // A raw pointer, kept for comparing addresses. A second shared_ptr here would itself count as
    // keeping the context and prevent the renewal.
    const Raid::ApplyCardContext* const renewed = first.get();
    first.reset();

    scene.WithContext(hero); // the fighter's context of now is the parent
    auto second = battle.CardUseContext(card, hero);
    // The same object comes back, yet its parent, owner and targets all match the new use, so
    // nothing of the first use shows through.
    EXPECT_EQ(second.get(), renewed);
    EXPECT_EQ(second->Parent(), hero->context);
    EXPECT_EQ(second->Owner(), hero);
    EXPECT_EQ(second->Targets(), std::vector<Raid::FighterPtr>{hero});
    EXPECT_EQ(second->Eval("target.hp").ToInt32(), 30);
    EXPECT_EQ(second->Eval("card.Id").ToInt32(), IdOf(*card));

    // This time the previous context is still held by `second`, so a separate object must be
    // handed out. `second` goes on naming the hero as its target while `third` names the rat.
    auto third = battle.CardUseContext(card, rat);
    EXPECT_NE(third, second);
    EXPECT_EQ(second->GetTarget(0), hero);
    EXPECT_EQ(third->GetTarget(0), rat);
    third.reset();

    // Made without a fighter's context it is a root, with the root constants; such a one is not
    // renewed into a context below a fighter's.
    auto stray = scene.Make<RaidDoubles::BattleCard>();
    // `stray` was given no fighter, so its use has no context to sit below. The context of `third`
    // was just released, and it must not come back here with its old parent.
    auto root = battle.CardUseContext(stray, rat);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_NE(root->OwnVariables(), nullptr);
    const Raid::ApplyCardContext* const rootAt = root.get();
    // Letting go of the root removes the other reason for a new context. What then rules out its
    // reuse is that it was made as a root.
    root.reset();
    auto below = battle.CardUseContext(card, rat);
    EXPECT_NE(below.get(), rootAt);
    EXPECT_EQ(below->Parent(), hero->context);
    // Own variables are where a root carries its constants. A context below a fighter has none, as
    // it reaches them through its parents.
    EXPECT_EQ(below->OwnVariables(), nullptr);
}

// Covers a battle card whose deckCard is left unset, which makes its own data the source of
// variables.
TEST_F(ItemContextFixture, ASpawnedCardHasNoDeckCardAndReadsItsOwnData)
{
    auto spawned = scene.Make<RaidDoubles::BattleCard>();
    spawned->fighter = hero;
    spawned->data = Data<Card>("Shiv", {ScriptVar::MakeInt("dmg", 4)});
    auto context = Sys::MakeShared<Raid::BattleCardContext>(spawned);
    // A missing deck card gives a null host, not an error. That is why "deckcard.dmg" below can
    // drop its first part and find the card's own "dmg", 4.
    EXPECT_EQ(context->GetVariableHost("deckcard"), nullptr);
    // The path then goes on as a bare name.
    EXPECT_EQ(context->Eval("deckcard.dmg").ToInt32(), 4);
    EXPECT_EQ(context->Eval("dmg").ToInt32(), 4);
}

TEST_F(ItemContextFixture, ContextsHoldTheirObjectsWeakly)
{
    auto spare = scene.Make<RaidDoubles::BattleCard>();
    spare->fighter = hero;
    auto context = Sys::MakeShared<Raid::BattleCardContext>(spare);
    // Checked while the card is alive, so that the nulls further down can be put down to its
    // release.
    EXPECT_NE(context->GetVariableHost("card"), nullptr);
    spare.reset();
    // Dropping the test's pointer is followed by a sync of the world, and the card is expected to
    // be gone after both steps.
    scene.world.Sync();
    EXPECT_EQ(context->Card(), nullptr);
    EXPECT_EQ(context->GetVariableHost("card"), nullptr);
    EXPECT_EQ(context->GetVariableHost("owner"), nullptr);
    EXPECT_EQ(context->GetScriptVariable("dmg"), nullptr);
    EXPECT_EQ(context->Eval("owner.hp").ToInt32(), 30); // the fighter's context above still answers
}

// Relic, event and deck card contexts without an owner have no parent, so they must supply the
// root constants themselves and report no "owner".
TEST_F(ItemContextFixture, ItemsWithoutAnOwnerAreRootsOfTheirOwn)
{
    auto horn = scene.Item<Relic>("Horn");
    horn->Variables = Vars({ScriptVar::MakeInt("bonus", 2)});
    auto relic = scene.MakeRelic(nullptr, horn);
    auto relicContext = Sys::MakeShared<Raid::RelicContext>(relic);
    // A null event is accepted: the context is still built and still evaluates constants, and its
    // "event" host is null.
    auto eventContext = Sys::MakeShared<Raid::EventContext>(nullptr);
    auto lonelyDeck = Sys::MakeShared<Raid::DeckCardContext>(
        Tidewell::MakeObject<Raid::DeckCard>(scene.world.Stub(), nullptr, 0, nullptr, std::string()));
    for (const std::shared_ptr<Common::BaseContext>& context :
         std::vector<std::shared_ptr<Common::BaseContext>>{relicContext, eventContext, lonelyDeck}) {
        EXPECT_EQ(context->Parent(), nullptr);
        EXPECT_EQ(context->Eval("maxint").ToInt32(), INT32_MAX); // a root holds the root constants
        EXPECT_EQ(context->GetVariableHost("owner"), nullptr);
    }
    // The relic's data stays readable without an owner: 2 * 3 = 6.
    EXPECT_EQ(relicContext->Eval("bonus * 3").ToInt32(), 6);
    EXPECT_EQ(eventContext->GetVariableHost("event"), nullptr);
}

// "bdamage" runs an amount through the hero's buffs, which the buff container double records as a
// pass. "rdamage" returns its amount without one.
TEST_F(ItemContextFixture, BuffedDamageGoesThroughTheFightersOutgoingBuffs)
{
    EXPECT_EQ(hero->context->Eval("bdamage(10)").ToInt32(), 10);
    EXPECT_EQ(card->context->Eval("rdamage(7)").ToInt32(), 7);
    // Two formulas ran but one pass was recorded, with amount 10, so the 7 given to "rdamage" did
    // not reach the buffs.
    ASSERT_EQ(hero->buffContainer->passes.size(), 1u);
    const auto& pass = hero->buffContainer->passes[0];
    EXPECT_TRUE(pass.outgoing);
    EXPECT_EQ(pass.source, nullptr);
    EXPECT_EQ(pass.target, nullptr);
    EXPECT_EQ(pass.modify, Raid::EDamageModifier::Standard);
    EXPECT_EQ(pass.damage.Amount, 10);
    EXPECT_TRUE(pass.damage.UseBlock);
    EXPECT_EQ(pass.damage.VulnerableCoeff, 1.5f);
    // The relics are not asked: a relic that would change the damage leaves it alone here.
    static const bool registered = [] {
        // The initialiser of a static local runs once per process, so repeating the test does not
        // register the script again.
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<ItemContextsTest::Doubling>());
        return true;
    }();
    (void)registered;
    auto charm = scene.Item<Relic>("DoublingCharm", "Doubling");
    (void)player->Give(charm, 0, false, false);
    // Still 10. Had the relic been asked, its doubling would have made it 20.
    EXPECT_EQ(hero->context->Eval("bdamage(10)").ToInt32(), 10);

    // Below the fighter the functions act on that fighter, whichever context asks.
    hero->buffContainer->outcome = [](Raid::Damage& damage) { damage.Amount = damage.Amount * 2 + 1; };
    // The card's context has no buffs of its own and asks the hero above it: 10 * 2 + 1 = 21. The
    // rat keeps its 10 because it has its own container, and the player's context throws as no
    // fighter stands on its chain.
    EXPECT_EQ(card->context->Eval("bdamage(10)").ToInt32(), 21);
    EXPECT_EQ(rat->context->Eval("bdamage(10)").ToInt32(), 10);
    EXPECT_THROW((void)player->Context()->Eval("bdamage(10)"), Sys::InvalidOperationException);

    auto strength = scene.Make<RaidDoubles::BattleBuff>();
    strength->value = 3;
    hero->buffs[EBuff::Strength] = strength;
    EXPECT_EQ(hero->context->GetBuffValue(EBuff::Strength), 3);
    // A buff the fighter does not have reads as 0, so callers need no separate check for it.
    EXPECT_EQ(hero->context->GetBuffValue(EBuff::Weak), 0);
}

TEST_F(ItemContextFixture, BuffContextSitsBelowItsFighter)
{
    auto buff = scene.Make<RaidDoubles::BattleBuff>();
    buff->fighter = rat;
    buff->data = Data<Buff>("Poison", {ScriptVar::MakeFormula("tick", "owner.hp - 2")});
    buff->value = 4;
    auto context = Sys::MakeShared<Raid::BuffContext>(buff);
    EXPECT_EQ(context->Parent(), rat->context);
    // "owner" is the fighter that carries the buff: 12 - 2 = 10. Resolved against the hero it
    // would be 28.
    EXPECT_EQ(context->Eval("tick").ToInt32(), 10);
    EXPECT_EQ(context->Eval("buff.Id").ToInt32(), IdOf(*buff));
}

// Variables are searched along the entry's apply list in order, and inside each element the
// ability asset comes before the element's own variables.
TEST_F(ItemContextFixture, AbilityVariablesFollowTheApplyList)
{
    auto strike = Data<Ability>("Strike", {ScriptVar::MakeInt("dmg", 5)});
    auto first = Sys::MakeShared<CreatureAbility>();
    first->Ability = strike;
    first->Variables = Vars({ScriptVar::MakeInt("dmg", 8), ScriptVar::MakeInt("extra", 1)});
    auto second = Sys::MakeShared<CreatureAbility>();
    second->Ability = Data<Ability>("Howl", {ScriptVar::MakeInt("dmg", 7), ScriptVar::MakeInt("more", 2)});
    auto entry = Sys::MakeShared<CreatureAbilityEntry>();
    // The leading null must be stepped over. After it "dmg" exists three times, as 5 in the Strike
    // asset, 8 in its override and 7 in Howl, and the first found wins.
    entry->Apply = ArrayOf<std::shared_ptr<CreatureAbility>>({nullptr, first, second});

    auto ability = scene.Make<RaidDoubles::BattleAbility>();
    ability->fighter = rat;
    ability->data = entry;
    auto context = Sys::MakeShared<Raid::ApplyAbilityContext>(ability);
    EXPECT_EQ(context->Eval("dmg").ToInt32(), 5); // the asset's variable before the override
    EXPECT_EQ(context->Eval("extra").ToInt32(), 1);
    EXPECT_EQ(context->Eval("more").ToInt32(), 2);
    EXPECT_EQ(context->Eval("ability.Id").ToInt32(), IdOf(*ability));
    // In an ability's context "card" names the ability as well, so formulas written with "card"
    // also work for creatures.
    EXPECT_EQ(context->Eval("card.Id").ToInt32(), IdOf(*ability));
    EXPECT_EQ(context->Eval("owner.hp").ToInt32(), 12);

    // Targets start absent and are set before each application.
    EXPECT_EQ(context->GetVariableHost("target"), nullptr);
    context->Targets(Raid::FighterSequence::Of({hero, rat}));
    EXPECT_EQ(context->Eval("target.hp").ToInt32(), 30);
    EXPECT_EQ(context->GetTarget(1), rat);
    // An index past the end or below zero gives null instead of throwing.
    EXPECT_EQ(context->GetTarget(2), nullptr);
    EXPECT_EQ(context->GetTarget(-1), nullptr);
    // A null entry keeps its place in the list, which leaves the hero at index 2. "target" is the
    // entry at index 0.
    context->Targets(std::vector<FighterPtr>{rat, nullptr, hero});
    EXPECT_EQ(context->Targets(), (std::vector<FighterPtr>{rat, nullptr, hero}));
    EXPECT_EQ(context->GetTarget(2), hero);
    EXPECT_EQ(context->Eval("target.hp").ToInt32(), 12);
    context->Targets(std::vector<FighterPtr>{});
    EXPECT_EQ(context->Targets(), std::vector<FighterPtr>{});
    EXPECT_EQ(context->GetTarget(0), nullptr);

    ability->data = nullptr;
    // With the ability's data gone a lookup finds nothing and returns null; the context itself
    // stays usable.
    EXPECT_EQ(context->GetScriptVariable("dmg"), nullptr);
}

TEST_F(ItemContextFixture, PotionContextAnswersItsUpgradeStateAndItsOwnersFighter)
{
    auto elixir = scene.Item<Potion>("Elixir");
    elixir->Variables = Vars({ScriptVar::MakeInt("heal", 5)});
    elixir->MaxUpgrade = 2;
    // With MaxUpgrade 2 the rows lie below, at and above the limit. An upgrade of 3 still counts
    // as the maximum, so the comparison is not plain equality.
    const std::pair<std::int32_t, bool> upgrades[] = {{1, false}, {2, true}, {3, true}};
    for (const auto& [upgrade, isMax] : upgrades) {
        auto context = Sys::MakeShared<Raid::ApplyPotionContext>(scene.battle, scene.MakePotion(player, elixir, upgrade));
        EXPECT_EQ(context->Eval("potion.is_max_upgrade").ToBoolean(), isMax) << upgrade;
        EXPECT_EQ(context->Eval("potion.upgrade").ToInt32(), upgrade);
    }

    auto potion = scene.MakePotion(player, elixir, 3);
    auto context = Sys::MakeShared<Raid::ApplyPotionContext>(scene.battle, potion);
    EXPECT_EQ(context->Parent(), player->Context());
    EXPECT_EQ(context->Eval("heal + player.Id").ToInt32(), 5 + IdOf(*player));
    EXPECT_EQ(context->GetVariableHost("owner"), nullptr); // outside a battle
    // The context was built before this battle exists, so the owner's fighter must be looked up
    // when the formula is read. "owner" and "fighter" both name the hero: 30 + 30 = 60.
    scene.MakeBattle({hero, rat});
    EXPECT_EQ(context->Eval("owner.hp + fighter.hp").ToInt32(), 60);

    context->RefreshTargets({rat, hero});
    EXPECT_EQ(context->Eval("target.hp").ToInt32(), 12);
    // An empty list clears the target of the earlier refresh, so no stale fighter is left behind.
    context->RefreshTargets({});
    EXPECT_EQ(context->GetVariableHost("target"), nullptr);

    // The item host keeps the context's own variables; the upgrade is not one of them.
    ASSERT_TRUE(context->SetVariable("potion.charges", Sys::Box::From(std::int32_t{3})));
    // Written through "potion.charges", the value can be read both by that path and by its bare
    // name: 3 + 3 = 6. One stored value serves both, and the upgrade adds nothing to the count.
    EXPECT_EQ(context->Eval("potion.charges + charges").ToInt32(), 6);
    EXPECT_EQ(context->Values().Count(), 1);
    context->Remove("charges");
    EXPECT_EQ(context->Values().Count(), 0);
    Sys::Box value;
    EXPECT_FALSE(context->Get("charges", value));

    // "range" is answered by the item context, which has no generator of its own.
    EXPECT_EQ(context->Eval("range(3, 0)").ToInt32(), 3);
    // A second argument of 0 is answered without a random generator, but 2 needs one, and this
    // context throws for it. The player's context handles the same call.
    EXPECT_THROW((void)context->Eval("range(3, 2)"), Sys::InvalidOperationException);
    EXPECT_NO_THROW((void)player->Context()->Eval("range(3, 2)"));

    // The item host shares the context's owner: kept, it keeps the context.
    const auto host = context->GetVariableHost("potion");
    const std::weak_ptr<Raid::ApplyPotionContext> weak = context;
    // After this the host is the one thing left in the test that can keep the context alive.
    // Reading "upgrade" through it must still give 3.
    context.reset();
    ASSERT_FALSE(weak.expired());
    Sys::Box upgrade;
    ASSERT_TRUE(host->Get("upgrade", upgrade));
    EXPECT_EQ(upgrade.Get<std::int32_t>(), 3);
}

// Needs no scene, as it reads type metadata alone: the full names, the base chain and which types
// are abstract.
TEST(ItemContextRegistration, NamesAndChains)
{
    EXPECT_EQ(Sys::TypeOf<Raid::ApplyPotionContext>().FullName(), "Vorlenmark.Raid.ApplyPotionContext");
    EXPECT_TRUE(Sys::TypeOf<Raid::ApplyPotionContext>().IsAssignableTo(Sys::TypeOf<Common::GlobalContext>()));
    EXPECT_TRUE(Sys::TypeOf<Raid::ApplyCardContext>().IsAssignableTo(Sys::TypeOf<Raid::ApplyItemContext>()));
    EXPECT_TRUE(Sys::TypeOf<Raid::ApplyItemContext>().IsAbstract());
    EXPECT_TRUE(Sys::TypeOf<Raid::BaseItemContext>().IsAbstract());
    EXPECT_TRUE(Sys::TypeOf<Raid::SimpleItemContext>().IsAbstract());
    EXPECT_FALSE(Sys::TypeOf<Raid::ApplyPotionContext>().IsAbstract());
    EXPECT_EQ(Sys::TypeOf<Raid::FighterContext>().FullName(), "Vorlenmark.Raid.FighterContext");
}

} // namespace
