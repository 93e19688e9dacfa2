/*
 * Drives the script contexts against battle doubles and reads back what the doubles recorded. A
 * small concrete card context answers the abstract questions from public fields, so a test steers
 * it by assigning those fields. Calls pass from that context to the battle environment, the
 * current battle or the fighters, while events travel the other way, from the world's post to the
 * subscribed handlers. Most tests share a fixture with one player, a player fighter, a creature
 * and a card. The base buff test builds its own scene, because its buff data has to be in the root
 * from which the scene is made.
 */
#include "Raid/Logic/Scripts/ScriptContexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <set>
#include <vector>

#include "BattleDoubles.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Common/Logic/Scripts/Contexts.h"
#include "Raid/Logic/Scripts/GameEnumsExtension.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

using namespace Raid::Resources;
using Raid::FighterPtr;
using Raid::WorldObjectPtr;
using RaidDoubles::Scene;

namespace {

// A card's script context as a wrapper would be: everything abstract answered from public fields.
class CardContext final : public Raid::ICardContext {
public:
    using ICardContext::ICardContext;
    // The one-target forms stay visible beside the overrides.
    using ICardContext::ApplyBaseBuff;
    using ICardContext::ApplyBuff;
    using ICardContext::Guard;

    // Read from the field at the time of the call, so a test can change the acting fighter halfway
    // through, as the enqueue test does when it puts the creature in.
    FighterPtr Fighter() const override { return fighter; }
    // Goes straight through the expression context, so that field must be set before a formula is
    // evaluated; MakeContext leaves it null.
    DynamicValue Eval(const std::string& formula) override { return context->Eval(formula); }
    void ApplyBaseBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source, EBuff buff,
                       std::int32_t value, const WorldObjectPtr& tool) override
    {
        // Passes the expression context along with the buff. The buff test finds this same pointer
        // in the record of the fighter that received it.
        BattleEnv()->ApplyBaseBuff(context, targets, source, buff, value, tool);
    }
    void ApplyBuff(const std::vector<WorldObjectPtr>& targets, const WorldObjectPtr& source,
                   const std::shared_ptr<Buff>& buff, std::int32_t value, const WorldObjectPtr& tool) override
    {
        BattleEnv()->ApplyBuff(context, targets, source, buff, value, tool);
    }
    std::shared_ptr<Common::BaseContext> Context() const override { return context; }
    std::shared_ptr<Raid::Player> Player() const override { return nullptr; }
    bool ShowCardDialog(std::vector<Raid::CardDialogEntry>, std::int32_t, std::int32_t,
                        Raid::CardDialogCallback) override
    {
        return false;
    }
    void RestoreCardDialog(Raid::CardDialogCallback) override {}
    std::shared_ptr<Raid::BattleCard> Card() const override { return card; }
    Raid::FighterSequence Targets() const override { return {}; }

    // Null until a test fills it. Cards are enqueued on behalf of this fighter, and spawned cards
    // name it as their source.
    FighterPtr fighter;
    // Subscribing depends on it: with a null card, Subscribe throws instead of registering.
    std::shared_ptr<Raid::BattleCard> card;
    // Formulas and named values are resolved here. While it is null, Get and Set throw an invalid
    // operation.
    std::shared_ptr<Common::BaseContext> context;
};

// Names the asset after the number of its type and gives it a fresh guid, so two buffs built here
// differ in identity even when their type is the same.
std::shared_ptr<BaseBuff> BaseBuffOf(EBuff type)
{
    auto buff = RaidTest::Asset<BaseBuff>("Base" + std::to_string(static_cast<int>(type)));
    buff->SetGuid(Sys::Guid::NewGuid());
    buff->Type = type;
    return buff;
}

struct ScriptContextFixture : ::testing::Test {
    // Each call makes a separate context over the same battle, hero and card, which lets tests
    // compare two subscribers that differ in nothing but their identity. The expression context
    // stays null; tests that need one assign it.
    std::unique_ptr<CardContext> MakeContext()
    {
        auto made = std::make_unique<CardContext>(scene.battle);
        made->fighter = hero;
        made->card = card;
        return made;
    }

    // The tests read their counters right after posting, so they rely on the handlers having run
    // by the time this returns.
    void Post(const WorldObjectPtr& target) { scene.world.Stub().Post()->Post(Sys::MakeShared<Raid::StartTurnEvent>(target)); }
    void PostEnd(const WorldObjectPtr& target) { scene.world.Stub().Post()->Post(Sys::MakeShared<Raid::EndTurnEvent>(target)); }

