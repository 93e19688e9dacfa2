/*
 * Lets a test drive a player fighter and see the effect in three places: the calls its cards
 * record, the sums in its statistics and the events the world posts. The fixture's constructor
 * swaps in the factories for both doubles, so they are in place before Hero() builds a fighter and
 * its cards. From then on a test reaches the doubles through Of() or a cast of Stats(), changes
 * their public fields and acts on the fighter. The destructor puts the former factories back.
 */
#pragma once
// A real player fighter of a real raid player (a hero that draws 5, gains 3 energy and holds at
// most 10 cards) over small battle cards that record what the fighter asks of them, and battle
// statistics that count. The card and statistics makers are registered for the fixture's life.

#include <memory>
#include <string>
#include <vector>

#include "FighterFixture.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/BattleStats.h"
#include "Raid/Logic/Player/CreationRecord.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"

namespace FighterTest {

class TestCard final : public Raid::BattleCard {
    SYS_OBJECT(TestCard)

public:
    TestCard(Tidewell::IWorld& world, std::shared_ptr<Raid::DeckCard> deck, std::shared_ptr<Res::Card> data,
         const std::shared_ptr<Raid::PlayerFighter>& owner)
        : BattleCard(world), deck(std::move(deck)), data(std::move(data)), owner(owner)
    {
    }
    // Matches the factory signature that RegisterFactory takes. The battle context is dropped,
    // since Context() answers null and Initialize() does nothing.
    static std::shared_ptr<Raid::BattleCard> Make(Tidewell::IWorld& world, const std::shared_ptr<Raid::DeckCard>& card,
                                                  const std::shared_ptr<Res::Card>& data,
                                                  const std::shared_ptr<Raid::PlayerFighter>& owner,
                                                  const std::shared_ptr<Raid::BattleContext>&)
    {
        return Tidewell::MakeObject<TestCard>(world, card, data, owner);
    }

    FighterPtr Fighter() const override { return owner.lock(); }
    const std::shared_ptr<Res::Card>& Data() const override { return data; }
    std::shared_ptr<Raid::DeckCard> DeckCard() const override { return deck; }
    std::int32_t Upgrade() const override { return upgrade; }
    std::shared_ptr<Raid::BattleCardContext> Context() const override { return nullptr; }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override {}
    bool SetUpgrade(std::int32_t value, bool, bool) override
    {
        // Takes any value and reports success, so a test reads back exactly the upgrade the
        // fighter passed on.
        upgrade = value;
        return true;
    }
    std::int32_t EnergyCost() const override { return cost; }
    bool IsExhaust() const override { return exhaust; }
    bool IsAllowed() const override { return allowed; }
    void IsAllowed(bool value) override { allowed = value; }
    std::int32_t StartApply(std::shared_ptr<Common::BaseContext>, const FighterPtr&) override
    {
        // The returned count sets how many passes the fighter makes: 2 gives start, used, apply,
        // used, apply, finish, while 0 gives start, finish.
        calls.push_back("start");
        return applyCount;
    }
    void Apply(Raid::FighterSequence) override { calls.push_back("apply"); }
    void FinishApply() override { calls.push_back("finish"); }
    void OnCardUsed() override { calls.push_back("used"); }

    std::shared_ptr<Raid::DeckCard> deck;
    std::shared_ptr<Res::Card> data;
    // Weak, so that a card lying in a pile does not keep its own fighter alive. Fighter() gives
    // null once the last owner has let go.
    std::weak_ptr<Raid::PlayerFighter> owner;
    std::int32_t upgrade = 0;
    std::int32_t cost = 1;
    std::int32_t applyCount = 1;
    bool exhaust = false;
    bool allowed = false;
    std::vector<std::string> calls;
};

class Stats final : public Raid::BattleStats {
    SYS_OBJECT(Stats)

public:
    explicit Stats(Tidewell::IWorld& world) : BattleStats(world) {}
    static std::shared_ptr<Raid::BattleStats> Make(Tidewell::IWorld& world) { return Tidewell::MakeObject<Stats>(world); }

