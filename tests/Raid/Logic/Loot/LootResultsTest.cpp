#include <gtest/gtest.h>

#include "Raid/Logic/Loot/LootFixture.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Support/LogCapture.h"

using namespace LootTest;
using Raid::LootIndices;
using Raid::LootResult;

namespace {

struct LootResultsTest : LootFixture {
    // A result of `n` cards, potions and relics (named after their slot) and two silver entries.
    std::shared_ptr<LootResult> Result(std::size_t n, std::int32_t cardsAllowed, std::int32_t relicsAllowed,
                                       std::uint32_t choices = LootResult::ChoicesUnlimited)
    {
        std::vector<Raid::LootCardPtr> cards;
        std::vector<Raid::LootPotionPtr> potions;
        std::vector<Raid::LootRelicPtr> relics;
        for (std::size_t i = 0; i < n; ++i) {
            const auto name = std::to_string(i);
            cards.push_back(Sys::MakeShared<Raid::LootCard>(Card("card" + name), 1, Res::ECardPriority::High));
            potions.push_back(Sys::MakeShared<Raid::LootPotion>(Asset<Res::Potion>("potion" + name), 0));
            relics.push_back(Sys::MakeShared<Raid::LootRelic>(Asset<Res::Relic>("relic" + name), 0));
        }
        std::vector<Raid::LootCurrencyPtr> currencies{
            Sys::MakeShared<Raid::LootCurrency>(Common::Resources::PriceEntry{Common::Resources::CurrencyEntry::Silver, 5, {}}),
            Sys::MakeShared<Raid::LootCurrency>(Common::Resources::PriceEntry{Common::Resources::CurrencyEntry::Silver, 7, {}})};
        return Tidewell::MakeObject<LootResult>(world(), choices, 0.75f, cards, cardsAllowed, potions, 2147483647,
                                                relics, relicsAllowed, std::vector<Raid::LootTokenPtr>{}, currencies);
    }

    template <class E>
    static std::vector<std::string> NamesOf(const std::vector<std::shared_ptr<E>>& entries)
    {
        std::vector<std::string> names;
        for (const auto& entry : entries)
            names.push_back(entry ? entry->Item->Name() : "-");
        return names;
    }
};

} // namespace

// One list claimed at a time: which entries come out, which slots stay, and whether the list (and
// a choice) is used up.
TEST_F(LootResultsTest, AClaimTakesFromTheLargestIndexDownAndDeclinesOnSkipOrOutOfRange)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        LootIndices indices;
        Names taken;
        Names left; // the relic list afterwards; empty once dropped
        std::uint32_t choicesLeft;
    };
    const Case cases[] = {
        {"one of three", {1}, {"relic1"}, {"relic0", "-", "relic2"}, 2},
        {"largest first up to the allowance", {0, 2}, {"relic2", "relic0"}, {}, 2},
        {"skip declines the list without a choice", {-1}, {}, {}, 3},
        {"any negative index declines like skip", {-7}, {}, {}, 3},
        {"an index past the list declines it", {0, 3}, {}, {}, 3},
        // Skip sorts first, so it is met after the real indices and the list goes with them.
        {"skip after real indices drops them too", {2, -1}, {}, {}, 3},
        {"an index named twice meets an empty slot once", {1, 1}, {"relic1"}, {"relic0", "-", "relic2"}, 2},
        {"nothing named takes nothing", {}, {}, {"relic0", "relic1", "relic2"}, 3},
    };
    for (const auto& c : cases) {
        auto result = Result(3, 1, 2, 3);
        const auto taken = result->ClaimRelics(c.indices);
        EXPECT_EQ(NamesOf(taken), c.taken) << c.what;
        EXPECT_EQ(NamesOf(result->Relics()), c.left) << c.what;
        EXPECT_EQ(result->ChoicesAllowed(), c.choicesLeft) << c.what;
    }

    // The allowance is kept between claims: one card allowed, the walk starts at the largest.
    auto result = Result(3, 1, 1);
    EXPECT_EQ(NamesOf(result->ClaimCards({0, 2})), Names{"card2"});
    EXPECT_TRUE(result->Cards().empty());
    // The last slot of a list ends it; a slot claimed before is passed over.
    EXPECT_EQ(NamesOf(result->ClaimPotions({1})), Names{"potion1"});
    EXPECT_EQ(NamesOf(result->ClaimPotions({1, 2})), Names{"potion2"});
    EXPECT_EQ(NamesOf(result->Potions()), (Names{"potion0", "-", "-"}));
    EXPECT_EQ(NamesOf(result->ClaimPotions({0})), Names{"potion0"});
    EXPECT_TRUE(result->Potions().empty());
    EXPECT_EQ(result->SilverRemaining(), 12);
    EXPECT_FALSE(result->IsEmpty());
}

