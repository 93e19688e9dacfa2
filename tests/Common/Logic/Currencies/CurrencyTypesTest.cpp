/*
 * Checks the currency value types: how a reward's amount text turns into a list of numbers, which
 * numeric ranges make a kind a token or a slot, and how the bound resource counts in conversion,
 * equality, hashing and text. Two helpers build the resources and rewards, and each test makes its
 * own inputs. The captured log is shared, so the test that reads it clears it first. The last test
 * pins the registered type and field names.
 */
#include "Common/Logic/Currencies/CurrencyTypes.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/LogCapture.h"

using namespace Common::Resources;
using Platform::Logic::Resources::PStringData;
using Platform::Logic::Resources::Resource;

namespace {

// Each call makes a new resource, so two calls with the same name give two different assets.
std::shared_ptr<Resource> Asset(const std::string& name)
{
    auto asset = Sys::MakeShared<Resource>();
    asset->SetName(name);
    return asset;
}

// Null leaves PAmount unset, which is not the same as empty text: an unset amount parses to {1},
// an empty one to nothing.
CurrencyReward Reward(const char* text)
{
    CurrencyReward reward;
    if (text)
        reward.PAmount = Sys::MakeShared<PStringData>(std::string(text));
    return reward;
}

} // namespace

// The result is sorted and free of duplicates, and pieces that cannot be read are skipped without
// losing the rest. "5,2-3,3" reads 5, then 2 and 3, then 3 again, and gives {2, 3, 5}.
TEST(CurrencyRewardTest, ParseAmountsReadsSinglesAndRanges)
{
    struct Case {
        const char* text; // null: no amount text at all
        std::vector<std::int32_t> expected;
    };
    // Some cases sit on the edge of the grammar: "-3" is a negative number and no range, "4-2"
    // runs backwards and yields nothing, and "1-2-9" uses its first two numbers only. Both ends of
    // the 32-bit range are accepted.
    const Case cases[] = {
        {nullptr, {1}},           {"", {}},
        {"3", {3}},               {"1,3,5", {1, 3, 5}},
        {"2-4", {2, 3, 4}},       {"5,2-3,3", {2, 3, 5}},
        {"1-3,2,7", {1, 2, 3, 7}}, {"4-2", {}},
        {"x", {}},                {"-3", {-3}},
        {" 7 , +2", {2, 7}},      {"1-2-9", {1, 2}},
        {"3,,x,4", {3, 4}},       {"2147483647,-2147483648", {-2147483648, 2147483647}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reward(c.text).ParseAmounts(), c.expected) << (c.text ? c.text : "(none)");
}

TEST(CurrencyRewardTest, ParseAmountsRefusesARangeTooWideToExpand)
{
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // Expanding this range would take over two billion entries. Only the range is dropped, with
    // one warning, and the 5 before it stays.
    EXPECT_EQ(Reward("5,1-2147483647").ParseAmounts(), std::vector<std::int32_t>{5});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Warning);
}

TEST(CurrencyEntryTest, KindTestsFollowTheRanges)
{
    const CurrencyEntry none;
    EXPECT_TRUE(none.IsFree() && none.IsNull() && !none.IsNotNull());
    EXPECT_TRUE(CurrencyEntry(ECurrency::EnergyPvpArena).IsEnergy());
    EXPECT_TRUE(CurrencyEntry(ECurrency::EnergyDailyDungeon).IsEnergy());
    EXPECT_FALSE(CurrencyEntry(ECurrency::Gold).IsEnergy());
    EXPECT_TRUE(CurrencyEntry(ECurrency::TokenRelicContext).IsTokenRelic());
    EXPECT_FALSE(CurrencyEntry(ECurrency::TokenRelicContext).IsTokenCard());

    // The samples lie on both sides of the range edges. 104 is a token that can be bound and
    // unlocked; 105 is still a token but a contexted one, which can be neither.
    for (std::int32_t kind : {99, 100, 104, 105, 109, 110, 199, 200, 204, 205}) {
        const CurrencyEntry entry(static_cast<ECurrency>(kind));
        EXPECT_EQ(entry.IsToken(), kind >= 100 && kind <= 109) << kind;
        EXPECT_EQ(entry.IsSlot(), kind >= 200 && kind <= 204) << kind;
        EXPECT_EQ(CurrencyUtils::IsContextedToken(entry.Type), kind >= 105 && kind <= 109) << kind;
        EXPECT_EQ(CurrencyUtils::CanBind(entry.Type), kind < 105) << kind;
        EXPECT_EQ(CurrencyUtils::CanUnlock(entry.Type), kind >= 100 && kind <= 104) << kind;
    }
    EXPECT_TRUE(CurrencyEntry::IsShardHuntPoint(ECurrency::ShardHuntSoul));
}

TEST(CurrencyEntryTest, OnlyBoundTokensNeedConversion)
{
    const auto card = Asset("Card");
    EXPECT_TRUE(CurrencyEntry(ECurrency::TokenCard).NoNeedConversion());
    EXPECT_FALSE(CurrencyEntry(ECurrency::TokenCard, card).NoNeedConversion());
    // A bound resource calls for conversion even on Gold; the kinds in the loop below are exempt
    // although they are bound.
    EXPECT_FALSE(CurrencyEntry(ECurrency::Gold, card).NoNeedConversion());
    for (ECurrency kind : {ECurrency::Reputation, ECurrency::BattlePassPremium, ECurrency::FortunesCalendarTicket,
                           ECurrency::Customization, ECurrency::CardSlot, ECurrency::EquipmentSlot})
        EXPECT_TRUE(CurrencyEntry(kind, card).NoNeedConversion()) << static_cast<int>(kind);
}