    void AddDamageDealt(const Tidewell::WorldObject*, std::int32_t damage) override { dealt += damage; }
    void AddDamageReceived(std::int32_t actual, std::int32_t passed) override
    {
        // The two amounts are summed apart, so a test can tell what was received from what was
        // passed.
        received += actual;
        receivedPassed += passed;
    }
    void AddHealReceived(std::int32_t amount) override { healed += amount; }
    void AddCardUsed(const std::shared_ptr<Res::Card>&) override { ++cardsUsed; }
    void AddPotionUsed(const std::shared_ptr<Res::Potion>&) override { ++potionsUsed; }
    void AddResurrect(Common::Resources::ECurrency currency) override { resurrects.push_back(currency); }

    std::int32_t dealt = 0, received = 0, receivedPassed = 0, healed = 0, cardsUsed = 0, potionsUsed = 0;
    std::vector<Common::Resources::ECurrency> resurrects;
};

class HeroFixture : public Fixture {
protected:
    HeroFixture()
    {
        // RegisterFactory hands back the maker it replaces, which is kept so that the destructor
        // can restore it.
        previousCard = Raid::BattleCard::RegisterFactory(&TestCard::Make);
        previousStats = Raid::BattleStats::RegisterFactory(&Stats::Make);
        // These limits are written to the hero asset that Hero() uses, so a test may still change
        // one before that call, as the test with a hand of 2 does.
        hero->Turn.DrawCardsAmount = 5;
        hero->Turn.EnergyGain = 3;
        hero->Turn.ActiveCardsAmountMax = 10;
        Log<Raid::CardMovedEvent>("Moved");
        Log<Raid::CardStartUseEvent>("StartUse");
        Log<Raid::CardUsedEvent>("Used");
        Log<Raid::CardAppliedEvent>("Applied");
        Log<Raid::CardUsedFinalEvent>("UsedFinal");
        Log<Raid::DrawShuffledEvent>("Shuffled");
        Log<Raid::TurnStartedEvent>("TurnStarted");
        // The log holds names alone. The events themselves are kept here as well, because tests
        // also check a move's card, its source and its destination.
        world().Post()->SubscribeAuto<Raid::CardMovedEvent>(
            [this](const std::shared_ptr<Raid::CardMovedEvent>& evt) { moves.push_back(evt); });
    }
    ~HeroFixture() override
    {
        // The factories are static and outlast the fixture. Left in place, the doubles would also
        // serve tests that run later in the same process.
        Raid::BattleCard::RegisterFactory(previousCard);
        Raid::BattleStats::RegisterFactory(previousStats);
    }

    // A card asset of that type and flags.
    std::shared_ptr<Res::Card> Data(Res::ECardType type = Res::ECardType::Attack, Res::ECardFlag flags = Res::ECardFlag::None)
    {
        // A fresh asset for each call, so changing one card's type or flags leaves the others as
        // they were.
        auto data = Sys::MakeShared<Res::Card>();
        data->Type = type;
        data->Flags = flags;
        return data;
    }
    // A hero whose draw pile holds `count` cards (the deck order: card 0 on top).
    std::shared_ptr<Raid::PlayerFighter> Hero(std::size_t count)
    {
        // Sets the player's health to 20. A further call replaces `player`, which then names the
        // newest hero's player and no longer the earlier one's.
        player = scene.MakePlayer(RaidWorld::HeroCreation(hero, "uid", 20));
        std::vector<std::shared_ptr<Raid::DeckCard>> deck;
        for (std::size_t i = 0; i < count; ++i)
            deck.push_back(Tidewell::MakeObject<Raid::DeckCard>(world(), Data(), 0, player, std::string()));
        auto fighter = Tidewell::MakeObject<Raid::PlayerFighter>(world(), player, deck, scene.battle);
        made.push_back(fighter);
        return fighter;
    }
    // The cast is unchecked: it holds for cards that TestCard::Make built, which means cards made
    // while this fixture's factory is registered.
    static TestCard& Of(const Raid::PlayerFighter::CardPtr& card) { return static_cast<TestCard&>(*card); }

    std::shared_ptr<Res::Hero> hero = scene.Item<Res::Hero>("Knight");
    std::shared_ptr<Raid::Player> player;
    std::vector<std::shared_ptr<Raid::CardMovedEvent>> moves;

private:
    Raid::BattleCard::Factory previousCard = nullptr;
    Raid::BattleStats::Factory previousStats = nullptr;
};

} // namespace FighterTest

RAID_DOUBLE_TYPE(FighterTest::TestCard, "FighterTest.TestCard", Raid::BattleCard)
RAID_DOUBLE_TYPE(FighterTest::Stats, "FighterTest.Stats", Raid::BattleStats)
