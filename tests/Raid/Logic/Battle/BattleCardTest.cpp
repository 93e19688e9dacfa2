#include "Raid/Logic/Battle/BattleCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../Scripts/BattleDoubles.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace BattleCardTest {

using namespace Raid::Resources;
using Raid::BattleCard;
using Raid::EBattleCardFlag;
using RaidDoubles::Scene;

// A card script that counts what its card asks of it; its apply count is "card.upgrade + 1".
class CountingCard final : public Raid::CardScript {
    SYS_OBJECT(CountingCard)
public:
    CountingCard() = default;
    std::string ApplyCount() const override { return "card.upgrade + 1"; }
    void OnApply() override { ++applied; }
    void OnDestroy() override { ++destroyed; }
    static inline int applied = 0;
    static inline int destroyed = 0;
};

class BattleCardFixture : public ::testing::Test {
protected:
    BattleCardFixture()
    {
        static const bool registered = [] {
            RaidDoubles::RegisterEmptyScripts();
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<CountingCard>());
            return true;
        }();
        (void)registered;
        CountingCard::applied = CountingCard::destroyed = 0;
        hero = scene.WithContext(scene.MakePlayerFighter(player, 0));
        scene.world.Stub().Post()->Subscribe<Raid::CardUpdatedEvent>(
            -7, [this](const std::shared_ptr<Raid::CardUpdatedEvent>& evt) { updates.push_back(evt); });
    }

    std::shared_ptr<Card> Data(const std::string& name, const std::string& cost = "1", std::int32_t maxUpgrade = 3)
    {
        auto data = scene.Item<Card>(name, "CountingCard");
        data->EnergyCost = cost;
        data->MaxUpgrade = maxUpgrade;
        return data;
    }
    std::shared_ptr<Raid::DeckCard> Deck(const std::shared_ptr<Card>& data, std::int32_t upgrade)
    {
        auto card = Tidewell::MakeObject<Raid::DeckCard>(scene.world.Stub(), data, upgrade, player, std::string());
        scene.made.push_back(card);
        return card;
    }
    std::shared_ptr<BattleCard> Make(const std::shared_ptr<Raid::DeckCard>& deck, const std::shared_ptr<Card>& data)
    {
        auto card = Tidewell::MakeObject<BattleCard>(scene.world.Stub(), deck, data, hero, scene.battle);
        scene.made.push_back(card);
        return card;
    }
    std::int32_t Int(const BattleCard& card, const char* name) const
    {
        Sys::Box value;
        EXPECT_TRUE(card.Get(name, value)) << name;
        return Platform::Expressions::DynamicValue(value).Int32();
    }

    Scene scene;
    std::shared_ptr<Raid::Player> player = scene.MakePlayer();
    std::shared_ptr<RaidDoubles::PlayerFighter> hero;
    std::vector<std::shared_ptr<Raid::CardUpdatedEvent>> updates;
};

TEST_F(BattleCardFixture, TheBattleUpgradeOverridesTheDeckCardsAndReturnsToIt)
{
    const auto deck = Deck(Data("Strike"), 2);
    const auto card = Make(deck, nullptr);
    EXPECT_EQ(card->Upgrade(), 2);
    EXPECT_FALSE(card->IsUpgraded());
    updates.clear();

    EXPECT_FALSE(card->AddUpgrade(false, false)); // the player's data allows no upgrade
    EXPECT_TRUE(card->AddUpgrade(true, true));
    EXPECT_EQ(card->Upgrade(), 3);
    EXPECT_EQ(deck->Upgrade(), 2);
    EXPECT_TRUE(card->IsUpgraded());
    EXPECT_FALSE(card->AddUpgrade(true, false)); // past the data's maximum
    EXPECT_TRUE(card->SetUpgrade(3, false, false)); // the current level: nothing sent
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0]->ShowBlink());
    EXPECT_TRUE(card->SetUpgrade(BattleCard::NoUpgrade, false, false));
    EXPECT_EQ(card->Upgrade(), 2);
    EXPECT_EQ(updates.size(), 2u);

    const auto unlimited = Data("Ritual");
    unlimited->Flags = ECardFlag::UnlimRaidUpgrades;
    const auto spawned = Make(nullptr, unlimited);
    EXPECT_TRUE(spawned->SetUpgrade(7, false, false));
    EXPECT_EQ(spawned->Upgrade(), 7);
}

