/*
 * Tests variants of static data: named lists of replacements that copy a value from a source place
 * to a target place, each place given as an object and a field path. The helpers build dungeons,
 * entries, variants and the AltData asset in code, and the tests then call Apply and look at the
 * changed dungeon. Apply takes a list of names, an empty list, or no list at all, and the three
 * behave differently. Paths are resolved through the field names registered for the test types, so
 * renaming a field there breaks the paths here. Error texts are compared in full.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigsTestTypes.h"
#include "Platform/Configs/AltData.h"
#include "Support/Failures.h"
#include "Support/LogCapture.h"

namespace {

using namespace ConfigsTest;
using Platform::Resources::AltData;
using Platform::Resources::AltEntry;
using Platform::Resources::AltException;
using Platform::Resources::AltReplace;
using Platform::Resources::AltVariant;
using Names = std::optional<std::vector<std::string>>;
using TestSupport::FailureOf;

std::shared_ptr<Level> MakeLevel(std::int32_t reward)
{
    auto level = Sys::MakeShared<Level>();
    level->Reward = reward;
    return level;
}

std::shared_ptr<Dungeon> MakeDungeon(const std::string& name, std::vector<std::int32_t> rewards,
                                     std::vector<std::int32_t> levels, std::int32_t amount, std::int32_t bonus)
{
    // Boss stays null, and each dungeon gets its own Prize card, so comparing Prize pointers shows
    // which dungeon a card came from.
    auto dungeon = MakeAsset<Dungeon>(name);
    dungeon->Name = name;
    dungeon->Rewards = Sys::Array<std::int32_t>(rewards.size());
    std::copy(rewards.begin(), rewards.end(), dungeon->Rewards.begin());
    dungeon->Levels = Sys::Array<std::shared_ptr<Level>>(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        dungeon->Levels[i] = MakeLevel(levels[i]);
    // The rank is the same in each dungeon and never a replacement target, which lets a test see
    // that writing Entry.Amount leaves its neighbour alone.
    dungeon->Entry.Rank = ERank::Common;
    dungeon->Entry.Amount = amount;
    dungeon->Bonus = bonus;
    dungeon->Prize = MakeAsset<Card>(name + "Prize");
    return dungeon;
}

std::shared_ptr<AltEntry> Entry(std::shared_ptr<Platform::Logic::Resources::Resource> obj, std::string path)
{
    // Nothing is resolved here: a wrong path or a null object only shows when the handler is made,
    // so bad entries can be built freely.
    auto entry = Sys::MakeShared<AltEntry>();
    entry->Obj = std::move(obj);
    entry->Path = std::move(path);
    return entry;
}

std::shared_ptr<AltVariant> Variant(std::string name,
                                    std::vector<std::pair<std::shared_ptr<AltEntry>, std::shared_ptr<AltEntry>>> replaces)
{
    auto variant = Sys::MakeShared<AltVariant>();
    variant->Name = std::move(name);
    variant->Replaces = Sys::Array<std::shared_ptr<AltReplace>>(replaces.size());
    for (std::size_t i = 0; i < replaces.size(); ++i) {
        variant->Replaces[i] = Sys::MakeShared<AltReplace>();
        // The first of each pair is the place written to, the second the place read from. The
        // second may be null when the variant is only used for clearing.
        variant->Replaces[i]->Target = replaces[i].first;
        variant->Replaces[i]->Source = replaces[i].second;
    }
    return variant;
}

std::shared_ptr<AltData> Alts(std::vector<std::shared_ptr<AltVariant>> variants)
{
    auto alts = MakeAsset<AltData>("Alts");
    alts->Variants = Sys::Array<std::shared_ptr<AltVariant>>(variants.size());
    std::copy(variants.begin(), variants.end(), alts->Variants.begin());
    // No loader runs in these tests, so the load hook is called by hand. It has to come after
    // Variants is filled, since the name lookup used by Find and Apply is built from that array; a
    // duplicate name makes this helper throw.
    alts->OnAfterLoad();
    return alts;
}

class AltDataTest : public ::testing::Test {
protected:
    // The log capture is one shared instance, so lines from an earlier test would spoil the line
    // counts. The dungeons need no reset, because the framework makes a new fixture object for
    // each test.
    void SetUp() override { TestSupport::LogCapture::Instance().Clear(); }

    // The plain dungeon and the values of its hard variant.
    std::shared_ptr<Dungeon> plain = MakeDungeon("Cave", {10, 20, 30}, {1, 2}, 5, 7);
    // Used only as a source, so its values stay as given here.
    std::shared_ptr<Dungeon> hard = MakeDungeon("HardCave", {100, 200}, {11, 12, 13}, 50, 70);

    // Every kind of place: a field, an array element, a field of an array element, a field of a
    // value record held inline, and a reference to another asset.
    std::shared_ptr<AltVariant> HardVariant() const
    {
        // Some source and target indexes differ on purpose, to show that each side follows its own
        // path. Applied to the plain dungeon, Bonus goes from 7 to 70, Rewards[0] from 10 to 200,
        // Levels[1].Reward from 2 to 13 and Entry.Amount from 5 to 50.
        return Variant("Hard", {
                                   {Entry(plain, "Bonus"), Entry(hard, "Bonus")},
                                   {Entry(plain, "Rewards.Array.data[0]"), Entry(hard, "Rewards.Array.data[1]")},
                                   {Entry(plain, "Levels.Array.data[1].Reward"), Entry(hard, "Levels.Array.data[2].Reward")},
                                   {Entry(plain, "Entry.Amount"), Entry(hard, "Entry.Amount")},
                                   {Entry(plain, "Prize"), Entry(hard, "Prize")},
                               });
    }
};

TEST_F(AltDataTest, ApplyCopiesEachReplacementInPlaceAndSkipsUnknownNames)
{
    const auto alts = Alts({HardVariant()});
    alts->Apply(Names({"Hard", "Missing"}));

    EXPECT_EQ(plain->Bonus, 70);
    EXPECT_EQ(std::vector<std::int32_t>(plain->Rewards.begin(), plain->Rewards.end()),
              (std::vector<std::int32_t>{200, 20, 30}));
    EXPECT_EQ(plain->Levels[0]->Reward, 1);
    EXPECT_EQ(plain->Levels[1]->Reward, 13);
    EXPECT_EQ(plain->Entry.Amount, 50);
    EXPECT_EQ(plain->Entry.Rank, ERank::Common);
    // The reference itself is copied, so both dungeons now share one card.
    EXPECT_EQ(plain->Prize, hard->Prize);
    // The requested names are kept as passed, including "Missing", which matched no variant and
    // left no log line.
    EXPECT_EQ(alts->AppliedAlts(), (std::vector<std::string>{"Hard", "Missing"}));

    const auto lines = TestSupport::LogCapture::Instance().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Message);
    EXPECT_EQ(lines[0].content, "Hard");
    EXPECT_EQ(lines[0].module, "AltData");
    EXPECT_EQ(lines[0].member, "Apply");
}

TEST_F(AltDataTest, ApplyWithoutNamesClearsEveryTargetAndAnEmptyListChangesNothing)
{
    // A second variant shows that clearing covers the targets of all variants, not just those of
    // the first.
    const auto other = Variant("Other", {{Entry(plain, "Name"), Entry(hard, "Name")}});
    const auto alts = Alts({HardVariant(), other});
    alts->Apply(std::nullopt);
    EXPECT_EQ(plain->Bonus, 0);
    EXPECT_EQ(plain->Rewards[0], 0);
    // Only the targeted element is cleared; the array keeps its length and its other values.
    EXPECT_EQ(plain->Rewards[1], 20);
    EXPECT_EQ(plain->Levels[1]->Reward, 0);
    EXPECT_EQ(plain->Entry.Amount, 0);
    EXPECT_EQ(plain->Prize, nullptr);
    EXPECT_EQ(plain->Name, "");
    EXPECT_EQ(alts->AppliedAlts(), std::nullopt);
    const auto lines = TestSupport::LogCapture::Instance().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].content, "nullify all variant targets");

    // A new dungeon and a new AltData are needed: the plain one is already cleared, and an AltData
    // accepts only one Apply.
    auto untouched = MakeDungeon("Cave", {10}, {1}, 5, 7);
    const auto idle = Alts({Variant("Hard", {{Entry(untouched, "Bonus"), Entry(hard, "Bonus")}})});
    idle->Apply(Names(std::vector<std::string>{}));
    EXPECT_EQ(untouched->Bonus, 7);
    // An empty list is kept as an empty list, distinct from the nullopt kept after clearing.
    EXPECT_EQ(idle->AppliedAlts(), std::vector<std::string>{});
}

TEST_F(AltDataTest, ApplyRunsOnceEvenAfterAFailure)
{
    // The plain dungeon has two levels, so element 5 does not exist and the second of three
    // replacements fails. The message counts from zero, hence [1].
    const auto alts = Alts({Variant("Bad", {
                                               {Entry(plain, "Bonus"), Entry(hard, "Bonus")},
                                               {Entry(plain, "Levels.Array.data[5]"), Entry(hard, "Levels.Array.data[0]")},
                                               {Entry(plain, "Name"), Entry(hard, "Name")},
                                           })});
    EXPECT_EQ(FailureOf([&] { alts->Apply(Names({"Bad"})); }).message,
              "AltVariant(Bad)[1] apply failed: Index was outside the bounds of the array.");
    // What came before the failure stays applied, what came after is not.
    EXPECT_EQ(plain->Bonus, 70);
    EXPECT_EQ(plain->Name, "Cave");
    // A failed run counts as applied, so a half-changed data set cannot be applied a second time.
    EXPECT_TRUE(alts->IsApplied());
    // The inner catch checks the text and rethrows, so that EXPECT_THROW can check the type as
    // well.
    EXPECT_THROW(
        try { alts->Apply(std::nullopt); } catch (const AltException& e) {
            EXPECT_STREQ(e.what(), "Multiple apply attempt");
            throw;
        },
        AltException);
}

TEST_F(AltDataTest, FailuresOfTargetsNameTheVariantAndIndex)
{
    const auto wholeResource = Alts({Variant("Hard", {{Entry(plain, ""), Entry(hard, "Bonus")}})});
    EXPECT_EQ(FailureOf([&] { wholeResource->Apply(Names({"Hard"})); }).message,
              "AltVariant(Hard)[0] apply failed: The method or operation is not implemented.");

    // Clearing needs only targets, so the null source does no harm; the error comes from the
    // unknown field in the second target.
    const auto nullify = Alts({Variant("Soft", {{Entry(plain, "Bonus"), Entry(hard, "Bonus")}, {Entry(plain, "Nope"), nullptr}})});
    EXPECT_EQ(FailureOf([&] { nullify->Apply(std::nullopt); }).message,
              "AltVariant(Soft)[1] nullify failed: Nope failed to parse: field not found: Nope");
}

TEST_F(AltDataTest, PathsThatCannotBeResolved)
{
    plain->Boss = nullptr;
    struct Case {
        std::string path;
        std::string message;
    };
    // The number in prop[n] is the position of a dot-separated segment, from zero: in
    // "Rewards.Array" the missing third segment is prop[2], while in "Name.Array.data[0]" the
    // fault is at prop[1] because Name is a string. _hidden is registered, but as non-public
    // without the serialize marker, so it is reported like a field that does not exist.
    const std::vector<Case> cases{
        {"Rewards.Array", "Rewards.Array failed to parse: prop[2] array cannot be last declared"},
        {"Rewards.Array.items[1]", "Rewards.Array.items[1] failed to parse: prop[2] array data is not found"},
        {"Name.Array.data[0]", "Name.Array.data[0] failed to parse: prop[1] is not array"},
        {"Nope", "Nope failed to parse: field not found: Nope"},
        {"_hidden", "_hidden failed to parse: field not found: _hidden"},
        {"Levels.Array.data[2].Reward", "Levels.Array.data[2].Reward failed to parse: Index was outside the bounds of the array."},
        {"Boss.Reward", "Boss.Reward failed to parse: Object reference not set to an instance of an object."},
        {"Rewards.Array.data[99999999999]",
         "Rewards.Array.data[99999999999] failed to parse: Value was either too large or too small for an Int32."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf([&] { (void)Entry(plain, c.path)->CreateHandler(); }).message, c.message) << c.path;
    // A missing object is reported on its own, without the path.
    EXPECT_EQ(FailureOf([&] { (void)Entry(nullptr, "Bonus")->CreateHandler(); }).message, "object: null");

    // The element pattern is found anywhere in its segment.
    EXPECT_EQ(Entry(plain, "Rewards.Array.xdata[2]y")->Handler().Value().Get<std::int32_t>(), 30);
    // A handler is made once and kept.
    const auto entry = Entry(plain, "Bonus");
    EXPECT_EQ(&entry->Handler(), &entry->Handler());
}

TEST_F(AltDataTest, VariantsAreIndexedByNameAfterLoading)
{
    // A variant without replacements is still indexed and found by name.
    const auto alts = Alts({HardVariant(), Variant("Easy", {})});
    EXPECT_NE(alts->Find("Easy"), nullptr);
    EXPECT_EQ(alts->Find("Hard")->Name, "Hard");
    EXPECT_EQ(alts->Find("Unknown"), nullptr);

    EXPECT_EQ(FailureOf([&] { Alts({Variant("Hard", {}), Variant("Hard", {})}); }).message,
              "An item with the same key has already been added. Key: Hard");
    EXPECT_THROW(Alts({Variant("", {})}), Sys::ArgumentNullException);
}

} // namespace