TEST_F(LootResultsTest, ClaimHandsTheEntriesToThePlayerAndEndsAUsedUpResult)
{
    auto& log = TestSupport::LogCapture::Instance();
    const auto player = Make();
    const auto other = Make();
    auto results = Tidewell::MakeObject<Raid::LootResults>(world());
    results->Add(player, Result(3, 1, 1, 1));
    results->Add(other, Result(1, 1, 1));
    EXPECT_THROW(results->Add(player, Result(1, 1, 1)), Sys::ArgumentException);
    EXPECT_EQ(results->Get(player->PlayerId()), results->Get(player));
    EXPECT_EQ(results->FindPlayer(other->PlayerId()), other);
    EXPECT_EQ(results->FindPlayer(99), nullptr);

    // One choice: the cards come first and use it up, so the potion named too is lost with the rest.
    log.Clear();
    const auto claimed = results->Get(player);
    ASSERT_TRUE(results->Claim(player, "Treasure", {2}, {0}, {}, {}, {}));
    ASSERT_EQ(player->Cards().size(), 1u);
    EXPECT_EQ(player->Cards()[0]->Data()->Name(), "card2");
    EXPECT_EQ(player->Cards()[0]->Upgrade(), 1);
    EXPECT_EQ(player->Cards()[0]->Priority(), Res::ECardPriority::High);
    EXPECT_TRUE(player->Potions().empty());
    EXPECT_TRUE(claimed->IsDestroyed());
    EXPECT_TRUE(claimed->IsEmpty());
    EXPECT_FALSE(results->IsAllowed(player));
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().content, "player=" + std::to_string(player->PlayerId()) +
                                              " empty=False cards=3/[2] potions=3/[0] relics=3/[] "
                                              "tokens=null/[] currencies=2/[]");

    // A claim that takes nothing still answers true; a player without an entry is refused.
    EXPECT_TRUE(results->Claim(other, "Treasure", {}, {}, {}, {}, {}));
    EXPECT_TRUE(results->IsAllowed(other));
    log.Clear();
    EXPECT_FALSE(results->Claim(player, "Treasure", {0}, {}, {}, {}, {}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "player=" + std::to_string(player->PlayerId()));

    // Potions, relics and silver reach the player; the last claim empties the map.
    ASSERT_TRUE(results->Claim(other, "Treasure", {-1}, {0}, {0}, {}, {0, 1}));
    EXPECT_EQ(other->Potions().size(), 1u);
    EXPECT_EQ(other->Relics().size(), 1u);
    EXPECT_EQ(other->Silver(), 12);
    EXPECT_TRUE(results->IsEmpty());

    // Destroying the results destroys what is still in them.
    auto kept = Tidewell::MakeObject<Raid::LootResults>(world());
    const auto left = Result(1, 1, 1);
    kept->Add(player, left);
    kept->Destroy();
    EXPECT_TRUE(left->IsDestroyed());
}

TEST(LootRates, GetRateTakesTheFirstRowThatReachesTheProgress)
{
    const Sys::Array<Res::LootWhenEscapeRate> rates{{25, 50}, {50, 75}, {100, 100}};
    EXPECT_EQ(Raid::LootWhenEscapeExtensions::GetRate(rates, 30), 75);
    EXPECT_EQ(Raid::LootWhenEscapeExtensions::GetRate(rates, 150), 100);
    EXPECT_EQ(Raid::LootWhenEscapeExtensions::GetRate(rates, 0), 50);
    EXPECT_EQ(Raid::LootWhenEscapeExtensions::GetRate({}, 30), 0);
}