TEST_F(BattleCardFixture, FlagsDecidePlayabilityAndEachChangeIsSentOnce)
{
    const auto card = Make(nullptr, Data("Guard"));
    ASSERT_EQ(updates.size(), 1u); // made Allowed
    EXPECT_TRUE(card->IsPlayable());
    const struct {
        EBattleCardFlag flag;
        bool value;
        bool changed;
        bool playable;
    } steps[] = {
        {EBattleCardFlag::Frozen, true, true, false},
        {EBattleCardFlag::Frozen, true, false, false},
        {EBattleCardFlag::Frozen, false, true, true},
        {EBattleCardFlag::Silenced, true, true, false},
        {EBattleCardFlag::Silenced, false, true, true},
        {EBattleCardFlag::Allowed, false, true, false},
    };
    std::size_t sent = updates.size();
    for (const auto& step : steps) {
        EXPECT_EQ(card->SetFlag(step.flag, step.value), step.changed);
        EXPECT_EQ(card->IsPlayable(), step.playable);
        sent += step.changed ? 1 : 0;
        EXPECT_EQ(updates.size(), sent);
    }
    const auto unplayable = Data("Curse");
    unplayable->Flags = ECardFlag::Unplayable;
    EXPECT_FALSE(Make(nullptr, unplayable)->IsPlayable());
}

TEST_F(BattleCardFixture, EnergyCostsComeFromTheDeckCardOrTheDataAndExpireByLifetime)
{
    const auto spawned = Make(nullptr, Data("Bolt", "1+card.upgrade", 2));
    EXPECT_EQ(spawned->EnergyCostBase(), "1+card.upgrade");
    EXPECT_EQ(spawned->EnergyCost(), 1);
    EXPECT_EQ(spawned->UpgradeMax(), 2);
    EXPECT_FALSE(spawned->IsEnergyCostModified());

    const auto dealt = Make(Deck(Data("Cleave", "2"), 0), nullptr);
    EXPECT_EQ(dealt->EnergyCostBase(), "2");
    dealt->SetEnergyCost("0", Raid::ModifiableParam::LifetimeCardUse);
    dealt->AddEnergyCostMultiplier("3", Raid::ModifiableParam::LifetimeTurn);
    EXPECT_EQ(dealt->EnergyCost(), 0);
    EXPECT_TRUE(dealt->IsEnergyCostModified());
    // A use drops no multiplier here, and then leaves the replacement alone too.
    dealt->OnCardUsed();
    EXPECT_EQ(dealt->EnergyCost(), 0);
    scene.world.Stub().SendEvent(Sys::MakeShared<Raid::EndTurnEvent>(hero));
    EXPECT_EQ(dealt->EnergyCost(), 2);
    EXPECT_FALSE(dealt->IsEnergyCostModified());
    EXPECT_THROW(dealt->SetEnergyCost("5", 2), Sys::ArgumentOutOfRangeException);
}

// The cost is read before every expiry, so each reading after one must see what the expiry
// dropped and nothing else: a replacement alone, multipliers alone, both, or neither, each under
// each lifetime, through a card use and then a turn's end.
TEST_F(BattleCardFixture, AnExpiryChangesTheCostReadBeforeItExactlyByWhatItDrops)
{
    using P = Raid::ModifiableParam;
    struct Case {
        const char* replacement; // none when null
        std::uint32_t replacementTurns;
        const char* multiplier; // none when null
        std::uint32_t multiplierTurns;
        std::int32_t atStart, afterUse, afterTurn;
    };
    const Case cases[] = {
        {nullptr, 0, nullptr, 0, 2, 2, 2},
        {"5", P::LifetimeCardUse, nullptr, 0, 5, 2, 2},
        {"5", P::LifetimeTurn, nullptr, 0, 5, 5, 2},
        {"5", P::LifetimeForGood, nullptr, 0, 5, 5, 5},
        {nullptr, 0, "3", P::LifetimeCardUse, 6, 2, 2},
        {nullptr, 0, "3", P::LifetimeTurn, 6, 6, 2},
        {nullptr, 0, "3", P::LifetimeForGood, 6, 6, 6},
        // With multipliers, an expiry that drops none of them leaves the replacement too.
        {"5", P::LifetimeCardUse, "3", P::LifetimeTurn, 15, 15, 2},
        {"5", P::LifetimeTurn, "3", P::LifetimeCardUse, 15, 5, 5},
        {"5", P::LifetimeForGood, "3", P::LifetimeCardUse, 15, 5, 5},
    };
    for (const Case& c : cases) {
        const auto card = Make(Deck(Data("Cleave", "2"), 0), nullptr);
        EXPECT_EQ(card->EnergyCost(), 2);
        if (c.replacement)
            card->SetEnergyCost(c.replacement, c.replacementTurns);
        if (c.multiplier)
            card->AddEnergyCostMultiplier(c.multiplier, c.multiplierTurns);
        const std::string label = std::string(c.replacement ? c.replacement : "-") + "/" +
                                  std::to_string(c.replacementTurns) + " " + (c.multiplier ? c.multiplier : "-") + "/" +
                                  std::to_string(c.multiplierTurns);
        EXPECT_EQ(card->EnergyCost(), c.atStart) << label;
        card->OnCardUsed();
        EXPECT_EQ(card->EnergyCost(), c.afterUse) << label;
        scene.world.Stub().SendEvent(Sys::MakeShared<Raid::EndTurnEvent>(hero));
        EXPECT_EQ(card->EnergyCost(), c.afterTurn) << label;
        EXPECT_EQ(card->EnergyCostParam()->Value(), card->EnergyCostParam()->Build()) << label;
    }
}