    // Must stay the first member: the initialisers below call into it, and members are built in
    // the order they are declared. For the same reason the player comes before the hero made for
    // it.
    Scene scene;
    std::shared_ptr<Raid::Player> player = scene.MakePlayer();
    std::shared_ptr<RaidDoubles::PlayerFighter> hero = scene.MakePlayerFighter(player, 0);
    std::shared_ptr<RaidDoubles::Fighter> rat = scene.MakeFighter(1);
    std::shared_ptr<RaidDoubles::BattleCard> card = scene.Make<RaidDoubles::BattleCard>();
};

TEST_F(ScriptContextFixture, SubscriptionsShareOneKeyPerContextAndFilterByTarget)
{
    auto context = MakeContext();
    auto other = MakeContext();
    int heroTurns = 0, anyTurns = 0, ends = 0, otherTurns = 0;
    // The trailing argument is the target filter; left out, as in the next subscription, the
    // handler hears the event for whichever target it is posted.
    context->Subscribe<Raid::StartTurnEvent>([&](const auto&) { ++heroTurns; }, hero);
    context->Subscribe<Raid::StartTurnEvent>([&](const auto&) { ++anyTurns; });
    context->Subscribe<Raid::EndTurnEvent>([&](const auto& evt) {
        EXPECT_EQ(evt->Target, rat);
        ++ends;
    });
    other->Subscribe<Raid::StartTurnEvent>([&](const auto&) { ++otherTurns; });

    // Two turn starts and one turn end go out. The handler filtered to the hero counts 1, the
    // unfiltered ones count 2 in both contexts, and the end handler runs once, for the creature.
    Post(hero);
    Post(rat);
    PostEnd(rat);
    EXPECT_EQ(heroTurns, 1);
    EXPECT_EQ(anyTurns, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(otherTurns, 2);
    // Two subscribers, so two keys beside the player's and the fighters' own; the first context's
    // three slots under its one key.
    const auto& users = scene.world.Stub().Post()->Users();
    // The player and the fighters appear among the post's users under their own ids, so those keys
    // are set aside to leave the contexts' keys.
    const std::set<std::int32_t> own = {static_cast<std::int32_t>(player->Id()), static_cast<std::int32_t>(hero->Id()),
                                        static_cast<std::int32_t>(rat->Id())};
    std::vector<std::int32_t> sizes;
    for (const auto& [key, slots] : users)
        if (!own.contains(key))
            sizes.push_back(slots.Count());
    // The comparison is ordered: the key of the context that subscribed first has to come up
    // first, with 3 slots, then the other one with 1.
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{3, 1}));

    // Drops the three slots of one context and must leave the other alone: after one more start
    // the filtered count stays at 1 while the other context's goes from 2 to 3.
    context->UnsubscribeAll();
    Post(hero);
    EXPECT_EQ(heroTurns, 1);
    EXPECT_EQ(otherTurns, 3);
}

TEST_F(ScriptContextFixture, RemovingOneSubscriptionAndThenAllFreesEachSlotOnce)
{
    auto context = MakeContext();
    int calls = 0;
    const std::int32_t first = context->Subscribe<Raid::StartTurnEvent>([&](const auto&) { ++calls; });
    context->Subscribe<Raid::EndTurnEvent>([&](const auto&) { ++calls; });
    context->Unsubscribe(first);
    context->Unsubscribe(first); // a second removal of the same id is nothing
    // One of the two subscriptions is already gone here, so this has to release the remaining one
    // without releasing the first again.
    context->UnsubscribeAll();
    Post(hero); // applies the removals

    // Freed slots are reused by new subscribers; none of them may be freed by the old removals.
    // A slot freed twice would be handed out twice among these three.
    auto other = MakeContext();
    // One counter for each event type, so a handler lost or misplaced through a shared slot shows
    // up as a wrong count instead of being hidden in a sum.
    int starts = 0, endings = 0, battles = 0;
    other->Subscribe<Raid::StartTurnEvent>([&](const auto&) { ++starts; });
    other->Subscribe<Raid::EndTurnEvent>([&](const auto&) { ++endings; });
    other->Subscribe<Raid::StartBattleEvent>([&](const auto&) { ++battles; });
    context->Unsubscribe(first); // not this context's any more: nothing
    Post(hero);
    PostEnd(hero);
    // The event carries a null target, which still reaches the handler because that subscription
    // has no filter.
    scene.world.Stub().Post()->Post(Sys::MakeShared<Raid::StartBattleEvent>(WorldObjectPtr()));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(battles, 1);
}

