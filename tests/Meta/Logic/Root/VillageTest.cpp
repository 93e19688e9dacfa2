// Village characters over the standard small village: Smith, the negative Witch and Baker, each
// with levels at reputation 0, 50 and 120.

#include <gtest/gtest.h>

#include "Common/Logic/Rewards/VillageData.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/Village.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Support/LogCapture.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Meta::VillageCharacterLevelUpEvent;
using Raid::Resources::EDungeonKind;

namespace {

struct Village : MetaTest::MetaWorld {
    Meta::VillageRelationships& Relations() const { return *Root().VillageRelationships(); }
    Meta::VillageCharacter& Character(std::size_t i) const { return *Relations().Characters()[i]; }
    // Pairs the reputation currency with the data object of character i, taken from the content
    // itself, because AddReputation finds the character by the data the entry carries.
    CurrencyEntry ReputationOf(std::size_t i) const
    {
        return {ECurrency::Reputation, data.MetaRoot->VillageRelationships->Characters[i]};
    }
};

} // namespace

TEST(MetaVillage, ReputationLevelsAndTheNegativeCharacter)
{
    Village village;
    auto& relations = village.Relations();
    ASSERT_EQ(relations.Characters().size(), 3u);
    EXPECT_EQ(village.Character(1).Data()->Name(), "Witch");

    village.Step();
    // The gift to the Smith also moves the Witch within the same call, before the next Step: her
    // reputation is derived as the mean of the positive characters.
    relations.AddReputation(village.ReputationOf(0), 10);
    EXPECT_EQ(village.Character(0).Reputation(), 10.0f);
    EXPECT_EQ(village.Character(1).Reputation(), 5.0f); // (10 + 0) / 2
    village.Step();
    EXPECT_TRUE(village.Events<VillageCharacterLevelUpEvent>().empty());

    // Thresholds: 49 level 0, 50 level 1, 500 level 2; every change of level is one event, a fall too.
    const struct {
        float reputation;
        std::int32_t level;
        bool event;
    } steps[] = {{49, 0, false}, {50, 1, true}, {500, 2, true}, {119, 1, true}, {60, 1, false}};
    // The rows run in order on one Baker, so each expected event depends on the row before. 119 is
    // just short of 120 and takes him from level 2 down to 1, while 60 is still level 1 and raises
    // nothing.
    for (const auto& c : steps) {
        village.Character(2).SetReputation(c.reputation);
        village.Step();
        EXPECT_EQ(village.Character(2).CurrentLevel(), c.level) << c.reputation;
        // One event is expected after each change, not a running total, so the list must hold only
        // what the latest step raised.
        const auto events = village.Events<VillageCharacterLevelUpEvent>();
        EXPECT_EQ(events.size(), c.event ? 1u : 0u) << c.reputation;
        // EXPECT_EQ does not stop the test, so this check keeps events[0] from being read on an
        // empty list.
        if (!events.empty()) {
            EXPECT_EQ(events[0]->Data, village.Character(2).Data());
        }
    }

    // Reputation for the negative character, an unknown one or none is dropped with an Error.
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    relations.AddReputation(village.ReputationOf(1), 10);
    relations.AddReputation(CurrencyEntry(ECurrency::Reputation), 10);
    // This character is created after the village was built, so the relationships hold no entry
    // for it.
    relations.AddReputation({ECurrency::Reputation, village.data.Character("Stranger", {0})}, 10);
    EXPECT_EQ(MetaTest::ProblemLines(), (std::vector<std::string>{"Wrong resource (name='Witch')", "Wrong resource (name='')",
                                                      "Wrong resource (name='Stranger')"}));
    // The Baker now stands at 60, so a recalculation would give (10 + 60) / 2 = 35. Her unchanged
    // 5 shows that SetReputation leaves her alone and that a refused gift triggers no
    // recalculation.
    EXPECT_EQ(village.Character(1).Reputation(), 5.0f);
}

