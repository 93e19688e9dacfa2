/*
 * Checks what battle events give to formulas that look variables up by name, and what their own
 * helpers report. The first test fills one event of several kinds, then runs a table of name and
 * expected number through `IntOf`, and reads values of other types straight from the box. The
 * second follows one signal event before and after its value is set. Events are built directly on
 * fighters and a card from a scene, so no battle has to run.
 */
#include "Raid/Logic/Battle/BattleEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Scripts/BattleDoubles.h"

namespace BattleEventsTest {

using namespace Raid::Resources;
using RaidDoubles::Scene;

// A failed lookup is reported with the variable's name but does not stop the test. A value that is
// not an int32 comes back as -12345, which no row of the table expects, so a wrong type shows up
// as a mismatch.
std::int32_t IntOf(const Raid::RaidEvent& evt, const char* name)
{
    Sys::Box value;
    EXPECT_TRUE(evt.Get(name, value)) << name;
    return value.Is<std::int32_t>() ? value.Get<std::int32_t>() : -12345;
}

TEST(BattleEvents, EventsOfferTheirVariablesToFormulas)
{
    Scene scene;
    // The 2 is the hero's side, which `stat.Side()` must report further down.
    const auto hero = scene.MakePlayerFighter(scene.MakePlayer(), 2);
    const auto rat = scene.MakeFighter(1);
    auto card = scene.Make<RaidDoubles::BattleCard>();
    card->data = scene.Item<Card>("Strike");
    card->data->Type = ECardType::Skill;
    const auto id = [](const Raid::WorldObjectPtr& o) { return static_cast<std::int32_t>(o->Id()); };

    Raid::StatChangedEvent stat(hero);
    stat.Type = EStat::Block;
    stat.Change = -4;
    stat.Source = rat;
    Raid::CardMovedEvent moved(hero);
    moved.Card = card;
    moved.From = EDeck::Drawable;
    moved.To = EDeck::Active;
    Raid::CardUsedEvent used(hero);
    used.Card = card;
    used.MainTarget = rat;
    Raid::CreatureCardUsedEvent ability(rat);
    ability.Type = EUsageType::DefaultShared;
    ability.MainTarget = hero;
    ability.AbilityId = 196609;

    // `stat.Weapon` is left unset on purpose of the "weapon.Id" row: the lookup still succeeds and
    // gives -1. The rows hold references, so the events must outlive the table.
    const struct {
        const Raid::RaidEvent& evt;
        const char* name;
        std::int32_t expected;
    } cases[] = {
        {stat, "change", -4},
        {stat, "source.Id", id(rat)},
        {stat, "weapon.Id", -1},
        {stat, "target.Id", id(hero)},
        {moved, "type", static_cast<std::int32_t>(ECardType::Skill)},
        {moved, "source", static_cast<std::int32_t>(EDeck::Drawable)},
        {moved, "dest", static_cast<std::int32_t>(EDeck::Active)},
        {used, "type", static_cast<std::int32_t>(ECardType::Skill)},
        {used, "source.Id", id(hero)},
        {used, "dest.Id", id(rat)},
        {ability, "usage.Type", 3},
        {ability, "dest.Id", id(hero)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntOf(c.evt, c.name), c.expected) << c.name;

    // These two are boxed as `EStat` and uint32, so they cannot go through `IntOf`, which accepts
    // int32 alone.
    Sys::Box value;
    ASSERT_TRUE(stat.Get("type", value));
    EXPECT_EQ(value.Get<EStat>(), EStat::Block);
    ASSERT_TRUE(ability.Get("ability.Id", value));
    EXPECT_EQ(value.Get<std::uint32_t>(), 196609u);
    EXPECT_FALSE(moved.Get("dest.Id", value)); // only the card action events know the main target

    // The side of the target fighter; none for any other target.
    EXPECT_EQ(stat.Side(), 2u);
    EXPECT_EQ(Raid::StatChangedEvent(card).Side(), Raid::BattleEvent::NoSide);
    EXPECT_EQ(Raid::StatChangedEvent().Side(), Raid::BattleEvent::NoSide);

    Raid::CardUpdatedEvent blink(card);
    // Two flags are combined to show that each query looks at its own bit: the two set ones answer
    // true and the popup one stays false.
    blink.Flags = Raid::ECardChangeFlag::ShowBlink | Raid::ECardChangeFlag::TurnEnded;
    EXPECT_TRUE(blink.ShowBlink());
    EXPECT_TRUE(blink.IsTurnEnded());
    EXPECT_FALSE(blink.ShowPopup());
}

TEST(BattleEvents, ASignalValueIsReadAsALiteralAndAnEmptyOneIsNone)
{
    Raid::SignalSentEvent signal;
    signal.Name = "alarm";
    Sys::Box value;
    ASSERT_TRUE(signal.Get("signal.name", value));
    EXPECT_EQ(value.Get<std::string>(), "alarm");
    // The box still holds "alarm" from the lookup before, so the null check that follows shows
    // that a failed lookup also clears it.
    EXPECT_FALSE(signal.Get("signal.value", value)); // none, not an empty text
    EXPECT_TRUE(value.IsNull());
    // The value is stored as text but read as a literal, so "12" arrives as the int32 12, while
    // the name above stays a string.
    signal.Value = "12";
    ASSERT_TRUE(signal.Get("signal.value", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 12);
}

} // namespace BattleEventsTest