TEST_F(ScriptContextFixture, ADroppedContextIsNeverCalledBack)
{
    auto context = MakeContext();
    int calls = 0;
    // The event that drops the context is delivered in the same batch as the subscription's.
    auto dropper = MakeContext();
    // Subscribed ahead of the counting handler so that it runs first in the batch. In the opposite
    // order the first post would already have counted 1 before the context was gone.
    dropper->Subscribe<Raid::StartTurnEvent>([&](const auto&) { context.reset(); });
    context->Subscribe<Raid::StartTurnEvent>([&](const auto&) { ++calls; });
    Post(hero);
    // The second post runs the dropper again, where resetting an empty pointer does nothing, and
    // confirms that the dead subscription does not come back in a later batch.
    Post(hero);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(context, nullptr);
}

// A choice guarded before the context's first subscription and one guarded after it follow the
// same context: both run while it exists, and neither, nor the subscription, once it is gone.
TEST_F(ScriptContextFixture, GuardedChoicesAndSubscriptionsEndTogetherWithTheirContext)
{
    auto context = MakeContext();
    int choices = 0, turns = 0;
    // Guard returns a callable that the test owns, so it outlives the context and has to find out
    // for itself whether the context still exists.
    const auto early = context->Guard([&](const auto&) { ++choices; });
    context->Subscribe<Raid::StartTurnEvent>([&](const auto&) { ++turns; });
    const auto late = context->Guard([&](const auto&) { ++choices; });
    early({});
    late({});
    Post(hero);
    EXPECT_EQ(choices, 2);
    EXPECT_EQ(turns, 1);

    context.reset();
    // Calling the wrappers now must be harmless: the choices stay at 2 and the turns at 1, the
    // values reached before the reset.
    early({});
    late({});
    Post(hero);
    EXPECT_EQ(choices, 2);
    EXPECT_EQ(turns, 1);
}

TEST_F(ScriptContextFixture, SubscribingWithoutAWorldFails)
{
    auto context = MakeContext();
    // The fighter is still set, so this also shows that subscribing does not fall back on the
    // fighter to reach the world.
    context->card = nullptr;
    EXPECT_THROW(context->Subscribe<Raid::StartTurnEvent>([](const auto&) {}), Sys::InvalidOperationException);
}

TEST_F(ScriptContextFixture, BattleServicesOutsideAndInsideABattle)
{
    auto context = MakeContext();
    auto queued = scene.Make<RaidDoubles::BattleCard>();
    auto joiner = scene.MakeFighter(1);

    // Outside a battle.
    EXPECT_EQ(context->BattleKind(), EBattleKind::Normal);
    EXPECT_FALSE(context->EnqueueCard(queued, rat, EDeck::Discarded, false));
    // Has no battle to join, so the call is dropped and not kept for later: the battle made below
    // ends up with one added fighter, from the second call.
    context->AddFighter(1, joiner);
    EXPECT_TRUE(context->EnumTargets(hero, nullptr, ETarget::AllEnemies, false).ToVector().empty());
    EXPECT_EQ(scene.battle->FindFighter(*player), nullptr);

    // The context was made before this battle and still sees it, so the battle is looked up when a
    // service is called and not remembered from construction.
    auto battle = scene.MakeBattle({hero, rat});
    battle->kind = EBattleKind::Elite;
    EXPECT_EQ(context->BattleKind(), EBattleKind::Elite);
    EXPECT_TRUE(context->EnqueueCard(queued, rat, EDeck::Discarded, true));
    EXPECT_FALSE(context->EnqueueCard(queued, rat, EDeck::Discarded, true)); // already waiting
    ASSERT_EQ(battle->queue.size(), 1u);
    // The entry is queued for the context's own fighter; the creature passed to the call is the
    // card's target.
    EXPECT_EQ(battle->queue[0].player, hero);
    EXPECT_TRUE(battle->queue[0].autoUse);
    context->AddFighter(1, joiner);
    ASSERT_EQ(battle->added.size(), 1u);
    EXPECT_EQ(battle->added[0], std::make_pair(std::uint32_t{1}, FighterPtr(joiner)));
    EXPECT_EQ(scene.battle->FindFighter(*player), hero);

    // A creature's context enqueues with no player fighter: nothing to enqueue for.
    context->fighter = rat;
    // Uses a new card, so the refusal cannot come from the check for cards already waiting.
    EXPECT_FALSE(context->EnqueueCard(scene.Make<RaidDoubles::BattleCard>(), hero, EDeck::Discarded, false));
}

