/*
 * Exercises the reward, cosmetic, village and shop data with small objects built in memory. The
 * helpers at the top make rewards whose amounts are text, and a catalogue of cosmetics grouped by
 * type. The tests flatten nested rewards into lists, read and write the numeric short form of a
 * look, turn reputation into a level with progress, and look up prices. Much of it is about the
 * edges: some absent entries give null or 0, others throw, and the catalogue finds the type of an
 * item by its pointer, not its id.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Common/Logic/Rewards/Customization.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Common/Logic/Rewards/VillageData.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/LogCapture.h"

using namespace Common::Resources;

namespace {

CurrencyReward Reward(ECurrency type, const char* amount)
{
    CurrencyReward reward;
    reward.Item = CurrencyEntry(type);
    reward.PAmount = Sys::MakeShared<Platform::Logic::Resources::PStringData>(amount);
    return reward;
}

std::shared_ptr<CurrencyRewardData> Single(ECurrency type, const char* amount)
{
    auto data = Sys::MakeShared<CurrencyRewardData>();
    data->Currency = Reward(type, amount);
    return data;
}

// Each call makes a new object, so two items with the same id are still different assets; the
// lookup by pointer further down relies on this.
std::shared_ptr<CustomizationItemData> Item(std::int32_t id)
{
    auto item = Sys::MakeShared<CustomizationItemData>();
    item->Id = id;
    return item;
}

// Avatars 0-9, frames 3 and 7, titles 10-12, one village skin with id 2, no group for None.
std::shared_ptr<CustomizationData> Catalogue(bool withSkins = true)
{
    auto data = Sys::MakeShared<CustomizationData>();
    std::vector<CustomizationData::ItemsByType> groups;
    // The ten slots exist before the loop runs, since it assigns by index and does not append. For
    // avatars index and id agree; for frames they do not, as id 3 is at index 0.
    CustomizationData::ItemsByType avatars{ECustomizationType::Avatar, Sys::Array<std::shared_ptr<CustomizationItemData>>(10)};
    for (std::int32_t i = 0; i < 10; ++i)
        avatars.Items[static_cast<std::size_t>(i)] = Item(i);
    groups.push_back(avatars);
    groups.push_back({ECustomizationType::Frame, {Item(3), Item(7)}});
    groups.push_back({ECustomizationType::Title, {Item(10), Item(11), Item(12)}});
    // Without skins the whole group is missing, which is not the same as a group lacking the id:
    // the first makes GetVillageSkinById throw, the second gives null.
    if (withSkins)
        groups.push_back({ECustomizationType::VillageSkin, {Item(2)}});
    data->Items = Sys::Array<CustomizationData::ItemsByType>(groups.size());
    std::copy(groups.begin(), groups.end(), data->Items.begin());
    return data;
}

} // namespace

TEST(RewardData, RegistrationTablesAreSound)
{
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
    EXPECT_EQ(Sys::TypeOf<PurchasableItemData>().FullName(), "Vorlenmark.Common.Resources.PurchasableItemData");
    EXPECT_EQ(Sys::TypeOf<CustomizationData::ItemsByType>().FullName(),
              "Vorlenmark.Common.Resources.CustomizationData+ItemsByType");
}

TEST(RewardData, CombinedRewardsExpandEachPartAmountTimesInOrder)
{
    auto gold = Single(ECurrency::Gold, "5");
    auto silver = Single(ECurrency::Silver, "7");
    auto inner = Sys::MakeShared<CombinedRewardData>();
    inner->Rewards = {RewardInfo{2, gold}, RewardInfo{0, silver}};
    auto outer = Sys::MakeShared<CombinedRewardData>();
    // Silver once, then inner twice with two golds each, which makes five entries in all; the
    // count of -1 and the null reward add nothing and raise no error.
    outer->Rewards = {RewardInfo{1, silver}, RewardInfo{2, inner}, RewardInfo{-1, gold}, RewardInfo{1, nullptr}};

    const auto innerFlat = inner->FlatRewards();
    ASSERT_EQ(innerFlat.size(), 2u);
    EXPECT_EQ(innerFlat[0].Item, CurrencyEntry::Gold);
    EXPECT_EQ(innerFlat[1].Item, CurrencyEntry::Gold);

    std::vector<ECurrency> kinds;
    for (const auto& r : outer->FlatRewards())
        kinds.push_back(r.Item.Type);
    EXPECT_EQ(kinds, (std::vector<ECurrency>{ECurrency::Silver, ECurrency::Gold, ECurrency::Gold, ECurrency::Gold,
                                              ECurrency::Gold}));

    auto many = Sys::MakeShared<CurrenciesRewardData>();
    many->Items = {Reward(ECurrency::Gold, "1"), Reward(ECurrency::Energy, "2")};
    ASSERT_EQ(many->FlatRewards().size(), 2u);
    EXPECT_EQ(many->FlatRewards()[1].Item, CurrencyEntry::Energy);
    EXPECT_TRUE(Sys::MakeShared<RandomShardRewardData>()->FlatRewards().empty());
    EXPECT_TRUE(Sys::MakeShared<DistributedShardsReward>()->FlatRewards().empty());
}

TEST(RewardData, CustomizationItemFlattensToItselfCountedOnce)
{
    auto item = Item(4);
    const auto flat = item->FlatRewards();
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].Item.Type, ECurrency::Customization);
    EXPECT_EQ(flat[0].Item.Bind.get(), item.get());
    EXPECT_EQ(flat[0].ParseAmounts(), std::vector<std::int32_t>{1});
}

TEST(Customization, QueriesOfTheCatalogue)
{
    auto data = Catalogue();
    EXPECT_EQ(data->GetItemsByType(ECustomizationType::Title).Length(), 3u);
    // A type without a group throws, so callers cannot take a missing group for an empty one.
    EXPECT_THROW(data->GetItemsByType(ECustomizationType::None), Sys::InvalidOperationException);
    EXPECT_EQ(data->GetVillageSkinById(2)->Id, 2);
    EXPECT_EQ(data->GetVillageSkinById(3), nullptr);
    EXPECT_THROW(Catalogue(false)->GetVillageSkinById(2), Sys::InvalidOperationException);
    const auto frame = data->GetItemsByType(ECustomizationType::Frame)[1];
    EXPECT_EQ(data->GetTypeByItemData(frame.get()), ECustomizationType::Frame);
    EXPECT_EQ(data->GetTypeByItemData(Item(7).get()), ECustomizationType::None); // same id, other asset
}

TEST(Customization, ShortFormReadsKnownIdsAndFallsBackToTheFirstItem)
{
    auto data = Catalogue();
    // Thousands give the type and the rest the id: 2007 is type 2, Frame, with id 7; 1005 is
    // Avatar 5; 3099 is Title 99, which the catalogue lacks.
    const std::vector<std::uint16_t> form{2007, 1005, 3099};
    const auto look = data->ParseShortFormatCustomization(form);
    ASSERT_EQ(look.Count(), 3);
    EXPECT_EQ(look[ECustomizationType::Frame]->Id, 7);
    EXPECT_EQ(look[ECustomizationType::Avatar]->Id, 5);
    EXPECT_EQ(look[ECustomizationType::Title]->Id, 10); // no title 99: the group's first
    std::vector<ECustomizationType> order;
    for (const auto& [type, item] : look)
        order.push_back(type);
    EXPECT_EQ(order, (std::vector<ECustomizationType>{ECustomizationType::Frame, ECustomizationType::Avatar,
                                                       ECustomizationType::Title}));
    EXPECT_EQ(data->ParseShortFormatCustomization({}).Count(), 0);
}

TEST(Customization, MalformedShortFormFromAnotherProfileIsSkippedWithWarnings)
{
    auto data = Catalogue();
    // Index 1 is the frame group, in the order Catalogue adds them. The group stays present but
    // has no first item to fall back to.
    data->Items[1].Items = {}; // an empty frame group
    auto& capture = TestSupport::LogCapture::Instance();
    capture.Clear();
    // A repeated avatar, a type without a group (5), an empty group (frame), then a good title.
    const std::vector<std::uint16_t> form{1003, 1004, 5001, 2003, 3011};
    const auto look = data->ParseShortFormatCustomization(form);
    // 1003 is kept and 1004 skipped, so the first avatar wins. 5001 and 2003 find no item, and
    // 3011 is still read after them: a bad value does not end the reading.
    ASSERT_EQ(look.Count(), 2);
    EXPECT_EQ(look[ECustomizationType::Avatar]->Id, 3);
    EXPECT_EQ(look[ECustomizationType::Title]->Id, 11);
    const auto lines = capture.Lines();
    // Counts warnings alone, one each for 1004, 5001 and 2003, so that lines of other levels do
    // not disturb the check.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.level == Core::ELogLevel::Warning; }),
              3);
}

TEST(Customization, ShortFormWriteLeavesOutVillageSkinsAndBotLooksDrawThreeTimes)
{
    CustomizationMap look;
    look.Add(ECustomizationType::Avatar, Item(3));
    look.Add(ECustomizationType::VillageSkin, Item(2));
    look.Add(ECustomizationType::Title, Item(12));
    // Avatar 3 becomes 1000 + 3 and title 12 becomes 3000 + 12, in the order of the map; the
    // village skin gets no number.
    EXPECT_EQ(CustomizationData::PrepareShortFormatCustomization(look), (std::vector<std::uint16_t>{1003, 3012}));

    // Two generators with one seed give the same numbers, so reference can replay the draws that
    // random makes inside the call.
    Sys::Random random(77), reference(77);
    const auto bot = CustomizationData::RandomShortFormatForDummy(random);
    std::vector<std::uint16_t> expected;
    // One draw each for avatar, frame and title, in this order; a changed order would put the same
    // draws on other bases.
    for (int base : {1000, 2000, 3000})
        expected.push_back(static_cast<std::uint16_t>(base + Platform::MathUtils::RandomExtensions::Range(reference, 0, 10)));
    EXPECT_EQ(bot, expected);
    EXPECT_EQ(random.Next(), reference.Next()); // exactly three draws
}

TEST(VillageCharacter, LevelAndProgressByReputation)
{
    auto character = Sys::MakeShared<VillageCharacter>();
    // The thresholds 0, 100 and 300 divide reputation into three levels, and only the middle one
    // has rarities, so a rarity lookup tells which level it used.
    character->CharacterLevels = {VillageCharacter::CharacterLevel{0, {}},
                                  VillageCharacter::CharacterLevel{100, {{ERarity::Rare, 0.5f}}},
                                  VillageCharacter::CharacterLevel{300, {}}};
    struct Case {
        float reputation;
        std::int32_t level;
        float progress;
    };
    // A level starts at its own threshold, so 100 is level 1 with progress 0. Progress is the way
    // to the next threshold: 250 gives (250 - 100) / (300 - 100) = 0.75. The last level has no
    // next one and gives 1, and below the first threshold progress goes negative: -5 / 100 =
    // -0.05.
    for (const Case& c : {Case{50, 0, 0.5f}, Case{100, 1, 0}, Case{250, 1, 0.75f}, Case{400, 2, 1}, Case{-5, 0, -0.05f}}) {
        EXPECT_EQ(character->GetLevelIndexByReputation(c.reputation), c.level) << c.reputation;
        const auto [level, progress] = character->GetReputationInfo(c.reputation);
        EXPECT_EQ(level, static_cast<float>(c.level)) << c.reputation;
        EXPECT_FLOAT_EQ(progress, c.progress) << c.reputation;
    }
    EXPECT_EQ(character->GetRarityProbabilities(150)[0].Rarity, ERarity::Rare);

    auto single = Sys::MakeShared<VillageCharacter>();
    single->CharacterLevels = {VillageCharacter::CharacterLevel{10, {}}};
    EXPECT_EQ(single->GetLevelIndexByReputation(1e6f), 0);
    EXPECT_EQ(single->GetRarityProbabilities(5).Length(), 0u);
    // One level is enough for an index and for rarities, but not for progress, which throws.
    EXPECT_THROW(single->GetReputationInfo(5), Sys::InvalidOperationException);
    EXPECT_THROW(Sys::MakeShared<VillageCharacter>()->GetRarityProbabilities(0), Sys::InvalidOperationException);

    using P = VillageCharacter::RarityProbability;
    EXPECT_EQ((P{ERarity::Common, 0}.Upgrade()), 0);
    EXPECT_EQ((P{ERarity::Uncommon, 0}.Upgrade()), 1);
    EXPECT_EQ((P{ERarity::Rare, 0}.Upgrade()), 2);
    EXPECT_EQ((P{ERarity::Epic, 0}.Upgrade()), 3);
    // None shares 0 with Common, so the number cannot be turned back into a rarity.
    EXPECT_EQ((P{ERarity::None, 0}.Upgrade()), 0);
}

TEST(ShopData, DefaultsAndDisplayFlags)
{
    auto item = Sys::MakeShared<PurchasableItemData>();
    EXPECT_EQ(item->RewardsAmount, 1);
    EXPECT_TRUE(item->HideDiscountPrice());
    EXPECT_TRUE(item->HideNoDiscountPackage());
    item->IsDiscount = true;
    EXPECT_FALSE(item->HideDiscountPrice());
    EXPECT_FALSE(item->HideNoDiscountPackage());
    EXPECT_FALSE(item->HasFirstPurchaseBonus());
    item->FirstPurchaseBonus = 0.5f;
    EXPECT_TRUE(item->HasFirstPurchaseBonus());

    EXPECT_EQ(Sys::MakeShared<PremiumPassItemData>()->Duration, 604800);
    auto pass = Sys::MakeShared<PremiumPassRootData>();
    EXPECT_EQ(pass->StartShowDragonPower, 36);
    EXPECT_EQ(pass->ExtraMaxEnergy, 50);
    EXPECT_EQ(pass->EnergyReplenishBooster, 2);
    EXPECT_EQ(pass->SilverMultiplier, 2);
    EXPECT_EQ(pass->RewardsAmount, 1);

    auto root = Sys::MakeShared<PurchasingRoot>();
    EXPECT_EQ(root->DailyOffersRefreshCostStart, 50);
    EXPECT_EQ(root->DailyOffersRefreshCostIncrement, 50);
    EXPECT_EQ(root->DailyOffersRefreshFreeCount, 1);
    EXPECT_FLOAT_EQ(root->SilverToGold(), 0.05f);
    EXPECT_FLOAT_EQ(root->RealToGold(), 100.0f);
    EXPECT_FLOAT_EQ(root->ExtraDiscountValue, 0.3f);

    // A blank instance holds zeros only: the constructor defaults are not part of it.
    auto blank = Sys::TypeOf<PurchasingRoot>().CreateBlankAs<PurchasingRoot>();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GoldToSilver, 0.0f);
}

TEST(ShopData, SpecialContentByPurchaseType)
{
    using T = EPurchaseType;
    // PremiumAccount counts as special while BattlePassPremium does not, so the answer cannot be
    // guessed from the name of a type.
    const std::pair<T, bool> cases[] = {{T::Simple, false},        {T::Offer, true},          {T::StartingEquipSlot, true},
                                        {T::PartSteppedOffer, true}, {T::BattlePassPremium, false}, {T::PremiumAccount, true},
                                        {T::BundleOffer, true},    {T::OfferPack, true}};
    auto item = Sys::MakeShared<PurchasableItemData>();
    for (const auto& [type, special] : cases) {
        item->PurchaseType = type;
        EXPECT_EQ(item->IsSpecialContent(), special) << Sys::EnumToString(type);
    }
    item->PurchaseType = T::OfferPack;
    EXPECT_TRUE(item->IsOfferPack());
    EXPECT_FALSE(item->IsBundleOffer());
}

TEST(ShopData, GeneratorPriceRows)
{
    auto root = Sys::MakeShared<PurchasingRoot>();
    auto& s = root->GeneratorPriceSettings;
    // RandomShards and KnownShards are matched by kind and rarity, Currencies by kind alone. The
    // rows for None check that an entry with no kind is still matched like the others.
    s.RandomShards = {{ECurrency::TokenCard, ERarity::Rare, 4}, {ECurrency::None, ERarity::Common, 9}};
    s.KnownShards = {{ECurrency::TokenCard, ERarity::Common, 1}, {ECurrency::TokenCard, ERarity::Rare, 6}};
    s.Currencies = {{ECurrency::Gold, 2}, {ECurrency::TokenRelic, 50}, {ECurrency::None, 3}};
    auto card = Sys::MakeShared<Platform::Logic::Resources::Resource>();

    // A bind leads to KnownShards and gives 6; the same kind without a bind, on the next line,
    // goes to RandomShards and gives 4.
    EXPECT_EQ(root->GetResourceGeneratorPrice(CurrencyEntry(ECurrency::TokenCard, card), ERarity::Rare), 6);
    EXPECT_EQ(root->GetResourceGeneratorPrice(CurrencyEntry(ECurrency::TokenCard), ERarity::Rare), 4);
    EXPECT_EQ(root->GetResourceGeneratorPrice(CurrencyEntry::Gold, ERarity::Epic), 2);
    // No RandomShards row fits the relic token, and the answer is 0, not the 50 in Currencies:
    // this token kind does not fall through to that table.
    EXPECT_EQ(root->GetResourceGeneratorPrice(CurrencyEntry(ECurrency::TokenRelic), ERarity::Rare), 0);
    EXPECT_EQ(root->GetResourceGeneratorPrice(CurrencyEntry(ECurrency::None), ERarity::Common), 9);
    EXPECT_EQ(root->GetResourceGeneratorPrice(CurrencyEntry(ECurrency::None), ERarity::Rare), 3); // falls to Currencies
    EXPECT_EQ(root->GetResourceGeneratorPrice(CurrencyEntry::Silver, ERarity::Rare), 0);
}