TEST(MetaVillage, DialogRanges)
{
    Village village;
    auto& smith = village.Character(0);
    smith.SetReputation(130);
    ASSERT_EQ(smith.CurrentLevel(), 2);
    // The range runs from the first dialog not yet shown to the current level, here 0 to 2.
    EXPECT_EQ(smith.GetAvailableDialogsRange(EDungeonKind::Regular), Sys::Vector2Int(0, 2));
    smith.SetLastShowedDialog(0, EDungeonKind::Regular);
    EXPECT_EQ(smith.GetAvailableDialogsRange(EDungeonKind::Regular), Sys::Vector2Int(1, 2));
    // The last shown dialog is kept per dungeon kind, so progress in regular raids does not use up
    // the daily-dungeon dialogs.
    EXPECT_EQ(smith.GetAvailableDialogsRange(EDungeonKind::DailyDungeon), Sys::Vector2Int(0, 2));
    smith.SetLastShowedDialog(3, EDungeonKind::Regular);
    // With 3 recorded and level 2 reached, the next dialog would be 4, past the end; (-1, -1)
    // means there is nothing to show.
    EXPECT_EQ(smith.GetAvailableDialogsRange(EDungeonKind::Regular), Sys::Vector2Int(-1, -1));

    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // The index may not go back: 1 after 3 is reported along with both values.
    smith.SetLastShowedDialog(1, EDungeonKind::Regular);
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Incorrect dialog index character=Smith prev=3 new=1"});

    // A raid result: its dialogs are recorded; a character the profile lacks is skipped.
    log.Clear();
    Sys::Dictionary<std::shared_ptr<Common::Resources::VillageCharacter>, std::int32_t> told;
    told.Add(village.data.Character("Stranger", {0}), 1);
    told.Add(village.Character(2).Data(), 0);
    village.Relations().OnFinishRaid(told);
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Village character not found (name='Stranger')"});
    // This Baker has reputation 0 and so level 0, which offers dialog 0 alone; once the raid has
    // recorded it, nothing is left.
    EXPECT_EQ(village.Character(2).GetAvailableDialogsRange(EDungeonKind::Regular), Sys::Vector2Int(-1, -1));

    const auto forRaid = village.Relations().GetCharactersForRaid();
    ASSERT_EQ(forRaid.size(), 3u);
    EXPECT_EQ(std::get<0>(forRaid[0]), smith.Data());
    EXPECT_EQ(std::get<1>(forRaid[0]), 130.0f);
    EXPECT_EQ(std::get<2>(forRaid[0]), Sys::Vector2Int(-1, -1));
}

TEST(MetaVillage, DataWithoutEitherKindOfCharacter)
{
    MetaTest::MetaContentBuilder content = MetaTest::MetaContentBuilder::Village();
    auto& characters = content.MetaRoot->VillageRelationships->Characters;
    // The list must be cut before the world is built from this content.
    characters = MetaTest::ArrayOf<std::shared_ptr<Common::Resources::VillageCharacter>>({characters[1]}); // the Witch alone
    MetaTest::MetaWorld village(1.0f, 7, std::move(content));
    auto& relations = *village.Root().VillageRelationships();
    // A value other than 0 lets the test tell an untouched reputation from one reset to 0.
    relations.Characters()[0]->SetReputation(7);
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    relations.RecalculateReputationForNegativeCharacters();
    EXPECT_EQ(relations.Characters()[0]->Reputation(), 7.0f);
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Village relationships have no positive character (name='Witch')"});

    // Without a negative character nothing is recalculated.
    Village positive;
    // The flag is cleared after the world was built, so it has to be read from the data at each
    // recalculation. Otherwise the Witch would get (10 + 0) / 2 = 5.
    positive.Relations().Characters()[1]->Data()->IsNegative = false;
    positive.Relations().AddReputation(positive.ReputationOf(0), 10);
    EXPECT_EQ(positive.Character(1).Reputation(), 0.0f);
}

TEST(MetaVillage, RandomReputationStaysWithinTheLevels)
{
    Village village;
    Sys::Random random(3);
    village.Relations().RandomReputation(random);
    const float smith = village.Character(0).Reputation();
    const float baker = village.Character(2).Reputation();
    for (const float reputation : {smith, baker}) {
        EXPECT_GE(reputation, 0.0f);
        // The upper bound of Next is exclusive, so 219 is the highest value that Next(0, 220)
        // gives.
        EXPECT_LE(reputation, 219.0f);
    }
    EXPECT_EQ(village.Character(1).Reputation(), (smith + baker) / 2);
    // The same seed replays the same numbers. The Smith must take the first draw, so an extra draw
    // ahead of his would break this check.
    Sys::Random again(3);
    EXPECT_EQ(smith, static_cast<float>(again.Next(0, 220)));
}