TEST_F(ScriptContextFixture, StatsAndDamageReachTheEnvironmentInTheirListForms)
{
    auto context = MakeContext();
    // The answer the environment double will give. DealDamage has to hand these three numbers back
    // as they are.
    scene.env->totals = {7, 3, 1};
    const Raid::DamageTotals totals = context->DealDamage(rat, hero, 10, card, Raid::EDamageModifier::Piercing);
    EXPECT_EQ(totals.Passed, 7);
    EXPECT_EQ(totals.Blocked, 3);
    EXPECT_EQ(totals.Fatal, 1);
    ASSERT_EQ(scene.env->damages.size(), 1u);
    const auto& damage = scene.env->damages[0];
    // The single target given to DealDamage arrives wrapped in a list of one.
    EXPECT_EQ(damage.targets, std::vector<WorldObjectPtr>{rat});
    EXPECT_EQ(damage.attacker, hero);
    EXPECT_EQ(damage.weapon, card);
    EXPECT_EQ(damage.amount, 10);
    EXPECT_EQ(damage.modify, Raid::EDamageModifier::Piercing);

    // The conversions to the base pointer types select the overloads that take one fighter and one
    // player; both end up in the environment's list form.
    context->ChangeStat(FighterPtr(rat), EStat{}, -2, hero, card);
    context->ChangeStat(std::shared_ptr<Raid::Player>(player), EStat{}, 5, nullptr, nullptr);
    ASSERT_EQ(scene.env->stats.size(), 2u);
    EXPECT_EQ(scene.env->stats[0].targets, std::vector<WorldObjectPtr>{rat});
    EXPECT_EQ(scene.env->stats[0].amount, -2);
    EXPECT_EQ(scene.env->stats[1].targets, std::vector<WorldObjectPtr>{player});

    // Without the raid root nothing is dealt and nothing is claimed.
    scene.battle = std::make_shared<Raid::BattleContext>(scene.host, std::weak_ptr<Raid::IBattleEnvironment>());
    // Built after the battle context was replaced by one whose environment pointer is empty, so
    // this context has nowhere to send damage.
    auto orphan = std::make_unique<CardContext>(scene.battle);
    const auto none = orphan->DealDamage(rat, hero, 10, nullptr, Raid::EDamageModifier::None);
    EXPECT_EQ(none.Passed + none.Blocked + none.Fatal, 0);
    // Still the one record from the first part: the second call reached no environment.
    EXPECT_EQ(scene.env->damages.size(), 1u);
}