// A plain number is read without the formula look-up; every other text, however close to one,
// still goes through it, and both ways give the same cost.
TEST_F(BattleCardFixture, ACostReadAsAPlainNumberMatchesItsFormula)
{
    // The last ones come back to texts read before, after themselves and after a formula.
    const char* texts[] = {"0",  "7",  "12",   "999999999", "1000000000", "07", "00",  "-3",
                           " 4", "4 ", "2*3", "1+card.upgrade", "1.5",  "", "7", "7", "2*3", "7", "", ""};
    const auto deck = Deck(Data("Cleave", "2"), 1);
    const auto card = Make(deck, nullptr);
    for (const char* text : texts) {
        card->SetEnergyCost(text, Raid::ModifiableParam::LifetimeForGood);
        deck->SetEnergyCost(text);
        const std::string built = card->EnergyCostParam()->Value();
        EXPECT_EQ(card->EnergyCost(), card->Eval(built).Int32()) << '"' << text << '"';
        // An empty replacement is none: the deck card's own cost stays.
        const std::string own = deck->EnergyCostParam();
        EXPECT_EQ(deck->EnergyCost(), std::max(0, deck->Eval(own).Int32())) << '"' << text << '"';
    }
    // A multiplier makes the text a product even when every part is a plain number.
    card->SetEnergyCost("2", Raid::ModifiableParam::LifetimeForGood);
    card->AddEnergyCostMultiplier("3", Raid::ModifiableParam::LifetimeForGood);
    EXPECT_EQ(card->EnergyCost(), 6);
}

// A dealt card's cost starts as its deck card's cost written out, already built: each read of it,
// before and after the binding, and after changes back to it, is what a parameter given that
// text would read.
TEST_F(BattleCardFixture, ADealtCardStartsFromItsDeckCardsCostBuiltAsItsText)
{
    struct Case {
        const char* deckText;
        std::int32_t upgrade;
        const char* dealtText;
        std::int32_t cost;
    };
    const Case cases[] = {
        {"0", 0, "0", 0},     {"2", 0, "2", 2},         {"12345", 0, "12345", 12345},
        {"2*3", 0, "6", 6},   {"1+card.upgrade", 2, "3", 3}, {"0-4", 0, "0", 0},
    };
    for (const Case& c : cases) {
        const auto deck = Deck(Data("Cleave", c.deckText), c.upgrade);
        const auto card = Make(deck, nullptr);
        const auto& param = *card->EnergyCostParam();
        const auto text = Tidewell::MakeObject<Raid::ModifiableParam>(scene.world.Stub(), std::string(c.dealtText));
        scene.made.push_back(text);
        text->Initialize();
        EXPECT_EQ(card->EnergyCostBase(), c.dealtText) << c.deckText;
        EXPECT_EQ(param.ValueBase(), text->ValueBase()) << c.deckText;
        EXPECT_EQ(card->EnergyCost(), c.cost) << c.deckText;
        std::int32_t plain = -1, plainOfText = -1;
        EXPECT_EQ(card->EnergyCostParam()->PlainValue(plain), text->PlainValue(plainOfText)) << c.deckText;
        EXPECT_EQ(plain, plainOfText) << c.deckText;
        EXPECT_EQ(card->EnergyCostParam()->Value(), text->Value()) << c.deckText;
        // Built again after a binding, and after a change away and back.
        card->Initialize(scene.battle);
        EXPECT_EQ(card->EnergyCostParam()->Value(), c.dealtText) << c.deckText;
        card->SetEnergyCost("9", Raid::ModifiableParam::LifetimeForGood);
        EXPECT_EQ(card->EnergyCost(), 9) << c.deckText;
        card->ResetEnergyCost();
        EXPECT_EQ(card->EnergyCost(), c.cost) << c.deckText;
        EXPECT_EQ(card->EnergyCostParam()->Value(), card->EnergyCostParam()->Build()) << c.deckText;
    }
}

