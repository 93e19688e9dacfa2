/*
 * Checks the loot generator from its weighted buckets up to the rolls that favour priority items.
 * Candidates grouped by rarity become weighted lists, picks are drawn from those lists, and the
 * tests compare the picked names, the number of draws, the player's drop statistics and what is
 * left in the caller's map. Draw counts come from the fixture's counter, while a scripted random
 * source supplies exact raw values where a single draw decides the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Raid/Logic/Loot/LootFixture.h"
#include "Raid/Logic/Resources/DataRoot.h"

using namespace LootTest;
using Raid::LootGenerator;

namespace {

struct LootGeneratorTest : LootFixture {
    template <class E>
    static std::vector<std::string> NamesOf(const std::vector<std::shared_ptr<E>>& entries)
    {
        std::vector<std::string> names;
        for (const auto& entry : entries)
            names.push_back(entry->Item->Name());
        return names;
    }
    // Used where the seed decides the pick order: sorting keeps repeats, so a candidate that drops
    // twice still shows up.
    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // A token reward over relics of the given rarities, each with its amount range.
    std::shared_ptr<Res::TokenRewards> Tokens(const std::vector<std::pair<ERarity, Sys::Vector2Int>>& entries,
                                              std::int32_t maxTypes)
    {
        auto rewards = Sys::MakeShared<Res::TokenRewards>();
        rewards->MaxTokenTypesPerReward = maxTypes;
        Sys::Array<std::shared_ptr<Res::TokenRewardEntry<Res::Relic>>> relics(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            relics[i] = Sys::MakeShared<Res::TokenRewardEntry<Res::Relic>>();
            // The name follows the position in the list, so tests can tell entries apart as
            // token0, token1 and so on even when their rarities are equal.
            relics[i]->Item = Asset<Res::Relic>("token" + std::to_string(i), entries[i].first);
            relics[i]->Amount = entries[i].second;
        }
        rewards->RelicTokens = relics;
        return rewards;
    }
    // The cards no card draw takes: a special one, a colorless one and one of the hero's
    // starting cards (made so here).
    struct RefusedCards {
        std::shared_ptr<Res::Card> special, colorless, starting;
    };
    RefusedCards Refused()
    {
        RefusedCards cards{Card("special"), Card("colorless"), Card("starting")};
        cards.special->Flags = Res::ECardFlag::Special;
        cards.colorless->ColorType = Res::ECardColorType::Colorless;
        // Replaces the whole list, so this card is the hero's only starting card afterwards.
        hero->StartingCards = {{cards.starting, 1}};
        return cards;
    }
};

} // namespace

TEST_F(LootGeneratorTest, BucketsFollowTheRateTableAndTypeRatesAddTheirWeight)
{
    const auto a = Card("a", ERarity::Common, Res::ECardType::Attack);
    const auto s = Card("s", ERarity::Common, Res::ECardType::Skill);
    const auto r = Card("r", ERarity::Rare, Res::ECardType::Attack);
    auto map = MapOf<Raid::PlayerCardInfo>(std::vector{a, s, r});
    // The same data under a second rarity is a second candidate.
    map.Add(ERarity::Epic, {InfoOf<Raid::PlayerCardInfo>(a)});
    // The rows are deliberately not in rarity order, so the checks below can tell rate-table order
    // from map order.
    const auto rates = Rates({{ERarity::Rare, 2}, {ERarity::Common, 10}, {ERarity::Uncommon, 5}, {ERarity::Epic, 1}});

    const auto plain = LootGenerator::PrepareDropCards(map, rates, nullptr, {});
    ASSERT_EQ(plain.size(), 3u); // the empty Uncommon bucket is gone; rate-table order
    EXPECT_EQ(plain[0].first, 2.0f);
    EXPECT_EQ(plain[1].first, 10.0f);
    EXPECT_EQ(plain[1].second.size(), 2u);
    EXPECT_EQ(plain[2].second[0]->Item, a);

    // Attack is listed twice, and each row makes its own bucket for each rarity.
    const Sys::Array<Res::CardTypeDropRate> twice{{Res::ECardType::Attack, 1}, {Res::ECardType::Attack, 3}};
    const auto typed = LootGenerator::PrepareDropCards(map, rates, &twice, {});
    std::vector<float> weights;
    for (const auto& [weight, cards] : typed)
        weights.push_back(weight);
    // Each weight is the rarity rate plus the type rate: Rare 2+1 and 2+3, Common 10+1 and 10+3,
    // Epic 1+1 and 1+3. Uncommon has no candidates, and no row names the Skill type, so neither
    // adds a bucket.
    EXPECT_EQ(weights, (std::vector<float>{3, 5, 11, 13, 2, 4}));
    const Sys::Array<Res::CardTypeDropRate> none;
    // An empty type table is not the same as a null one: null leaves the rarity weights alone,
    // while an empty table names no type and so gives no buckets.
    EXPECT_TRUE(LootGenerator::PrepareDropCards(map, rates, &none, {}).empty());

    const LootGenerator::ResourceFilterFunc onlyS = [&s](const LootGenerator::ResourcePtr& item) { return item == s; };
    const auto filtered = LootGenerator::PrepareDropItems(map, rates, onlyS);
    // The filter empties the Rare and Epic buckets, and those disappear just as a rarity without
    // candidates does.
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].second[0]->Item, s);
    EXPECT_THROW((void)LootGenerator::PrepareDropItems(map, Rates({{ERarity::Rare, 1}, {ERarity::Rare, 2}}), {}),
                 Sys::ArgumentException);
    // Named twice without candidates is as invalid, and so is a repeat after other rarities.
    EXPECT_THROW((void)LootGenerator::PrepareDropItems(
                     map, Rates({{ERarity::Uncommon, 1}, {ERarity::Rare, 1}, {ERarity::Uncommon, 2}}), {}),
                 Sys::ArgumentException);
    // Rarities without a rate row are left out, so an empty table gives nothing even from a full
    // map.
    EXPECT_TRUE(LootGenerator::PrepareDropItems(map, {}, {}).empty());
}

TEST_F(LootGeneratorTest, RollingTakesEachCandidateOnceWithTwoDrawsPerPick)
{
    const auto cards = std::vector{Card("a"), Card("b", ERarity::Rare), Card("c", ERarity::Rare)};
    const auto map = MapOf<Raid::PlayerCardInfo>(cards);
    const auto rates = Rates({{ERarity::Common, 1}, {ERarity::Rare, 1}});
    auto generator = Generator();

    // Ten are asked for but only three candidates exist, so the roll has to end by running out.
    const auto all = generator.GenerateCards(map, rates, nullptr, 10);
    EXPECT_EQ(Sorted(NamesOf(all)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(all[0]->Priority, Res::ECardPriority::Default);
    // A float and an index per pick; the exhausted list still costs its float draw, then stops.
    EXPECT_EQ(counting->nexts, 7);
    EXPECT_TRUE(generator.GenerateCards(map, rates, nullptr, 0).empty());
    // The total equals the raw count, so a request for zero cards draws nothing and the first roll
    // used neither bounded nor double draws.
    EXPECT_EQ(counting->Total(), 7);

    // The same data type named twice in the type rates can drop twice in one roll.
    const auto single = MapOf<Raid::PlayerCardInfo>(std::vector{Card("x")});
    const Sys::Array<Res::CardTypeDropRate> twice{{Res::ECardType::Attack, 1}, {Res::ECardType::Attack, 1}};
    // Each type row puts x in a bucket of its own, and taking it from one bucket leaves it in the
    // other.
    EXPECT_EQ(NamesOf(generator.GenerateCards(single, Rates({{ERarity::Common, 1}}), &twice, 2)),
              (std::vector<std::string>{"x", "x"}));

    // A pair of weight 0 is chosen only by a draw of exactly 0 when it comes first.
    auto scripted = std::make_shared<RaidTest::ScriptedRandom>();
    LootGenerator::WeightedList<Raid::PlayerCardInfo> list{{0.0f, {InfoOf<Raid::PlayerCardInfo>(cards[0])}},
                                                           {1.0f, {InfoOf<Raid::PlayerCardInfo>(cards[1])}}};
    // The first raw value feeds the float draw and the second the index. A raw 1 gives a float
    // just above zero, which passes the bucket of weight 0 and lands in the next.
    scripted->raw = {1, 0};
    EXPECT_EQ(LootGenerator::ChooseItem(*scripted, list)->Item, cards[1]);
    // The pick above used up the candidate of weight 1, so a new bucket is needed to make the
    // total weight positive again; without it nothing could be chosen.
    list.emplace_back(1.0f, std::vector{InfoOf<Raid::PlayerCardInfo>(cards[1])});
    // A raw 0 gives a float of exactly 0, which stops at the leading bucket although its weight is
    // 0.
    scripted->raw = {0, 0};
    EXPECT_EQ(LootGenerator::ChooseItem(*scripted, list)->Item, cards[0]);

    // Without a positive weight nothing is chosen, after the float draw all the same.
    list = {{0.0f, {InfoOf<Raid::PlayerCardInfo>(cards[0])}}};
    const std::vector<std::pair<float, int>> values{{0.0f, 5}, {0.0f, 6}};
    auto counted = std::make_shared<RaidTest::ScriptedRandom>();
    // One raw value for each of the two calls below; the empty script at the end shows that both
    // were used.
    counted->raw = {0, 0};
    EXPECT_EQ(LootGenerator::ChooseItem(*counted, list), nullptr);
    // For plain values, nothing chosen means a default value, here 0 rather than the 5 or 6 in the
    // list.
    EXPECT_EQ(LootGenerator::ChooseItem(*counted, values), 0);
    // A choice that fails leaves the list as it was.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(counted->raw.empty());
}

TEST_F(LootGeneratorTest, TokensNeverRepeatAndStopWhenNoWeightIsLeft)
{
    auto generator = Generator(3);
    const auto rates = Rates({{ERarity::Common, 5}, {ERarity::Rare, 1}});
    // Amount ranges exclude the upper bound: (4, 4) and (4, 5) both give 4.
    const auto rewards = Tokens({{ERarity::Common, {4, 4}}, {ERarity::Rare, {4, 5}}, {ERarity::Common, {1, 9}}}, 5);
    const auto tokens = generator.GenerateTokens(rates, rewards);
    ASSERT_EQ(tokens.size(), 3u);
    std::set<const Platform::Logic::Resources::Resource*> kinds;
    for (const auto& token : tokens) {
        // Kinds are told apart by the address of the bound relic, so a repeated token would make
        // the set smaller than the list.
        kinds.insert(token->Token.Currency.Bind.get());
        EXPECT_EQ(token->Token.Currency.Type, Common::Resources::ECurrency::TokenRelic);
        // Only token2 has a range with several outcomes, 1 to 8, so its amount depends on the seed
        // and is not checked.
        if (token->Token.Currency.Bind->Name() != "token2") {
            EXPECT_EQ(token->Token.Amount, 4);
        }
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(counting->nexts, 2); // the two ranges of width 1 and 8; the equal bounds draw nothing

    // The Epic reward has no rate: once the others are taken the redraw could never end.
    const auto weightless = Tokens({{ERarity::Common, {1, 1}}, {ERarity::Epic, {1, 1}}}, 2);
    // The counter runs on from the roll above, so only the difference belongs to the next call.
    const auto before = counting->doubles;
    const auto taken = generator.GenerateTokens(rates, weightless);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->Token.Currency.Bind->Name(), "token0");
    // One weight draw takes token0. The second kind allowed costs no draw, because the weight that
    // is left is 0.
    EXPECT_EQ(counting->doubles - before, 1);
    // Here neither entry has a rate, so the roll ends before its first token.
    EXPECT_TRUE(generator.GenerateTokens(Rates({{ERarity::Uncommon, 1}}), weightless).empty());
    EXPECT_TRUE(generator.GenerateTokens(rates, nullptr).empty());
}

TEST_F(LootGeneratorTest, OwnedRelicsBecomeSilverAndTokensOnlyWhenEveryDrawnRelicIsOwned)
{
    auto stall = Sys::MakeShared<Res::DungeonStall>();
    // Only Common has a price row; the missing Rare row is what brings in the very large amount
    // below.
    stall->PricesRelics = {{ERarity::Common, {100, 100}}};
    scene.root->DungeonStall = stall;
    const auto player = Make();
    const auto owned = Asset<Res::Relic>("owned");
    const auto ownedRare = Asset<Res::Relic>("ownedRare", ERarity::Rare);
    const auto fresh = Asset<Res::Relic>("fresh");
    player->Give(owned, 0, false, false);
    player->Give(ownedRare, 0, false, false);
    const LootGenerator::CheckDuplicationCallback has = [&player](const Res::Relic& relic) {
        return player->HaveRelic(relic);
    };
    const auto tokenRewards = Tokens({{ERarity::Common, {1, 1}}, {ERarity::Rare, {1, 1}}}, 1);
    const auto rates = Rates({{ERarity::Common, 1}, {ERarity::Rare, 1}});
    auto generator = Generator();
    const auto entry = [](const std::shared_ptr<Res::Relic>& relic) { return Sys::MakeShared<Raid::LootRelic>(relic, 0); };

    // The price draw Range(100, 101) on the raid generator gives 100: 20 silver; the Rare rarity has
    // no price row and costs no draw.
    rng->raw = {0};
    auto all = generator.CheckGeneratedRelics(*scene.battle, {entry(owned), entry(ownedRare)}, rates, tokenRewards, has);
    EXPECT_TRUE(all.Relics.empty());
    // A relic without a price row counts as the largest 32-bit integer. As a float that rounds to
    // 2147483648, a fifth of it is 429496736, and with the 20 for the Common relic the sum is
    // 429496756.
    EXPECT_EQ(all.Silver, 20 + static_cast<std::int32_t>(2147483647.0f * 0.2f));
    EXPECT_EQ(all.Tokens.size(), 2u); // two draws of one token kind each

    // One relic the player lacks is enough to switch the compensation off: the owned one simply
    // disappears, without silver or tokens.
    auto mixed = generator.CheckGeneratedRelics(*scene.battle, {entry(owned), entry(fresh)}, rates, tokenRewards, has);
    EXPECT_EQ(NamesOf(mixed.Relics), std::vector<std::string>{"fresh"});
    EXPECT_EQ(mixed.Silver, 0);
    EXPECT_TRUE(mixed.Tokens.empty());
}

TEST_F(LootGeneratorTest, PriorityCardsComeFirstAndRegularRulesHoldOnlyInTheFirstPass)
{
    const auto priority = Card("priority");
    const auto dropped = Card("dropped");
    const auto [special, colorless, starting] = Refused();
    auto creation = Creation();
    // Both cards have priority, so only the drop record set below can explain why the first roll
    // takes one and not the other.
    creation.MaxDropPriority.Cards = {priority, dropped};
    const auto player = Make(creation);
    // Dropped in the last normal battle: the first pass leaves it for the second.
    player->Stats()->AddCardsDrop(Res::EBattleKind::Normal, {dropped});
    const auto map = MapOf<Raid::PlayerCardInfo>(std::vector{special, colorless, starting, dropped, priority});
    const auto rates = Rates({{ERarity::Common, 1}});
    auto generator = Generator();

    const auto first = generator.GenerateCardsByPriority(*player, Res::EBattleKind::Normal, map, rates, nullptr, 1);
    EXPECT_EQ(NamesOf(first), std::vector<std::string>{"priority"});
    // Generating a card also records it in the player's statistics, so a roll changes what later
    // rolls see.
    EXPECT_TRUE(player->Stats()->IsCardDropped(priority));
    const auto next = generator.GenerateCardsByPriority(*player, Res::EBattleKind::Normal, map, rates, nullptr, 5);
    // Five are asked for and two come out: the refused cards stay out in both passes, while cards
    // already recorded as dropped may return.
    EXPECT_EQ(Sorted(NamesOf(next)), (std::vector<std::string>{"dropped", "priority"}));
}

TEST_F(LootGeneratorTest, LootCardTestsAnswerAlikeForTheResourceAndTheCard)
{
    const auto plain = Card("plain");
    const auto [special, colorless, starting] = Refused();
    const auto excluded = Card("excluded");
    const auto dropped = Card("dropped");
    const auto player = Make(Creation());
    player->Stats()->AddCardsDrop(Res::EBattleKind::Normal, {dropped});
    const std::vector<std::shared_ptr<Res::Card>> exclude{excluded};
    auto generator = Generator();
    // Asks both overloads about the same card and returns the resource's answer, so each case in
    // the table checks that they agree as well as the expected result.
    const auto both = [&](const std::shared_ptr<Res::Card>& card, bool regularRules) {
        // The static type picks the overload, so the card has to be held as a plain resource here.
        const LootGenerator::ResourcePtr resource = card;
        const auto kind = Res::EBattleKind::Normal;
        const bool byResource = generator.CheckLootCard(*player, kind, resource, regularRules, &exclude);
        EXPECT_EQ(generator.CheckLootCard(*player, kind, card, regularRules, &exclude), byResource);
        return byResource;
    };
    struct Case {
        std::shared_ptr<Res::Card> card;
        bool regularRules;
        bool kept;
    };
    // The refused cards are tried with the regular rules off, which shows that their refusal does
    // not depend on those rules. Only the dropped card changes its answer with the flag, and a
    // null card is refused rather than causing a failure.
    const Case cases[] = {
        {plain, true, true},      {plain, false, true},     {special, false, false},
        {colorless, false, false}, {starting, false, false}, {excluded, false, false},
        {dropped, true, false},   {dropped, false, true},   {nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.card ? c.card->Name() : std::string("none")) + (c.regularRules ? " (regular rules)" : ""));
        EXPECT_EQ(both(c.card, c.regularRules), c.kept);
    }
    // Outside a regular dungeon its rules keep nothing out.
    dungeon->Kind = Res::EDungeonKind::Tutorial1;
    EXPECT_TRUE(both(dropped, true));
}

TEST_F(LootGeneratorTest, PriorityPotionsLeaveTheCallersLists)
{
    const auto first = Asset<Res::Potion>("first");
    const auto plain = Asset<Res::Potion>("plain");
    auto creation = Creation();
    creation.MaxDropPriority.Potions = {first};
    const auto player = Make(creation);
    // Not const, because the roll takes the priority potions out of these lists.
    auto map = MapOf<Raid::PlayerPotionInfo>(std::vector{plain, first});
    auto generator = Generator();
    const auto potions = generator.GeneratePotionsByPriority(*player, map, Rates({{ERarity::Common, 1}}), 1);
    EXPECT_EQ(NamesOf(potions), std::vector<std::string>{"first"});
    // Two potions went in and one is left: the priority potion was moved out, not copied.
    ASSERT_EQ(map[ERarity::Common].size(), 1u);
    EXPECT_EQ(map[ERarity::Common][0]->Item, plain);
    EXPECT_TRUE(player->Stats()->IsPotionDropped(first));
}

TEST_F(LootGeneratorTest, PriorityRelicsComeFirstAndTheFilterAsksEachCandidatesRelic)
{
    const auto first = Asset<Res::Relic>("first");
    const auto plain = Asset<Res::Relic>("plain");
    const auto special = Asset<Res::Relic>("special");
    special->Flags = Res::ERelicFlag::Special;
    const auto refused = Asset<Res::Relic>("refused");
    auto creation = Creation();
    creation.MaxDropPriority.Relics = {first};
    const auto player = Make(creation);
    const LootGenerator::CheckDuplicationCallback has = [&player](const Res::Relic& relic) {
        return player->HaveRelic(relic);
    };
    // Records each question in order, so both the order of the passes and a repeated question
    // become visible.
    std::vector<std::string> asked;
    const auto filter = [&asked](const Res::Relic& relic) {
        asked.push_back(relic.Name());
        return LootGenerator::IsSuitableRelic(relic) && relic.Name() != "refused";
    };
    auto map = MapOf<Raid::PlayerRelicInfo>(std::vector{refused, first, special, plain});
    // A candidate without a relic is never asked of and never drops.
    map[ERarity::Common].push_back(Sys::MakeShared<Raid::PlayerRelicInfo>());
    auto generator = Generator();
    std::vector<Raid::LootTokenPtr> tokens;
    // Starts at a value the roll would not give, so the 0 expected below proves that the call
    // writes it.
    std::int32_t silver = -1;
    const auto relics = generator.GenerateRelicsByPriority(*player, map, scene.battle.get(),
                                                           Rates({{ERarity::Common, 1}}), nullptr, 3, filter, has,
                                                           tokens, silver);
    // Three are asked for, but the filter turns down two of the four real relics, so the roll ends
    // with two.
    EXPECT_EQ(NamesOf(relics), (std::vector<std::string>{"first", "plain"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"first", "refused", "special", "plain"}))
        << "the priority candidates first, then the rest in the list's order, each once";
    EXPECT_TRUE(tokens.empty());
    EXPECT_EQ(silver, 0);
    // Five candidates less the priority one. The relic named plain is still among the four
    // although it dropped, so picks of the second pass do not change the caller's list.
    ASSERT_EQ(map[ERarity::Common].size(), 4u) << "the priority relic leaves the caller's list";
    EXPECT_EQ(map[ERarity::Common][0]->Item, refused);
    EXPECT_TRUE(player->Stats()->IsRelicDropped(first));
    EXPECT_TRUE(player->Stats()->IsRelicDropped(plain));
}

TEST_F(LootGeneratorTest, TransformCandidatesByColourAndFlags)
{
    const auto card = Card("card");
    const auto basic = Card("basic");
    basic->Flags = Res::ECardFlag::Basic;
    const auto other = Card("other");
    const auto curse = Card("curse", ERarity::Common, Res::ECardType::Curse);
    const auto curse2 = Card("curse2", ERarity::Common, Res::ECardType::Curse);
    const auto loot = MapOf<Raid::PlayerCardInfo>(std::vector{card, basic, other});
    const auto names = [](const auto& entries) {
        std::vector<std::string> made;
        for (const auto& entry : entries)
            made.push_back(entry->Item->Name());
        return made;
    };
    // The card itself and the Basic card are left out, so a transform cannot give back the same
    // card.
    EXPECT_EQ(names(*LootGenerator::GetTransformCandidates(card, nullptr, &loot, {})), std::vector<std::string>{"other"});
    // For a curse the candidates come from the last argument and not from the loot map. Cards of
    // other types are dropped from it, but the curse itself stays, unlike an ordinary card.
    EXPECT_EQ(names(*LootGenerator::GetTransformCandidates(curse, nullptr, &loot, {card, curse, curse2})),
              (std::vector<std::string>{"curse", "curse2"}));
    // For this Dragon card the map counts only as the third argument. Without it the answer is an
    // empty optional, which a caller must tell apart from an empty list.
    EXPECT_FALSE(LootGenerator::GetTransformCandidates(card, &loot, nullptr, {}).has_value());
    const auto special = Asset<Res::Relic>("special");
    special->Flags = Res::ERelicFlag::Special;
    EXPECT_TRUE(LootGenerator::IsSuitableRelic(*Asset<Res::Relic>("relic")));
    EXPECT_FALSE(LootGenerator::IsSuitableRelic(*special));
}