TEST_F(ScriptContextFixture, CardsAreSpawnedAndDrawnForPlayerFightersOnly)
{
    auto context = MakeContext();
    auto second = scene.MakePlayerFighter(player, 0);
    auto data = RaidTest::Asset<Card>("Strike");
    // Mixes a creature and the player object in with two player fighters. Only the hero and the
    // second fighter can hold cards, so the other two must be passed over.
    const std::vector<WorldObjectPtr> targets{rat, hero, player, second};

    const auto spawned = context->SpawnCard(targets, data, 2, EDestination{}, 2, true, false);
    // Two copies for each of two player fighters make 4 cards, grouped by fighter in the order of
    // the targets.
    ASSERT_EQ(spawned.size(), 4u);
    EXPECT_EQ(spawned[0]->Fighter(), hero);
    EXPECT_EQ(spawned[1]->Fighter(), hero);
    EXPECT_EQ(spawned[2]->Fighter(), second);
    // Two copies reach the fighter as two separate spawns, not as one spawn with a count.
    ASSERT_EQ(hero->spawns.size(), 2u);
    EXPECT_EQ(hero->spawns[0].sourceFighter, hero); // the context's fighter
    EXPECT_EQ(hero->spawns[0].upgrade, 2);
    EXPECT_TRUE(hero->spawns[0].showBlink);

    auto wanted = scene.Make<RaidDoubles::BattleCard>();
    wanted->upgrade = 1;
    // The card that fails the filter lies first, so drawing the wanted one proves that the filter
    // reached the draw.
    hero->drawable = {scene.Make<RaidDoubles::BattleCard>(), wanted};
    const Raid::CardFilter upgraded = [](const Raid::BattleCard& c) { return c.Upgrade() > 0; };
    const auto drawn = context->DrawCards(targets, 1, true, ECardType::Attack, upgraded, false, true);
    ASSERT_EQ(drawn.size(), 2u); // no entry for the creature or the player object
    EXPECT_EQ(drawn[0].first, hero);
    EXPECT_EQ(drawn[0].second, std::vector<std::shared_ptr<Raid::BattleCard>>{wanted});
    // A player fighter that drew nothing still gets an entry, with an empty list, so callers can
    // tell it from a target that was passed over.
    EXPECT_EQ(drawn[1].first, second);
    EXPECT_TRUE(drawn[1].second.empty());
    ASSERT_EQ(hero->draws.size(), 1u);
    EXPECT_TRUE(hero->draws[0].hasFilter);
    EXPECT_EQ(hero->draws[0].type, ECardType::Attack);

    // A fighter named twice keeps one entry holding both draws.
    const auto twice = context->DrawCards(std::vector<WorldObjectPtr>{hero, hero}, 2, false, ECardType::None, {},
                                          false, false);
    ASSERT_EQ(twice.size(), 1u);
    // Each mention of the hero draws 2 cards and the results are joined: 2 + 2 = 4 under one
    // entry.
    EXPECT_EQ(twice[0].second.size(), 4u);
}

TEST(ScriptContextBuffs, BaseBuffsAreAppliedToFightersOnlyAndUnknownTypesDoNothing)
{
    auto root = RaidDoubles::NewDataRoot();
    const auto weak = BaseBuffOf(EBuff::Weak);
    // The custom buff is put in the data on purpose: its presence there must not be enough for it
    // to be found by type.
    root->BaseBuffs = RaidTest::ArrayOf<std::shared_ptr<BaseBuff>>({weak, BaseBuffOf(EBuff::Custom)});
    Scene scene(root);
    auto player = scene.MakePlayer();
    auto rat = scene.MakeFighter(1);
    auto hero = scene.MakePlayerFighter(player, 0);
    CardContext context(scene.battle);
    // Set by hand because this test does not use the fixture; the records below are checked for
    // this very pointer.
    context.context = std::make_shared<Common::SimpleContext>(scene.host->GlobalContext());

    // The player object is no fighter and is skipped, which leaves one application for the
    // creature and one for the hero.
    context.ApplyBaseBuff(std::vector<WorldObjectPtr>{player, rat, hero}, hero, EBuff::Weak, 3, nullptr);
    ASSERT_EQ(rat->applied.size(), 1u);
    EXPECT_EQ(rat->applied[0].data, weak);
    EXPECT_EQ(rat->applied[0].context, context.context);
    EXPECT_EQ(rat->applied[0].source, hero);
    EXPECT_EQ(rat->applied[0].valueBase.Get<std::int32_t>(), 3);
    EXPECT_EQ(hero->applied.size(), 1u);

    context.ApplyBaseBuff(FighterPtr(rat), hero, EBuff::Custom, 1, nullptr); // never filed
    context.ApplyBaseBuff(FighterPtr(rat), hero, EBuff::Vulnerable, 1, nullptr); // not in the data
    context.ApplyBuff(FighterPtr(rat), hero, nullptr, 1, nullptr);              // a missing link
    // None of the three calls above threw or added a record, so the count is still the 1 from the
    // first application.
    EXPECT_EQ(rat->applied.size(), 1u);
    // Handed over directly as data, so no lookup by type stands in the way.
    const auto custom = RaidTest::Asset<Buff>("Bleed");
    context.ApplyBuff(FighterPtr(rat), hero, custom, 4, nullptr);
    ASSERT_EQ(rat->applied.size(), 2u);
    EXPECT_EQ(rat->applied[1].data, custom);
}

