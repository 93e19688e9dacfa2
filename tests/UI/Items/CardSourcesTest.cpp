// The card sources of the item views, on the sample content pack: a card made from its data asset
// answers from a deck card of its own, and the card-type keys.

#include "Platform/Localization/Items/VariableConverter.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/UI/ItemViewFixture.h"
#include "UI/Items/ItemSources.h"

namespace {

using Raid::Resources::Card;

// Checks what a SimpleCardSource reports when it is built straight from a card asset, and which
// localization key a card type maps to. The first test builds a fresh source for each table row
// and compares its answers with the row, the asset and the source's own deck card. The second test
// is a plain table check and runs without the fixture.
class CardSourcesTest : public ItemViewTest::Fixture {};

TEST_F(CardSourcesTest, ACardFromItsDataAnswersFromItsOwnDeckCard)
{
    const auto bash = Named<Card>("Bash");
    ASSERT_NE(bash, nullptr);
    struct Case {
        int upgrade;
        bool upgradedView;
        const char* energyCost;
        bool upgraded;
        bool costModified;
    };
    // The third row passes "0" as the cost text, so the source must report a modified cost of 0;
    // the other two rows expect the base cost of the source's deck card.
    const Case cases[] = {{0, false, "", false, false}, {1, true, "", true, false}, {0, false, "0", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upgrade * 10 + c.upgradedView);
        UI::SimpleCardSource source(bash, true, c.upgrade, nullptr, c.upgradedView, c.energyCost);
        EXPECT_EQ(source.Data(), bash);
        EXPECT_EQ(source.Name(), "Bash");
        EXPECT_EQ(source.Upgrade(), c.upgrade);
        EXPECT_TRUE(source.IsUnlocked());
        EXPECT_TRUE(source.IsPlayable());
        EXPECT_EQ(source.Flags(), Raid::EBattleCardFlag::Allowed);
        EXPECT_EQ(source.IsUpgraded(), c.upgraded);
        EXPECT_EQ(source.IsEnergyCostModified(), c.costModified);
        EXPECT_EQ(source.IsVariableEnergy(), bash->IsVariableEnergy());
        EXPECT_EQ(source.EnergyCost(), c.costModified ? 0 : source.Card()->EnergyCostBase());
        // Asserted rather than expected, because the next check dereferences the entry.
        ASSERT_NE(source.Entry(), nullptr);
        EXPECT_EQ(source.Entry()->Item, bash);
        EXPECT_NE(source.Context(), nullptr);
    }
}

TEST(CardTypeLocalizationTest, EveryTypeHasItsKeyAndOthersTheUnknownOne)
{
    using Raid::Resources::ECardType;
    const std::pair<ECardType, const char*> cases[] = {
        {ECardType::Attack, "Attack"}, {ECardType::Skill, "Skill"}, {ECardType::Power, "Power"},
        {ECardType::Status, "Status"}, {ECardType::Curse, "Curse"}, {ECardType::None, "Unknown"}};
    for (const auto& [type, placeholder] : cases)
        EXPECT_EQ(UI::CardTypeLocalization::GetKey(type)->placeholder(), placeholder);
    // None shares its key with the currency texts, which the placeholder comparison above would
    // not show on its own.
    EXPECT_EQ(UI::CardTypeLocalization::GetKey(ECardType::None),
              Platform::Localization::Items::CurrencyLocalization::UnknownKey);
}

} // namespace
