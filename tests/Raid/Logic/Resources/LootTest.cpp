/*
 * Checks the reward and loot option assets of a raid: which token rewards a TokenRewards asset
 * yields, how LootDropOptions picks its categories, and whether these assets survive being written
 * and read as a pack. The helpers at the top build small assets with only the fields a test cares
 * about, so the rest keep their constructed defaults. Tests that involve chance seed their own
 * Sys::Random, and two of them also compare the generator's next value afterwards, because the
 * number of draws is part of the expected behaviour. Expected lists are compared whole, so their
 * order counts too.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Platform/Configs/DataAssetFormat.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/TokenRewards.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

using namespace Raid::Resources;
using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::ERarity;

namespace {

// The default of Common matters to callers that pass no rarity: tests that look up an amount by
// rarity pass theirs explicitly instead.
template <class T>
std::shared_ptr<T> Asset(ERarity rarity = ERarity::Common)
{
    auto item = Sys::MakeShared<T>();
    item->Rarity = rarity;
    return item;
}

// The rarity stays Common here, so tests using this helper tell relics apart by flags alone.
std::shared_ptr<Relic> RelicWith(ERelicFlag flags)
{
    auto relic = Asset<Relic>();
    relic->Flags = flags;
    return relic;
}

// T is deduced from the item, so a null item needs it spelled out, as in Entry<Card>(nullptr).
// Entry<RarityItem>(relic) upcasts the pointer instead, which is the form ExtraItems holds.
template <class T>
std::shared_ptr<TokenRewardEntry<T>> Entry(std::shared_ptr<T> item, Sys::Vector2Int amount = {1, 1}, float p = 1.0f)
{
    auto entry = Sys::MakeShared<TokenRewardEntry<T>>();
    entry->Item = std::move(item);
    entry->Amount = amount;
    entry->ProbabilityMultiplier = p;
    return entry;
}

// A row gives an amount to a whole rarity rather than to one item.
std::shared_ptr<TokenRewardProbability> AmountRow(ERarity rarity, Sys::Vector2Int amount)
{
    auto row = Sys::MakeShared<TokenRewardProbability>();
    row->Rarity = rarity;
    row->Amount = amount;
    return row;
}

// Reduces rewards to their currency kinds in the same order, so one comparison checks both the
// count and the sequence.
std::vector<ECurrency> Kinds(const std::vector<TokenReward>& rewards)
{
    std::vector<ECurrency> kinds;
    for (const auto& r : rewards)
        kinds.push_back(r.Currency.Type);
    return kinds;
}

// The options object is new on each call, so two categories of the same T still differ by pointer,
// which is how drawn categories are recognised.
template <class T>
CategoryDropRate Category(float weight)
{
    return CategoryDropRate{Sys::MakeShared<T>(), weight};
}

} // namespace

TEST(LootTypes, RegistrationTablesAreSound)
{
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
    // The names follow the .NET style: a backtick and the argument count, then the arguments in
    // brackets, with float spelled System.Single.
    EXPECT_EQ(Sys::TypeOf<TokenRewardEntry<Card>>().FullName(),
              "Vorlenmark.Raid.Resources.TokenRewardEntry`1[Vorlenmark.Raid.Resources.Card]");
    EXPECT_EQ(Sys::TypeOf<DropRateT<float>>().FullName(), "Vorlenmark.Raid.Resources.DropRateT`1[System.Single]");
}

TEST(TokenRewards, TokenKindOfAnEntryFollowsTheItem)
{
    EXPECT_EQ(Entry(Asset<Card>())->CurrencyType(), ECurrency::TokenCard);
    EXPECT_EQ(Entry(Asset<Potion>())->CurrencyType(), ECurrency::TokenPotion);
    EXPECT_EQ(Entry(RelicWith(ERelicFlag::None))->CurrencyType(), ECurrency::TokenRelic);
    // The Equipment flag decides the kind even beside another flag; without it a relic counts as
    // TokenRelic.
    EXPECT_EQ(Entry(RelicWith(ERelicFlag::Equipment | ERelicFlag::Boss))->CurrencyType(), ECurrency::TokenEquipment);
    EXPECT_EQ(Entry(Asset<Building>())->CurrencyType(), ECurrency::TokenBuilding);
    // The entry is typed by the base class, so the kind has to come from the object it points to.
    // An Event has no token kind and gives None, as does a null item.
    EXPECT_EQ(Entry<RarityItem>(Asset<Event>())->CurrencyType(), ECurrency::None);
    EXPECT_EQ(Entry<Card>(nullptr)->CurrencyType(), ECurrency::None);
    auto fresh = Sys::MakeShared<TokenRewardEntry<Card>>();
    EXPECT_EQ(fresh->Amount, (Sys::Vector2Int{1, 1}));
    EXPECT_EQ(fresh->ProbabilityMultiplier, 1.0f);
    EXPECT_EQ(Sys::MakeShared<TokenRewards>()->MaxTokenTypesPerReward, 1);
}

TEST(TokenRewards, ExplicitEntriesInArrayOrderSkippingHiddenAndMissingItems)
{
    auto card = Asset<Card>();
    auto hidden = Asset<Card>();
    hidden->State = EItemState::Hidden;
    auto destroyed = Asset<Potion>();
    // The pointer stays non-null after Destroy, so skipping this entry takes more than a null
    // check.
    destroyed->Destroy();
    auto equipment = RelicWith(ERelicFlag::Equipment);
    auto relic = RelicWith(ERelicFlag::None);
    auto building = Asset<Building>();

    auto tokens = Sys::MakeShared<TokenRewards>();
    // The plain relic sits in EquipmentTokens and the equipment in RelicTokens on purpose. The
    // result then shows both that the kind comes from the item and that the arrays are walked as
    // cards, relics, potions, buildings, equipment: TokenEquipment comes second and TokenRelic
    // last.
    tokens->EquipmentTokens = {Entry(relic)};
    // Of these four entries only the second yields a reward: a hidden item, an entry without an
    // item and a null entry are all passed over.
    tokens->CardTokens = {Entry(hidden), Entry(card, {2, 5}, 0.5f), Entry<Card>(nullptr), nullptr};
    tokens->RelicTokens = {Entry(equipment)};
    tokens->PotionTokens = {Entry(destroyed), Entry(Asset<Potion>())};
    tokens->BuildingTokens = {Entry(building)};

    const auto all = tokens->EnumTokensAsCurrencyEntries();
    EXPECT_EQ(Kinds(all), (std::vector<ECurrency>{ECurrency::TokenCard, ECurrency::TokenEquipment, ECurrency::TokenPotion,
                                                  ECurrency::TokenBuilding, ECurrency::TokenRelic}));
    // The first reward is the visible card, carrying the amount and multiplier of its own entry
    // rather than the defaults.
    EXPECT_EQ(all[0].Currency, CurrencyEntry(ECurrency::TokenCard, card));
    EXPECT_EQ(all[0].Amount, (Sys::Vector2Int{2, 5}));
    EXPECT_EQ(all[0].Probability, 0.5f);
    EXPECT_EQ(all[1].Currency, CurrencyEntry(ECurrency::TokenEquipment, equipment));

    // Autogenerate mode yields the extra items only.
    tokens->AutogenerateReward = true;
    // The five arrays filled above are still set, so a single TokenRelic shows that they are
    // ignored in this mode.
    tokens->ExtraItems = {Entry<RarityItem>(relic)};
    EXPECT_EQ(Kinds(tokens->EnumTokensAsCurrencyEntries()), std::vector<ECurrency>{ECurrency::TokenRelic});
}

TEST(TokenRewards, AllowedRewardsOfExplicitEntries)
{
    auto a = Asset<Card>();
    auto b = Asset<Card>();
    auto tokens = Sys::MakeShared<TokenRewards>();
    tokens->CardTokens = {Entry(a), Entry(b)};

    // No value means no restriction, so both cards come back. An empty span, checked further down,
    // is the opposite: it allows nothing.
    EXPECT_EQ(tokens->GetAllowedRewards(std::nullopt).size(), 2u);
    // A match needs both the kind and the item. The first pair fits b; the second names a but with
    // the kind TokenRelic, so a is left out and one reward remains.
    const std::vector<CurrencyEntry> allowed{CurrencyEntry(ECurrency::TokenCard, b), CurrencyEntry(ECurrency::TokenRelic, a)};
    const auto rewards = tokens->GetAllowedRewards(std::span<const CurrencyEntry>(allowed));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].Currency, allowed[0]);
    EXPECT_TRUE(tokens->GetAllowedRewards(std::span<const CurrencyEntry>()).empty());
    // A player's allowable tokens are passed as they are held.
    const Sys::Array<CurrencyEntry> allowable{CurrencyEntry(ECurrency::TokenCard, a)};
    EXPECT_EQ(tokens->GetAllowedRewards(allowable).size(), 1u);
}

TEST(TokenRewards, AutogeneratedRewardsFromTheAllowedTokens)
{
    auto common = Asset<Card>(ERarity::Common);
    auto rare = Asset<Card>(ERarity::Rare);
    auto event = Asset<Event>();
    auto tokens = Sys::MakeShared<TokenRewards>();
    tokens->AutogenerateReward = true;
    tokens->Filter = ETokenRewardFilter::HeroCards;
    tokens->TokensAmount = {AmountRow(ERarity::Common, {3, 4}), AmountRow(ERarity::Common, {9, 9})};
    tokens->ExtraItems = {Entry<RarityItem>(common, {1, 2}), Entry<RarityItem>(event)};

    // The last entry has a kind but no item, and it produces no reward. The rare card comes first,
    // so a reward made for it would shift the indices checked below.
    const std::vector<CurrencyEntry> allowed{CurrencyEntry(ECurrency::TokenCard, rare), CurrencyEntry(ECurrency::TokenCard, common),
                                             CurrencyEntry(ECurrency::TokenCard)};
    const auto rewards = tokens->GetAllowedRewards(std::span<const CurrencyEntry>(allowed));
    // The explicit extra entry stays beside the autogenerated one; the rare card has no amount row;
    // the event's entry (kind None) is not allowed.
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].Amount, (Sys::Vector2Int{1, 2}));
    EXPECT_EQ(rewards[1].Currency, allowed[1]);
    EXPECT_EQ(rewards[1].Amount, (Sys::Vector2Int{3, 4}));
    EXPECT_EQ(rewards[1].Probability, 1.0f);

    // The event entry survives only when that very entry is allowed.
    const std::vector<CurrencyEntry> withEvent{CurrencyEntry(ECurrency::None, event)};
    EXPECT_EQ(Kinds(tokens->GetAllowedRewards(std::span<const CurrencyEntry>(withEvent))),
              std::vector<ECurrency>{ECurrency::None});
}

TEST(TokenRewards, FilterOfAutogeneratedTokens)
{
    using F = ETokenRewardFilter;
    auto hero = Asset<Card>();
    auto colorless = Asset<Card>();
    colorless->ColorType = ECardColorType::Colorless;
    auto specialCard = Asset<Card>();
    specialCard->Flags = ECardFlag::Special;
    auto potionSpecial = Asset<Potion>();
    potionSpecial->Flags = EPotionFlag::Special;
    auto potionBoth = Asset<Potion>();
    potionBoth->Flags = EPotionFlag::Special | EPotionFlag::Event;
    auto eventRelic = RelicWith(ERelicFlag::Event);
    auto buffedEquipment = RelicWith(ERelicFlag::Equipment | ERelicFlag::DungeonBuff);
    auto equipment = RelicWith(ERelicFlag::Equipment);
    auto relic = RelicWith(ERelicFlag::None);
    auto building = Asset<Building>();
    auto event = Asset<Event>();

    // The item pointers are borrowed from the shared pointers above, which have to stay alive
    // until the loop has finished.
    struct Case {
        F filter;
        const RarityItem* item;
        bool accepted;
    };
    // Each filter flag admits one sort of item, and ExcludeSpecialAndEvent then narrows that. It
    // rejects a Special card and an Event relic, yet a potion that is only Special passes and one
    // with Special and Event does not. Equipment needs Equip, since Relics alone refuses it, and a
    // DungeonBuff flag keeps equipment out even when both are set. A null item, an empty filter
    // and an Event item are refused.
    const Case cases[] = {
        {F::None, hero.get(), false},
        {F::HeroCards, nullptr, false},
        {F::HeroCards, hero.get(), true},
        {F::HeroCards, colorless.get(), false},
        {F::ColorlessCards, colorless.get(), true},
        {F::HeroCards | F::ExcludeSpecialAndEvent, specialCard.get(), false},
        {F::HeroCards, specialCard.get(), true},
        {F::Potion | F::ExcludeSpecialAndEvent, potionSpecial.get(), true},
        {F::Potion | F::ExcludeSpecialAndEvent, potionBoth.get(), false},
        {F::Relics | F::ExcludeSpecialAndEvent, eventRelic.get(), false},
        {F::Relics | F::Equip, buffedEquipment.get(), false},
        {F::Equip, equipment.get(), true},
        {F::Relics, equipment.get(), false},
        {F::Relics, relic.get(), true},
        {F::Building, building.get(), true},
        {F::Relics | F::Equip | F::Potion | F::HeroCards, event.get(), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TokenRewards::CheckTokenRewardFilter(cases[i].filter, cases[i].item), cases[i].accepted) << "case " << i;
}

TEST(LootDropOptions, DropRateIndexByBattleKind)
{
    using Rates = Sys::Array<DropRateT<float>>;
    // The result is an index into the table, not a rate. Elite occurs at 1 and 2 and the first
    // wins, so the answer is 1, whose rate happens to be 2. A kind that is not listed, or an empty
    // table, gives -1, so callers must check before indexing.
    const Rates rates{{EBattleKind::Normal, 1}, {EBattleKind::Elite, 2}, {EBattleKind::Elite, 3}};
    EXPECT_EQ(CategoryDropOptions::GetDropRate(EBattleKind::Elite, rates), 1);
    EXPECT_EQ(CategoryDropOptions::GetDropRate(EBattleKind::Boss, rates), -1);
    EXPECT_EQ(CategoryDropOptions::GetDropRate(EBattleKind::Normal, Rates()), -1);
}

TEST(LootDropOptions, GenerateCategorySkipsDrawnAndWeightlessCategories)
{
    auto loot = Sys::MakeShared<LootDropOptions>();
    // The entry without options has the largest weight, so a pick that counted it would show up
    // quickly over the seeds below.
    loot->Categories = {Category<CardsDropOptions>(1), Category<RelicsDropOptions>(0), Category<SilverDropOptions>(2),
                        CategoryDropRate{nullptr, 5}};
    // With index 2 taken out, index 0 has weight 1 and index 1 has weight 0, so every seed has to
    // land on index 0.
    const std::unordered_set<const CategoryDropOptions*> third{loot->Categories[2].Options.get()};
    for (int seed = 0; seed < 20; ++seed) {
        Sys::Random random(seed);
        EXPECT_EQ(loot->GenerateCategory(random, third), loot->Categories[0].Options) << seed;
    }
    const std::unordered_set<const CategoryDropOptions*> firstAndThird{loot->Categories[0].Options.get(),
                                                                        loot->Categories[2].Options.get()};
    // Both generators start from the same seed. The reference is advanced by hand once per
    // expected draw, so equal values at the end prove how many numbers were consumed.
    Sys::Random random(1), reference(1);
    EXPECT_EQ(loot->GenerateCategory(random, firstAndThird), nullptr); // only a weight of 0 is left
    // Stands for the one draw made by the call above, which had a weightless candidate left. The
    // two calls that follow have no candidate and must not touch the generator, or later rolls
    // from the same seed would shift.
    reference.Next();
    EXPECT_EQ(Sys::MakeShared<LootDropOptions>()->GenerateCategory(random, {}), nullptr);
    // Leaves only the entry without options, which is no candidate despite its weight of 5.
    const std::unordered_set<const CategoryDropOptions*> allPresent{
        loot->Categories[0].Options.get(), loot->Categories[1].Options.get(), loot->Categories[2].Options.get()};
    EXPECT_EQ(loot->GenerateCategory(random, allPresent), nullptr);
    // One draw for the weight-0 choice, none where nothing was eligible.
    EXPECT_EQ(random.Next(), reference.Next());
}

TEST(LootDropOptions, ChooseCategoriesDrawsWithoutReplacement)
{
    auto loot = Sys::MakeShared<LootDropOptions>();
    loot->Categories = {Category<CardsDropOptions>(3), Category<RelicsDropOptions>(1)};
    // More than the two categories available, so the drawing has to stop when they run out instead
    // of repeating one or adding a null.
    loot->CategoriesDropAmount = 5;
    for (int seed = 0; seed < 20; ++seed) {
        Sys::Random random(seed);
        const auto chosen = loot->ChooseCategories(random, nullptr);
        ASSERT_EQ(chosen.size(), 2u) << seed;
        EXPECT_NE(chosen[0], chosen[1]) << seed;
    }

    // Two places are asked for, but a category of weight 0 never fills the second, so the result
    // is shorter than CategoriesDropAmount.
    loot->Categories[1].Weight = 0;
    loot->CategoriesDropAmount = 2;
    Sys::Random random(3);
    const auto onlyFirst = loot->ChooseCategories(random, nullptr);
    ASSERT_EQ(onlyFirst.size(), 1u);
    EXPECT_EQ(onlyFirst[0], loot->Categories[0].Options);

    loot->Categories[1].Weight = 1;
    // The predicate returns true for categories to keep, and a null one keeps all. With cards
    // refused only the relics remain, so the result does not depend on where the generator stands
    // after the earlier calls.
    const auto noCards = loot->ChooseCategories(random, [](const CategoryDropOptions& options) {
        return dynamic_cast<const CardsDropOptions*>(&options) == nullptr;
    });
    ASSERT_EQ(noCards.size(), 1u);
    EXPECT_EQ(noCards[0], loot->Categories[1].Options);

    loot->CategoriesDropAmount = 0;
    EXPECT_TRUE(loot->ChooseCategories(random, nullptr).empty());
}

TEST(LootDropOptions, ChooseCategoriesReplaysFromTheSeed)
{
    auto loot = Sys::MakeShared<LootDropOptions>();
    loot->Categories = {Category<CardsDropOptions>(1), Category<RelicsDropOptions>(2), Category<TokensDropOptions>(3)};
    loot->CategoriesDropAmount = 3;
    Sys::Random a(11), b(11);
    // The vectors hold pointers into the same loot object, so equality means the same categories
    // in the same order.
    EXPECT_EQ(loot->ChooseCategories(a, nullptr), loot->ChooseCategories(b, nullptr));
    // Equal results could still hide a different number of draws, which would upset whatever uses
    // the generator next.
    EXPECT_EQ(a.Next(), b.Next());
}

TEST(LootDropOptions, CategoryDefaultsAndChances)
{
    auto loot = Sys::MakeShared<LootDropOptions>();
    EXPECT_EQ(loot->CardsDefault(), nullptr);
    // Cards appear at 1 and 2, and the lookup has to return the one at 1.
    loot->Categories = {Category<RelicsDropOptions>(1), Category<CardsDropOptions>(1), Category<CardsDropOptions>(1),
                        Category<PotionsDropOptions>(1)};
    EXPECT_EQ(loot->CardsDefault(), loot->Categories[1].Options);
    EXPECT_EQ(loot->RelicsDefault(), loot->Categories[0].Options);
    EXPECT_EQ(loot->PotionsDefault(), loot->Categories[3].Options);
    EXPECT_EQ(loot->AdditionalCurrenciesDefault(), nullptr);
    // Asking for a base type also finds options of a class derived from it, so the lookup does not
    // need the exact type.
    EXPECT_NE(loot->FirstOrDefault<ChancedDropOptions>(), nullptr);

    EXPECT_EQ(Sys::MakeShared<CardsDropOptions>()->DropAmount, 3);
    EXPECT_EQ(Sys::MakeShared<RelicsDropOptions>()->DropAmount, 1);

    const auto chances = Sys::MakeShared<PotionsDropOptions>()->Chances;
    ASSERT_NE(chances, nullptr);
    float chance = chances->ChanceInitial;
    EXPECT_EQ(chance, 40.0f);
    // A hit lowers the chance by 10 and a miss raises it by 10: 40 falls to 30, returns to 40 on
    // the first miss and would reach 50 on the second.
    chance = chances->NextChance(chance, true);
    EXPECT_EQ(chance, 30.0f);
    chance = chances->NextChance(chance, false);
    chance = chances->NextChance(chance, false);
    EXPECT_EQ(chance, 40.0f); // 50 clamped to ChanceMax
    // The lower bound works the same way: a hit at 20 would give 10, which is raised to 15.
    chances->ChanceMin = 15;
    EXPECT_EQ(chances->NextChance(20, true), 15.0f);
}

// The assets travel in the project's data format: every field name and nested record must survive
// a write and a read.
TEST(LootDataFormat, LootOptionsRoundTripThroughAPack)
{
    using Platform::Logic::Resources::Resource;
    // Thirty-one zeros and one digit make the 32 characters of an id, so n must stay between 0 and
    // 9.
    auto guid = [](int n) { return Sys::Guid::Parse(std::string(31, '0') + std::to_string(n)); };
    auto card = Asset<Card>(ERarity::Rare);
    card->SetGuid(guid(1));
    auto tokens = Sys::MakeShared<TokenRewards>();
    tokens->SetGuid(guid(2));
    tokens->CardTokens = {Entry(card, {2, 3}, 0.25f)};
    tokens->Filter = ETokenRewardFilter::Relics | ETokenRewardFilter::Equip;
    auto potions = Sys::MakeShared<PotionsDropOptions>();
    potions->SetGuid(guid(3));
    // Only this one field is changed, so ChanceMax should still read back as its default of 40.
    potions->Chances->ChanceInitial = 25;
    potions->Rates = {{ERarity::Common, 2}};
    auto cards = Sys::MakeShared<CardsDropOptions>();
    cards->SetGuid(guid(4));
    cards->DropRates = {DropRateT<Sys::Array<ItemDropRate>>{EBattleKind::Elite, {{ERarity::Rare, 1.5f}}}};
    auto chest = Sys::MakeShared<ChestDropRate>();
    chest->Type = EChest::Mega;
    chest->SilverRate = {10, 20};
    // The chest and the reward pack below point to the same TokenRewards, and after reading they
    // must again share one object rather than hold two equal copies.
    chest->PossibleTokens = tokens;
    auto loot = Sys::MakeShared<LootDropOptions>();
    loot->SetGuid(guid(5));
    loot->Categories = {CategoryDropRate{cards, 2}, CategoryDropRate{potions, 1}};
    loot->CategoriesDropAmount = 2;
    loot->ChestDropRates = {chest};
    loot->ChoicesMax = 1;
    auto pack = Sys::MakeShared<RewardsPack>();
    pack->SetGuid(guid(6));
    pack->CardMode = ERewardMode::Mixin;
    pack->Cards = {CardRewardInfo{card, 2, ECardPriority::NotSet}};
    pack->Tokens = tokens;

    // The order here fixes the indices used on the result: 0 loot, 1 cards, 2 potions, 3 tokens, 4
    // card, 5 pack. The chest has no id of its own and is not listed, because it travels inside
    // the loot asset.
    const std::vector<std::shared_ptr<Resource>> assets{loot, cards, potions, tokens, card, pack};
    const auto text = Platform::Configs::DataAssetWriter::WritePack(assets);
    const auto read = Platform::Configs::DataAssetReader::Read(text, "loot.asset");
    ASSERT_EQ(read.size(), assets.size());
    const auto loot2 = std::dynamic_pointer_cast<LootDropOptions>(read[0]);
    ASSERT_NE(loot2, nullptr);
    EXPECT_EQ(loot2->CategoriesDropAmount, 2);
    EXPECT_EQ(loot2->ChoicesMax, 1u);
    ASSERT_EQ(loot2->Categories.Length(), 2u);
    // Compares pointers: the reference must resolve to the very asset read from the pack.
    EXPECT_EQ(loot2->Categories[0].Options, read[1]);
    const auto potions2 = loot2->PotionsDefault();
    ASSERT_NE(potions2, nullptr);
    EXPECT_EQ(potions2->Chances->ChanceInitial, 25.0f);
    EXPECT_EQ(potions2->Chances->ChanceMax, 40.0f);
    const auto cards2 = loot2->CardsDefault();
    // An index of 0 proves that the Elite row exists, which the next line relies on when it reads
    // DropRates[0].
    ASSERT_EQ(CategoryDropOptions::GetDropRate(EBattleKind::Elite, cards2->DropRates), 0);
    EXPECT_EQ(cards2->DropRates[0].Rates[0].Weight, 1.5f);
    ASSERT_EQ(loot2->ChestDropRates.Length(), 1u);
    EXPECT_EQ(loot2->ChestDropRates[0]->Type, EChest::Mega);
    EXPECT_EQ(loot2->ChestDropRates[0]->SilverRate.y, 20.0f);
    const auto tokens2 = loot2->ChestDropRates[0]->PossibleTokens;
    ASSERT_EQ(tokens2, read[3]);
    EXPECT_EQ(tokens2->Filter, ETokenRewardFilter::Relics | ETokenRewardFilter::Equip);
    const auto rewards = tokens2->EnumTokensAsCurrencyEntries();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].Currency, CurrencyEntry(ECurrency::TokenCard, read[4]));
    EXPECT_EQ(rewards[0].Amount, (Sys::Vector2Int{2, 3}));
    const auto pack2 = std::dynamic_pointer_cast<RewardsPack>(read[5]);
    ASSERT_NE(pack2, nullptr);
    EXPECT_EQ(pack2->CardMode, ERewardMode::Mixin);
    ASSERT_EQ(pack2->Cards.Length(), 1u);
    EXPECT_EQ(pack2->Cards[0].Priority, ECardPriority::NotSet);
    EXPECT_EQ(pack2->Cards[0].Upgrade, 2);
    EXPECT_EQ(pack2->Tokens, tokens2);
}