TEST_F(ScriptContextFixture, TargetsAreLookedUpOnTheFirstStepOfEachEnumeration)
{
    auto context = MakeContext();
    const Raid::FighterSequence targets = context->EnumTargets(hero, rat, ETarget::Enemy, true);
    EXPECT_EQ(scene.env->fighterLookups, 0); // nothing happens until it is stepped

    // Made after the sequence, so the fighters below can only be found if the battle is looked up
    // when the walk starts.
    auto battle = scene.MakeBattle({hero, rat});
    battle->targets = {rat, hero};
    EXPECT_EQ(targets.ToVector(), (std::vector<FighterPtr>{rat, hero}));
    // One lookup serves the whole walk, although two fighters were stepped through.
    EXPECT_EQ(scene.env->fighterLookups, 1);
    ASSERT_EQ(battle->enumCalls.size(), 1u);
    EXPECT_EQ(battle->enumCalls[0].owner, hero);
    EXPECT_EQ(battle->enumCalls[0].target, rat);
    EXPECT_EQ(battle->enumCalls[0].mode, ETarget::Enemy);
    EXPECT_TRUE(battle->enumCalls[0].allVariants);

    // A fresh enumeration asks again and sees the battle of its moment.
    battle->targets = {hero};
    auto enumerator = targets.Enumerate();
    ASSERT_TRUE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.Current(), hero);
    EXPECT_EQ(scene.env->fighterLookups, 2);
    EXPECT_FALSE(enumerator.MoveNext());
    // An enumerator goes forward only; walking again means calling Enumerate on the sequence once
    // more.
    EXPECT_THROW(enumerator.Reset(), Sys::NotSupportedException);

    // The sequence keeps no fighter alive; a target that is gone selects nothing.
    auto ghost = scene.MakeFighter(1);
    const auto haunted = context->EnumTargets(hero, ghost, ETarget::Enemy, false);
    ghost.reset();
    scene.world.Sync(); // the added record held it until now
    EXPECT_TRUE(haunted.ToVector().empty());
    // The two calls are those of the earlier walks. With its target gone, the sequence ended
    // before asking the battle.
    EXPECT_EQ(battle->enumCalls.size(), 2u);

    // An enumerator taken from a temporary sequence keeps what it enumerates.
    auto stepper = context->EnumTargets(hero, rat, ETarget::Enemy, false).Enumerate();
    ASSERT_TRUE(stepper.MoveNext());
    EXPECT_EQ(stepper.Current(), hero);
    // Moved into the factory below, so the weak pointer expires exactly when the factory is
    // destroyed. The temporary sequence is gone after that statement, and the enumerator alone
    // must keep the factory alive.
    auto probe = std::make_shared<int>(0);
    const std::weak_ptr<int> probeRef = probe;
    auto listed = Raid::FighterSequence([probe = std::move(probe)] {
                      return Raid::FighterSequence::Step([](FighterPtr&) { return false; });
                  }).Enumerate();
    EXPECT_FALSE(probeRef.expired());
    EXPECT_FALSE(listed.MoveNext());
}

TEST_F(ScriptContextFixture, ASequenceHandsOverItsStepsWithTheirPlace)
{
    const Raid::FighterSequence listed = Raid::FighterSequence::Of({rat, hero, rat});
    auto step = listed.Steps();
    // Taken before the first step, yet it continues where the original stands: the two take turns
    // below and yield rat, hero, rat between them.
    const auto copy = step;
    FighterPtr next;
    // Copies of a step share one walk, as copies of a factory's step do.
    ASSERT_TRUE(step(next));
    EXPECT_EQ(next, rat);
    ASSERT_TRUE(copy(next));
    EXPECT_EQ(next, hero);
    ASSERT_TRUE(step(next));
    EXPECT_EQ(next, rat);
    // The end is shared as well: the original took the last fighter, so the copy finds nothing
    // left.
    EXPECT_FALSE(copy(next));
    // A default sequence hands out an empty function, which has to be tested before it is called.
    EXPECT_FALSE(Raid::FighterSequence().Steps());

    // A range-for walks its own enumeration; ended iterators compare equal.
    int made = 0;
    // The position lives in the factory and the step refers to it, so the factory must outlive the
    // step. Resetting it on each call is what lets a second walk start from the beginning.
    const Raid::FighterSequence counted([this, &made, at = 0]() mutable {
        ++made;
        at = 0;
        return Raid::FighterSequence::Step([&at, this](FighterPtr& out) {
            if (at++ == 2)
                return false;
            // Reached with the old position at 0 and at 1, so a walk yields the hero twice; at 2
            // the step ends it.
            out = hero;
            return true;
        });
    });
    for (int round = 1; round <= 2; ++round) {
        std::vector<FighterPtr> seen;
        for (const FighterPtr& fighter : counted)
            seen.push_back(fighter);
        EXPECT_EQ(seen, (std::vector<FighterPtr>{hero, hero}));
        // The factory runs once per loop, so asking for the end iterator must not start an
        // enumeration of its own.
        EXPECT_EQ(made, round);
    }
    EXPECT_TRUE(counted.end() == counted.end());
    EXPECT_FALSE(counted.begin() == counted.end());
}