TEST(CurrencyEntryTest, EqualityIsByKindAndBoundResourceIdentity)
{
    const auto card = Asset("Card");
    const auto twin = Asset("Card"); // same name, another asset
    EXPECT_EQ(CurrencyEntry(ECurrency::TokenCard, card), CurrencyEntry(ECurrency::TokenCard, card));
    // The names match but the assets differ, so the entries differ: the bind is compared by
    // identity.
    EXPECT_NE(CurrencyEntry(ECurrency::TokenCard, card), CurrencyEntry(ECurrency::TokenCard, twin));
    EXPECT_NE(CurrencyEntry(ECurrency::TokenCard, card), CurrencyEntry(ECurrency::TokenCard));
    EXPECT_NE(CurrencyEntry(ECurrency::TokenCard, card), CurrencyEntry(ECurrency::TokenRelic, card));
    EXPECT_EQ(CurrencyEntry::Gold, CurrencyEntry(ECurrency::Gold));

    EXPECT_TRUE(CurrencyEntry::Gold.Equals(Sys::Box::From(CurrencyEntry(ECurrency::Gold))));
    // A box holding another type, or nothing, compares unequal and raises no error.
    EXPECT_FALSE(CurrencyEntry::Gold.Equals(Sys::Box::From(std::int32_t{3})));
    EXPECT_FALSE(CurrencyEntry::Gold.Equals(Sys::Box()));

    // Hashing has to agree with equality: the two entries bound to the same card collapse into one
    // and the unbound entry stays apart, so three become two.
    std::unordered_set<CurrencyEntry> set{CurrencyEntry(ECurrency::TokenCard, card),
                                          CurrencyEntry(ECurrency::TokenCard, card), CurrencyEntry(ECurrency::TokenCard)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CurrencyEntryTest, TextNamesTheKindAndTheBind)
{
    EXPECT_EQ(CurrencyEntry::Silver.ToString(), "Silver");
    EXPECT_EQ(CurrencyEntry(ECurrency::TokenCard, Asset("SwordCut")).ToString(), "TokenCard/SwordCut");
    // A value without a name is written as its number.
    EXPECT_EQ(CurrencyEntry(static_cast<ECurrency>(42)).ToString(), "42");
    EXPECT_EQ(Sys::EnumToString(ERarity::Epic), "Epic");
    EXPECT_EQ(static_cast<int>(ERarity::Epic), 8);
}

TEST(CurrencyEntryTest, PresetsAndGetByType)
{
    // The preset's name and its kind differ here: EnergyLiveOps carries EnergyDailyDungeon, and
    // GetByType finds it by that kind.
    EXPECT_EQ(CurrencyEntry::EnergyLiveOps.Type, ECurrency::EnergyDailyDungeon);
    EXPECT_EQ(CurrencyEntry::DungeonToken.Type, ECurrency::DungeonToken);
    EXPECT_EQ(CurrencyEntry::GetByType(ECurrency::EnergyDailyDungeon), CurrencyEntry::EnergyLiveOps);
    EXPECT_EQ(CurrencyEntry::GetByType(ECurrency::Gold), CurrencyEntry::Gold);
    // The lookup does not cover every preset: DungeonToken has one, yet it gives the empty entry,
    // just as TokenCard does.
    EXPECT_EQ(CurrencyEntry::GetByType(ECurrency::DungeonToken), CurrencyEntry());
    EXPECT_EQ(CurrencyEntry::GetByType(ECurrency::TokenCard), CurrencyEntry());
}

TEST(CurrencyUtilsTest, ConvertTakesContextedTokensOnly)
{
    EXPECT_EQ(CurrencyUtils::Convert(ECurrency::TokenCardContext), ECurrency::TokenCard);
    EXPECT_EQ(CurrencyUtils::Convert(ECurrency::TokenEquipmentContext), ECurrency::TokenEquipment);
    // Caught by hand because the parameter name and the message are checked too, not only the
    // exception's type.
    try {
        CurrencyUtils::Convert(ECurrency::TokenCard);
        FAIL() << "no error";
    } catch (const Sys::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "entryType");
        EXPECT_NE(e.Message().find("TokenCard"), std::string::npos) << e.Message();
    }
}

TEST(CurrencyTypesTest, RegisteredNamesAreTheSavedOnes)
{
    // The names are written out as literals, so renaming a type or field, or swapping the two
    // fields, fails here.
    EXPECT_EQ(Sys::TypeOf<CurrencyEntry>().FullName(), "Vorlenmark.Common.Resources.CurrencyEntry");
    EXPECT_EQ(Sys::TypeOf<CurrencyReward>().FullName(), "Vorlenmark.Common.Resources.CurrencyReward");
    EXPECT_EQ(Sys::TypeOf<ECurrency>().FullName(), "Vorlenmark.Common.Resources.ECurrency");
    const auto fields = Sys::TypeOf<CurrencyEntry>().Fields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].Name(), "Type");
    EXPECT_EQ(fields[1].Name(), "Bind");
}