TEST_F(BattleCardFixture, EmbeddedVariablesAndTheOwnExhaustFlag)
{
    const auto data = Data("Flash", "2", 1);
    data->Exhaust = "card.upgrade > 5";
    const auto card = Make(nullptr, data);
    card->XCardBonus(4);
    const std::pair<const char*, std::int32_t> numbers[] = {
        {"upgrade", 0}, {"is_max_upgrade", 0}, {"x_bonus", 4}, {"cost", 2}, {"cost_base", 2}, {"exhaust", 0},
    };
    for (const auto& [name, expected] : numbers)
        EXPECT_EQ(Int(*card, name), expected) << name;
    card->Set(Card::ExhaustVariableName, Sys::Box::From(std::int32_t{1}));
    EXPECT_FALSE(card->IsExhaust()); // only a boolean counts
    card->Set(Card::ExhaustVariableName, Sys::Box::From(true));
    EXPECT_TRUE(card->IsExhaust());
    // Only the flag's own name counts, whatever else the card stores; a false or a removed flag
    // leaves the answer to the card's data.
    card->Set("other", Sys::Box::From(true));
    card->Set(Card::ExhaustVariableName, Sys::Box::From(false));
    EXPECT_FALSE(card->IsExhaust());
    card->Remove(Card::ExhaustVariableName);
    EXPECT_FALSE(card->IsExhaust());
    EXPECT_TRUE(card->SetUpgrade(1, true, false));
    EXPECT_EQ(Int(*card, "is_max_upgrade"), 1);
}

// The card's context is made when first asked for, yet as its binding would have made it: below
// the fighter's context of that moment, one object from then on, and a new one at each binding.
TEST_F(BattleCardFixture, TheContextSitsBelowTheFightersContextOfItsBinding)
{
    const auto card = Make(nullptr, Data("Strike", "1", 3));
    const auto bound = hero->context;
    scene.WithContext(hero); // the fighter's context changes before the card's is first read
    ASSERT_NE(hero->context, bound);
    const auto context = card->Context();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->Parent(), bound);
    EXPECT_EQ(context->Card(), card);
    EXPECT_EQ(card->Context(), context);
    EXPECT_EQ(card->Eval("card.upgrade + 2").Int32(), 2);

    card->Initialize(scene.battle);
    const auto again = card->Context();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, context);
    EXPECT_EQ(again->Parent(), hero->context);
}

TEST_F(BattleCardFixture, TheScriptIsBoundInTheWritableWorldAndLetGoOnDestroy)
{
    const auto card = Make(nullptr, Data("Strike", "1", 3));
    ASSERT_NE(card->Script(), nullptr);
    ASSERT_TRUE(card->SetUpgrade(2, true, false));
    EXPECT_EQ(card->StartApply(nullptr, nullptr), 3);
    card->Apply(Raid::FighterSequence::Of({}));
    card->FinishApply();
    EXPECT_EQ(CountingCard::applied, 1);

    card->AddEnergyCostMultiplier("2", Raid::ModifiableParam::LifetimeTurn);
    card->Destroy();
    EXPECT_EQ(CountingCard::destroyed, 1);
    EXPECT_EQ(card->Script(), nullptr);
    EXPECT_TRUE(card->EnergyCostParam()->IsDestroyed());
    updates.clear();
    scene.world.Stub().SendEvent(Sys::MakeShared<Raid::EndTurnEvent>(hero));
    EXPECT_TRUE(updates.empty()); // a destroyed card hears no turn end
    EXPECT_EQ(card->EnergyCostParam()->Multipliers().size(), 1u);

    auto missing = scene.Item<Card>("Ghost", "NoSuchCardScript");
    try {
        Make(nullptr, missing);
        FAIL() << "a card without its script class is refused";
    } catch (const Sys::InvalidCastException& error) {
        EXPECT_STREQ(error.what(), "Missed script type (name='Ghost')");
    }

    Tidewell::World<TestWorld::EmptyRoot> replica(0, Tidewell::EWorldFlags::None);
    auto blank = Sys::TypeOf<BattleCard>().CreateBlankAs<BattleCard>();
    blank->Initialize(scene.battle); // no owner: logged, nothing bound
    EXPECT_EQ(blank->Context(), nullptr);
    EXPECT_EQ(blank->Script(), nullptr);
}

} // namespace BattleCardTest

RAID_DOUBLE_TYPE(BattleCardTest::CountingCard, "BattleCardTest.CountingCard", Raid::CardScript)