TEST_F(ScriptContextFixture, CasterOfASource)
{
    // The buff belongs to the creature and the card to the hero, so a caster taken from the wrong
    // place would not match its row.
    auto buff = scene.Make<RaidDoubles::BattleBuff>();
    buff->fighter = rat;
    card->fighter = hero;
    auto ability = scene.Make<RaidDoubles::BattleAbility>();
    ability->fighter = rat;
    // Each row pairs a source with the caster expected for it. Fighters are their own casters;
    // buffs, cards and abilities answer with their fighter; the remaining sources, null included,
    // have none.
    const std::pair<WorldObjectPtr, FighterPtr> cases[] = {
        {rat, rat},
        {hero, hero},
        {buff, rat},
        {card, hero},
        {ability, rat},
        {scene.MakePotion(nullptr, scene.Item<Potion>("Flask")), nullptr},
        {scene.MakeRelic(nullptr, scene.Item<Relic>("Charm")), nullptr},
        {scene.Make<RaidDoubles::Event>(), nullptr},
        {player, nullptr},
        {nullptr, nullptr},
    };
    // The row number is printed on failure, since the pointers would not tell which source went
    // wrong.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Raid::IScriptContext::GetCaster(cases[i].first), cases[i].second) << i;
}

TEST_F(ScriptContextFixture, IndexerReadsAndWritesThroughTheExpressionContext)
{
    auto context = MakeContext();
    // Caught by hand because the message is part of what is checked. FAIL covers the case where
    // Get returns normally.
    try {
        (void)context->Get("hp");
        FAIL() << "expected an invalid operation";
    } catch (const Sys::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Missed context (path='hp')");
    }
    EXPECT_THROW(context->Set("hp", Sys::Box::From(1)), Sys::InvalidOperationException);

    // Kept by the test as well as by the context, so the stored value can later be read without
    // going through the indexer.
    auto holder = std::make_shared<Common::SimpleVariableHost>();
    struct HostContext : Common::SimpleContext {
        using SimpleContext::SimpleContext;
        std::shared_ptr<Common::IVariableHost> GetVariableHost(std::string_view name) override
        {
            // Other names go on to the base class, so adding this host does not hide the ones it
            // already answers.
            return name == "bag" ? bag : SimpleContext::GetVariableHost(name);
        }
        std::shared_ptr<Common::IVariableHost> bag;
    };
    auto expression = std::make_shared<HostContext>(scene.host->GlobalContext());
    expression->bag = holder;
    context->context = expression;

    try {
        (void)context->Get("charges");
        FAIL() << "expected an invalid operation";
    } catch (const Sys::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Variable not found (path='charges')");
    }
    // Resolved although the name has no host part and the test never stored it.
    EXPECT_EQ(context->Get("Intent_AggressiveAttack").Get<std::int32_t>(), 129);

    // Without a host part the default is answered every time and stored nowhere.
    EXPECT_EQ(context->Get("charges", Sys::Box::From(4)).Get<std::int32_t>(), 4);
    EXPECT_EQ(context->Get("charges", Sys::Box::From(5)).Get<std::int32_t>(), 5);
    EXPECT_THROW((void)context->Get("charges"), Sys::InvalidOperationException);
    // Accepted without an error, but with no host to write to the value is not kept, as the next
    // read shows.
    context->Set("charges", Sys::Box::From(1));
    EXPECT_THROW((void)context->Get("charges"), Sys::InvalidOperationException);

    // With one it is stored in the host and found from then on.
    EXPECT_EQ(context->Get("bag.charges", Sys::Box::From(4)).Get<std::int32_t>(), 4);
    // The default of 9 is ignored, because the read before it stored 4 under this name.
    EXPECT_EQ(context->Get("bag.charges", Sys::Box::From(9)).Get<std::int32_t>(), 4);
    context->Set("bag.charges", Sys::Box::From(2));
    EXPECT_EQ(context->Get("bag.charges").Get<std::int32_t>(), 2);
    Sys::Box stored;
    // The host files the value under the bare name; the part before the dot serves only to select
    // the host.
    ASSERT_TRUE(holder->Get("charges", stored));
    EXPECT_EQ(stored.Get<std::int32_t>(), 2);
}

// Checks the type registration: the full names, and which context types can stand in for which.
// Card contexts are also player contexts, while buff contexts are script contexts without being
// player ones.
TEST(ScriptContextRegistration, FamilyNamesAndChains)
{
    EXPECT_EQ(Sys::TypeOf<Raid::IScriptContext>().FullName(), "Vorlenmark.Raid.IScriptContext");
    EXPECT_EQ(Sys::TypeOf<Raid::ICardContext>().FullName(), "Vorlenmark.Raid.ICardContext");
    EXPECT_TRUE(Sys::TypeOf<Raid::ICardContext>().IsAssignableTo(Sys::TypeOf<Raid::IPlayerContext>()));
    EXPECT_TRUE(Sys::TypeOf<Raid::IEventContext>().IsAssignableTo(Sys::TypeOf<Raid::IScriptContext>()));
    EXPECT_TRUE(Sys::TypeOf<Raid::IBuffContext>().IsAssignableTo(Sys::TypeOf<Raid::IScriptContext>()));
    EXPECT_FALSE(Sys::TypeOf<Raid::IBuffContext>().IsAssignableTo(Sys::TypeOf<Raid::IPlayerContext>()));
}

// Two sets match when they share at least one bit. A value without bits therefore does not even
// match itself, as the Inherit case shows. For the top bit, 0x80000000 and 0xFFFFFFFF share
// 0x80000000, which would be negative as a signed 32-bit number, so a test for a result above zero
// would miss it.
TEST(GameEnumsExtensionTest, AnySetInTheEnumerationsWidthAndLiveOpsSources)
{
    using Raid::GameEnumsExtension;
    EXPECT_TRUE(GameEnumsExtension::IsAnySet(ETarget::AllParticipants, ETarget::Enemy));
    EXPECT_FALSE(GameEnumsExtension::IsAnySet(ETarget::AllAllies, ETarget::Enemy));
    EXPECT_FALSE(GameEnumsExtension::IsAnySet(ETarget::Inherit, ETarget::Inherit));
    EXPECT_TRUE(GameEnumsExtension::IsAnySet(ECardTypeFlags::Any, ECardTypeFlags::Curse));
    EXPECT_FALSE(GameEnumsExtension::IsAnySet(ECardTypeFlags::NonAttack, ECardTypeFlags::Attack));
    // The top bit of an unsigned 32-bit set counts.
    EXPECT_TRUE(GameEnumsExtension::IsAnySet(static_cast<ECardFlag>(0x80000000u), static_cast<ECardFlag>(0xFFFFFFFFu)));
    EXPECT_TRUE(GameEnumsExtension::IsAnySet(Raid::EDamageModifier::Standard, Raid::EDamageModifier::Strength));
    EXPECT_TRUE(GameEnumsExtension::IsAnySet(ELocationFilter::Everything, ELocationFilter::Dungeon));
    EXPECT_TRUE(GameEnumsExtension::IsAnySet(EIntent::AggressiveAttack, EIntent::Attack));

    // Expected answers written out kind by kind, negatives included. The loop checks the rows
    // listed here and nothing else, so a new kind needs its own row to be covered.
    const std::pair<EDungeonKind, bool> kinds[] = {
        {EDungeonKind::None, false},        {EDungeonKind::Regular, false},    {EDungeonKind::Tutorial1, false},
        {EDungeonKind::Tutorial2, false},   {EDungeonKind::DailyDungeon, true}, {EDungeonKind::DragonHeart, true},
        {EDungeonKind::PvpArena, true},     {EDungeonKind::Critterclash, false}, {EDungeonKind::ShardHunt, true},
        {EDungeonKind::FortunesCalendar, false},
    };
    for (const auto& [kind, liveOps] : kinds)
        EXPECT_EQ(GameEnumsExtension::IsLiveOpsItem(kind), liveOps) << static_cast<int>(kind);
}

} // namespace
