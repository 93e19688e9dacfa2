// Item text on items made in code: variable forms and their passes, card-text variables, level
// marks, changed numbers, Roman numerals, names and descriptions by kind, and the simple contexts.

#include <gtest/gtest.h>

#include <tuple>

#include "../LocaleFixture.h"
#include "Common/Logic/Scripts/Contexts.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Localization/Items/ItemSources.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Localization/Items/SimpleContexts.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "Platform/Localization/StaticKeys.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/World/Event.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"

using namespace Platform::Localization;
using namespace Platform::Localization::Items;
using LocalizationTest::LocaleFixture;

namespace {

// Makes a card from a list of variables, copied into the array type that ScriptVars takes. A null
// asset leaves the card without a reference to a visual, for tests that pass the visual
// themselves.
std::shared_ptr<Raid::Resources::Card> MakeCard(std::int32_t maxUpgrade, std::vector<std::shared_ptr<Common::ScriptVar>> vars,
                                                const char* asset)
{
    auto card = std::make_shared<Raid::Resources::Card>();
    card->MaxUpgrade = maxUpgrade;
    Sys::Array<std::shared_ptr<Common::ScriptVar>> array(vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i)
        array[i] = vars[i];
    card->Variables = std::make_shared<Common::ScriptVars>(std::move(array));
    if (asset)
        card->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>(asset);
    return card;
}

// Gives every test a small table of texts, a catalogue with one card visual, and a card that
// points to it. The table and the catalogue are installed in static state, so they are set up
// again before each test and the catalogue is removed afterwards.
class ItemTextTest : public LocaleFixture {
protected:
    void SetUp() override
    {
        LocaleFixture::SetUp();
        // The name ends in blanks and a line break to show that names are trimmed. The texts mix
        // the two kinds of form: {Kind/argument} inserts a value or a term, and
        // {variable[one|many]} picks a word by the variable's number.
        LocaleLanguage::SetLocale(Add({{"Card.Name", "Strike  \r\n"},
                                       {"Card.Text", "Deal {Value/damage} damage{count[.|s.]}"},
                                       {"Card.Plural", "{count[card|cards]} {word} {three[x]} {Value/1 +}"},
                                       {"Card.Self", "{Value/loop} {Unknown/x}"},
                                       {"Card.Bad", "{missing[a|b]}"},
                                       {"Card.Cost", "Costs {Value/card.cost}. {card.cost[a|b]}"},
                                       {"Items.Stats.Hitpoints", "HP"},
                                       {"Items.Stats.HitpointsDescription", "Hitpoints description"},
                                       {"Items.Flags.Exhaust", "Exhaust"},
                                       {"Items.Flags.ExhaustDescription", "Exhaust description"},
                                       {"Card.Hint", "{Stat/HP} and {Stat/HP}, {Flag/Exhaust}, {Value/damage}"},
                                       {"Item.Name", "Fort "},
                                       {"Item.Text", "Gain {Value/gold} gold, {Value/value} more"},
                                       {"Item.Brief", "Brief {Value/gold}"}}),
                              false);
        // SetUp runs before every test, but a function-local static is initialised only once, so
        // the static keys are registered a single time per process. Registration must come before
        // the localisation step, which works on the registered keys.
        static const bool named = [] {
            LocalizationHelpers::RegisterStaticKeys();
            StaticKeyRegistry::PerformStaticLocalization();
            return true;
        }();
        (void)named;
        catalog = std::make_shared<VisualCatalog>();
        visual = std::make_shared<CardVisual>();
        visual->Name = std::make_shared<LKey>("Card.Name", "");
        visual->Description = std::make_shared<LKey>("Card.Text", "");
        // The same path is given to the card below; this is how a card's asset reference leads to
        // its visual.
        catalog->Add("Visuals/Cards/X", visual);
        RaidVisualExtensions::SetCatalog(catalog);
        LocalizationHelpers::Initialize(nullptr);
        // The value of "loop" is the text {Value/loop} itself, so replacing the form produces the
        // same form again. It is there to test that the passes come to an end.
        card = MakeCard(2, {Common::ScriptVar::MakeInt("damage", 6), Common::ScriptVar::MakeInt("count", 1),
                            Common::ScriptVar::MakeInt("three", 3), Common::ScriptVar::MakeFormula("loop", "\"{Value/loop}\"")},
                        "Visuals/Cards/X");
    }
    void TearDown() override
    {
        // The catalogue is a static setting; left in place, it would still hold this test's
        // visuals when the next suite runs.
        RaidVisualExtensions::SetCatalog(nullptr);
        LocaleFixture::TearDown();
    }
    // Evaluates one text of the table for the card at upgrade 0. The context is made anew on each
    // call, so formulas that a test has changed on the card are picked up.
    std::string Text(const char* key)
    {
        auto context = std::make_shared<SimpleCardContext>(card, 0);
        LKey k(key, "");
        return LocalizationHelpers::GetText(k, *context, card->Variables.get());
    }

    std::shared_ptr<VisualCatalog> catalog;
    std::shared_ptr<CardVisual> visual;
    std::shared_ptr<Raid::Resources::Card> card;
};

TEST_F(ItemTextTest, VariableFormsAndTheirPasses)
{
    // The damage form becomes a styled 6, and count 1 picks the first ending, ".", which gives
    // "damage." where the second form would give "damages.".
    EXPECT_EQ(Text("Card.Text"), "Deal <style=\"value\">6</style> damage.");
    // count 1 takes "card"; a NAME without '/' is shown as itself; an index past the forms gives
    // nothing; a Value whose formula fails shows its argument.
    EXPECT_EQ(Text("Card.Plural"), "card word  <style=\"value\">1 +</style>");
    // A form without a value stays as written, and a value that keeps producing its own form
    // stops after a bounded number of passes; both end.
    const std::string self = Text("Card.Self");
    EXPECT_NE(self.find("{Value/loop}"), std::string::npos);
    // The last 11 characters are exactly {Unknown/x}, so the unknown form survived the same passes
    // unchanged.
    EXPECT_EQ(self.substr(self.size() - 11), "{Unknown/x}");
    // A plural form can't choose a word without its variable. The failure replaces the whole text
    // with a red message, of which only the fixed start and the 8-character closing tag are
    // compared.
    const std::string bad = Text("Card.Bad");
    EXPECT_EQ(bad.rfind("<color=red>Exception\n", 0), 0u) << bad;
    EXPECT_EQ(bad.substr(bad.size() - 8), "</color>");
}

TEST_F(ItemTextTest, NamesMarksAndDescriptionsByKind)
{
    EXPECT_EQ(LocalizationHelpers::GetItemName(card, 0), "Strike\u00A0<style=\"level_raw\">I</style>");
    EXPECT_EQ(LocalizationHelpers::GetItemName(card, 2), "Strike\u00A0<style=\"level_raw\">III</style>");
    // The flag selects the green style, used for a raised level, in place of the usual one;
    // upgrade 3 is the fourth level, IV.
    EXPECT_EQ(LocalizationHelpers::GetNameWithUpgrade("N", 3, true), "N\u00A0<style=\"green\">IV</style>");
    auto plain = MakeCard(0, {}, "Visuals/Cards/X");
    EXPECT_EQ(LocalizationHelpers::GetItemName(plain, 5), "Strike") << "cannot be upgraded: no mark";
    EXPECT_EQ(LocalizationHelpers::GetItemDescription(card, 0), "Deal <style=\"value\">6</style> damage.");

    // The card points to a path that the catalogue doesn't hold. Its name becomes the NotLoaded
    // mark and still gets a level, as the level comes from the card; the description is the bare
    // mark.
    auto unloaded = MakeCard(1, {}, "Visuals/Cards/Other");
    EXPECT_EQ(LocalizationHelpers::GetItemName(unloaded, 0),
              LocalizationHelpers::NotLoaded + "\u00A0<style=\"level_raw\">I</style>");
    EXPECT_EQ(LocalizationHelpers::GetItemDescription(unloaded, 0), LocalizationHelpers::NotLoaded);
    // Three different answers for items without a text: null and events give an empty string,
    // while kinds that this service can't name or describe give the Unknown mark.
    EXPECT_EQ(LocalizationHelpers::GetItemName(std::shared_ptr<Platform::Logic::Resources::Resource>()), "");
    EXPECT_EQ(LocalizationHelpers::GetItemDescription(std::make_shared<Raid::Resources::Event>(), 0), "");
    EXPECT_EQ(LocalizationHelpers::GetItemDescription(std::make_shared<Raid::Resources::Creature>(), 0),
              LocalizationHelpers::Unknown);
    EXPECT_EQ(LocalizationHelpers::GetItemName(std::make_shared<Raid::Resources::Ability>()),
              LocalizationHelpers::Unknown);
}

TEST_F(ItemTextTest, HintLinesOncePerForm)
{
    auto context = std::make_shared<SimpleCardContext>(card, 0);
    LKey hint("Card.Hint", "");
    // {Stat/HP} occurs twice in the text but gives one line, and {Value/damage} gives none, as
    // plain numbers have no explanation. Lines are separated by a break, with none after the last.
    EXPECT_EQ(LocalizationHelpers::GetTextHint(hint, *context, card->Variables.get()),
              "<style=\"blue\">HP</style> - Hitpoints description\n"
              "<style=\"blue\">Exhaust</style> - Exhaust description");
    LKey none("Card.Name", "");
    // A text without any form is returned as it is, only trimmed.
    EXPECT_EQ(LocalizationHelpers::GetTextHint(none, *context, card->Variables.get()), "Strike");
}

TEST_F(ItemTextTest, CardContextAnswersItsNames)
{
    // At upgrade 2 the cost is 1 + 2 = 3, and 2 > 1 makes the card innate. Its highest upgrade is
    // also 2, so it counts as fully upgraded. No exhaust formula is set, which reads as false.
    card->EnergyCost = "1 + card.upgrade";
    card->Innate = "card.upgrade > 1";
    auto context = std::make_shared<SimpleCardContext>(card, 2);
    EXPECT_EQ(context->Eval("card.upgrade").Int32(), 2);
    EXPECT_TRUE(context->Eval("card.is_max_upgrade").Bool());
    EXPECT_EQ(context->Eval("card.cost").Int32(), 3);
    EXPECT_EQ(context->Eval("deckcard.cost").Int32(), 3);
    EXPECT_TRUE(context->Eval("card.innate").Bool());
    EXPECT_FALSE(context->Eval("card.exhaust").Bool());
    // A formula that asks for itself fails; the text shows the failure instead of crashing.
    card->EnergyCost = "card.cost + 1";
    EXPECT_ANY_THROW(context->Eval("card.cost"));
    // The text goes through a context of its own, but the formula belongs to the card, so it fails
    // there too. Here the failure ends up in the text, where a direct Eval throws.
    EXPECT_EQ(Text("Card.Cost").rfind("<color=red>Exception\n", 0), 0u);
    auto relic = std::make_shared<Raid::Resources::Relic>();
    relic->MaxUpgrade = 3;
    auto relicContext = std::make_shared<SimpleRelicContext>(relic, 1);
    // The relic has been given no value, and "relic.value" still answers 0 instead of failing.
    EXPECT_EQ(relicContext->Eval("relic.value").Int32(), 0);
    EXPECT_FALSE(relicContext->Eval("relic.is_max_upgrade").Bool());
    // The relic's own variables also answer bare, as its descriptions use them.
    auto maxed = std::make_shared<SimpleRelicContext>(relic, 3);
    EXPECT_EQ(maxed->Eval("value").Int32(), 0);
    EXPECT_TRUE(maxed->Eval("is_max_upgrade").Bool());
    EXPECT_FALSE(relicContext->Eval("is_max_upgrade").Bool());
}

namespace {

// The same conversion as in MakeCard, for items that have variables but are not cards.
std::shared_ptr<Common::ScriptVars> Vars(std::vector<std::shared_ptr<Common::ScriptVar>> vars)
{
    Sys::Array<std::shared_ptr<Common::ScriptVar>> array(vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i)
        array[i] = vars[i];
    return std::make_shared<Common::ScriptVars>(std::move(array));
}

// The raid's event and battle buff as the text service sees them: data and context.
class TextEvent final : public Raid::Event {
public:
    TextEvent() : Raid::Event(Sys::Blank{}) {}
    std::shared_ptr<Raid::Resources::Event> Data() const override { return data; }
    std::shared_ptr<Raid::EventContext> Context() const override { return context; }
    std::shared_ptr<Raid::Player> Owner() const override { return nullptr; }
    // Set by the tests directly. Leaving the context null represents an event that has not been
    // initialised yet.
    std::shared_ptr<Raid::Resources::Event> data;
    std::shared_ptr<Raid::EventContext> context;
};

// Only the data and the context carry meaning here; the other answers are fixed. Initialize does
// nothing, so the context a test has set is not replaced.
class TextBuff final : public Raid::BattleBuff {
public:
    TextBuff() : Raid::BattleBuff(Sys::Blank{}) {}
    Raid::FighterPtr Fighter() const override { return nullptr; }
    std::shared_ptr<Raid::Resources::Buff> Data() const override { return data; }
    std::int32_t Value() const override { return 0; }
    bool IsInfinite() const override { return false; }
    std::shared_ptr<Raid::BuffContext> Context() const override { return context; }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override {}
    std::shared_ptr<Raid::Resources::Buff> data;
    std::shared_ptr<Raid::BuffContext> context;
};

} // namespace

TEST_F(ItemTextTest, NamesAndDescriptionsThroughVisuals)
{
    using H = LocalizationHelpers;
    const std::string level2 = "\u00A0<style=\"level_raw\">II</style>";
    EXPECT_EQ(H::GetName(visual, card, 1), "Strike" + level2);
    // Without a visual the result is the mark alone, with no level after it, unlike GetItemName
    // for a card whose visual can't be found.
    EXPECT_EQ(H::GetName(std::shared_ptr<CardVisual>(), card, 1), H::NotLoaded);
    // The cast selects the overload for items in general, which has to find the visual through the
    // card's asset reference.
    EXPECT_EQ(H::GetNameWithUpgrade(std::static_pointer_cast<Raid::Resources::RarityItem>(card), 1, true),
              "Strike\u00A0<style=\"green\">II</style>");
    EXPECT_EQ(H::GetDescription(visual, card, 0), H::GetItemDescription(card, 0));

    auto building = std::make_shared<Raid::Resources::Building>();
    building->MaxUpgrade = 3;
    // The reference and the catalogue entry must use the same path, because GetName is given only
    // the building and looks its visual up.
    building->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>("Visuals/Buildings/Fort");
    auto buildingVisual = std::make_shared<BuildingVisual>();
    buildingVisual->Name = std::make_shared<LKey>("Item.Name", "");
    buildingVisual->Description = std::make_shared<LKey>("Item.Text", "");
    catalog->Add("Visuals/Buildings/Fort", buildingVisual);
    EXPECT_EQ(H::GetName(building, 2, true), "Fort\u00A0<style=\"green\">III</style>");
    // Without an upgrade argument no level is added, even though this building can be upgraded.
    EXPECT_EQ(H::GetName(building), "Fort");
    EXPECT_EQ(H::GetName(std::shared_ptr<BuildingVisual>(), building), H::NotLoaded);
    // Shown as written: a building's description is not evaluated.
    EXPECT_EQ(H::GetDescription(buildingVisual, building, 2), "Gain {Value/gold} gold, {Value/value} more");

    auto fighter = std::make_shared<FighterVisual>();
    fighter->Name = std::make_shared<LKey>("Item.Name", "");
    EXPECT_EQ(H::GetName(fighter, 1), "Fort" + level2) << "a creature's mark whatever its highest level";
    EXPECT_EQ(H::GetName(std::shared_ptr<FighterVisual>(), 1), H::NotLoaded);

    // A relic's own context answers "value" 0; a given context is used as it is.
    auto relic = std::make_shared<Raid::Resources::Relic>();
    // "gold" comes from the relic's variables and "value" from its context, so the description
    // below needs both sources to fill in 4 and 0.
    relic->Variables = Vars({Common::ScriptVar::MakeInt("gold", 4)});
    auto relicVisual = std::make_shared<RelicVisual>();
    relicVisual->Description = std::make_shared<LKey>("Item.Text", "");
    EXPECT_EQ(H::GetDescription(relicVisual, relic, 0),
              "Gain <style=\"value\">4</style> gold, <style=\"value\">0</style> more");
    // This context knows only "value". The relic's variables are not added to it, so "gold" finds
    // nothing and is shown as its own name.
    Common::SimpleContext given(nullptr, "value", Sys::Box::From(7));
    EXPECT_EQ(H::GetDescription(relicVisual, relic, 0, &given),
              "Gain <style=\"value\">gold</style> gold, <style=\"value\">7</style> more");

    auto potion = std::make_shared<Raid::Resources::Potion>();
    potion->Variables = Vars({Common::ScriptVar::MakeInt("gold", 2)});
    auto potionVisual = std::make_shared<PotionVisual>();
    potionVisual->Description = std::make_shared<LKey>("Item.Brief", "");
    EXPECT_EQ(H::GetDescription(potionVisual, potion, 0), "Brief <style=\"value\">2</style>");
    // The missing visual is noticed before any formula is worked out, so the mark replaces the
    // whole description.
    EXPECT_EQ(H::GetDescription(std::shared_ptr<PotionVisual>(), potion, 0), H::NotLoaded);
}

// A card view's source as a view holds one: its data and the context of its texts.
class CardSource final : public ICard {
public:
    // Takes the context separately from the card so that tests can combine a card with a context
    // that doesn't belong to it, or with none.
    CardSource(std::shared_ptr<Raid::Resources::Card> data, std::shared_ptr<Platform::Expressions::IContext> context)
        : _data(std::move(data)), _context(std::move(context))
    {
    }
    std::shared_ptr<Raid::Resources::RarityItem> Data() const override { return _data; }
    // A source without data has an empty name, so asking for the name is possible even when the
    // card is null.
    std::string Name() const override { return _data ? _data->Name() : std::string(); }
    // The remaining answers are constants that satisfy the interface; the tests vary only the data
    // and the context.
    std::int32_t Upgrade() const override { return 0; }
    bool IsUnlocked() const override { return true; }
    std::int32_t EnergyCost() const override { return 1; }
    bool IsEnergyCostModified() const override { return false; }
    bool IsPlayable() const override { return true; }
    bool IsExhaust() const override { return false; }
    std::shared_ptr<Raid::PlayerCardEntry> Entry() const override { return nullptr; }
    bool IsVariableEnergy() const override { return false; }
    bool IsUpgraded() const override { return false; }
    std::shared_ptr<Platform::Expressions::IContext> Context() const override { return _context; }
    Raid::EBattleCardFlag Flags() const override { return Raid::EBattleCardFlag::Allowed; }

private:
    std::shared_ptr<Raid::Resources::Card> _data;
    std::shared_ptr<Platform::Expressions::IContext> _context;
};

TEST_F(ItemTextTest, ACardViewSourceIsDescribedInItsOwnContextWithItsDataVariables)
{
    using H = LocalizationHelpers;
    // In the card's simple context the texts are those of the card at its level.
    const CardSource plain(card, std::make_shared<SimpleCardContext>(card, 0));
    EXPECT_EQ(H::GetDescription(visual, plain), H::GetDescription(visual, card, 0));
    // Any other context answers what it holds ("value" 7 here), whatever the card's variables say.
    auto other = std::make_shared<CardVisual>();
    other->Description = std::make_shared<LKey>("Item.Text", "");
    // The card says "value" is 1 and the context says 7, and the text shows 7, so the context
    // decides. "gold" is in neither and keeps its name.
    const CardSource held(MakeCard(1, {Common::ScriptVar::MakeInt("value", 1)}, nullptr),
                          std::make_shared<Common::SimpleContext>(nullptr, "value", Sys::Box::From(7)));
    EXPECT_EQ(H::GetDescription(other, held), "Gain <style=\"value\">gold</style> gold, <style=\"value\">7</style> more");
    // Without a context, an empty one; without a visual, the mark.
    const CardSource bare(card, nullptr);
    LKey text("Card.Text", "");
    // Compared with the call that takes a bare key and a null context, so a source without a
    // context has to be handled in just the same way.
    EXPECT_EQ(H::GetDescription(visual, bare), H::GetDescription(text, nullptr, card->Variables.get()));
    EXPECT_EQ(H::GetDescription(std::shared_ptr<CardVisual>(), plain), H::NotLoaded);

    // The hint lines come from the same context and variables.
    auto hinted = std::make_shared<CardVisual>();
    hinted->Description = std::make_shared<LKey>("Card.Hint", "");
    EXPECT_EQ(H::GetDescriptionHint(hinted, plain), "<style=\"blue\">HP</style> - Hitpoints description\n"
                                                    "<style=\"blue\">Exhaust</style> - Exhaust description");
    // The hint lines are the same with and without a context because their terms come from the
    // static keys, and the one number in the text gives no line.
    EXPECT_EQ(H::GetDescriptionHint(hinted, bare), H::GetDescriptionHint(hinted, plain));
    EXPECT_EQ(H::GetDescriptionHint(std::shared_ptr<CardVisual>(), plain), H::NotLoaded);
}

TEST_F(ItemTextTest, BuffAndEventTextsInTheirContexts)
{
    using H = LocalizationHelpers;
    // One buff and one pair of texts, described first from the data alone and then from a buff on
    // a fighter, to show which context supplies the numbers.
    auto data = std::make_shared<Raid::Resources::Buff>();
    data->Variables = Vars({Common::ScriptVar::MakeInt("gold", 5)});
    auto buffVisual = std::make_shared<BuffVisual>();
    buffVisual->Description = std::make_shared<LKey>("Item.Text", "");
    buffVisual->DescriptionBrief = std::make_shared<LKey>("Item.Brief", "");
    // Outside a battle the buff's own context has no variables of the buff: the number stays its name.
    EXPECT_EQ(H::GetDescriptionBrief(buffVisual, data), "Brief <style=\"value\">gold</style>");
    EXPECT_EQ(H::GetDescription(std::shared_ptr<BuffVisual>(), data), H::NotLoaded);

    // On a fighter, the battle context reaches the data's variables.
    auto buff = std::make_shared<TextBuff>();
    buff->data = data;
    // The context is made from the buff, so the buff has to exist and hold its data first.
    buff->context = std::make_shared<Raid::BuffContext>(buff);
    // "gold" is now found and gives 5. The bare name "value" is not answered by this context, even
    // though the buff's Value() returns 0, so it appears as a word.
    EXPECT_EQ(H::GetDescription(buffVisual, *buff),
              "Gain <style=\"value\">5</style> gold, <style=\"value\">value</style> more");
    EXPECT_EQ(H::GetDescription(std::shared_ptr<BuffVisual>(), *buff), H::NotLoaded);

    auto evt = std::make_shared<TextEvent>();
    evt->data = std::make_shared<Raid::Resources::Event>();
    evt->data->Variables = Vars({Common::ScriptVar::MakeInt("gold", 9)});
    LKey brief("Item.Brief", "");
    // Not yet initialised: no context, the text as in an empty one.
    EXPECT_EQ(H::GetEventText(*evt, brief), "Brief <style=\"value\">gold</style>");
    // As with the buff, the context is made from the event. The same call with the same key now
    // gives 9 where it showed the name before, so only the context made the difference.
    evt->context = std::make_shared<Raid::EventContext>(evt);
    EXPECT_EQ(H::GetEventText(*evt, brief), "Brief <style=\"value\">9</style>");
}

TEST(PotionFormulaEvaluatorTest, TextOfTheValueInAPotionContext)
{
    auto potion = std::make_shared<Raid::Resources::Potion>();
    potion->MaxUpgrade = 2;
    potion->Variables = Vars({Common::ScriptVar::MakeInt("gold", 2)});
    // Upgrade 3 plus gold 2 gives 5. The level goes into the formula as passed, although the
    // highest upgrade is 2; it is not limited on the way.
    EXPECT_EQ(PotionFormulaEvaluator::EvalFormula("potion.upgrade + gold", potion, 3), "5");
    // Results come back as text, and a truth value is spelled with a capital letter.
    EXPECT_EQ(PotionFormulaEvaluator::EvalFormula("potion.is_max_upgrade", potion, 1), "False");
    // An unknown name throws to the caller here, where a description would show the name or a red
    // message.
    EXPECT_ANY_THROW(PotionFormulaEvaluator::EvalFormula("nothing + 1", potion, 0));
}

// These values matter beyond new records: a field that a catalogue document leaves out keeps the
// default given here.
TEST(ItemVisualRecordsTest, DefaultsOfNewRecords)
{
    const ItemApplyVisual apply;
    EXPECT_FALSE(apply.IsProjectile());
    EXPECT_EQ(apply.HitVfxDuration, 2.0f);
    ItemApplyVisual thrown;
    thrown.Type = EApplyType::Projectile;
    EXPECT_TRUE(thrown.IsProjectile());
    const ShakeEffectVisual shake;
    // Compared as one tuple, so a single changed default fails the check. Exact comparison of the
    // floats is fine, since both sides come from the same literals.
    EXPECT_EQ(std::make_tuple(shake.ShakeEffectDuration, shake.ShakeStrength, shake.ShakeVibrato, shake.ShakeRandomness,
                              shake.ShakeLoops, shake.ScaleEndValue, shake.ScaleDuration),
              std::make_tuple(1.0f, 15.0f, 20, 0.2f, 1, 0.05f, 0.5f));
}

TEST(VisualCatalogTest, ReadsEveryKindAndRefusesBadPlacesWhole)
{
    VisualCatalog catalog;
    // One document with five kinds of visual. "$type" chooses the class and "$asset" the path
    // under which it is found, and each record leaves out some fields so that defaults are covered
    // as well.
    catalog.AddDocument(R"({"$format": 1, "visuals": [
        {"$type": "ItemApplyVisual", "$asset": "Fx/Throw", "Type": "Projectile", "Projectile": {"Speed": 4.5},
         "Hit": {"Slot": "chest", "AnimationDuration": 0.25}},
        {"$type": "ShakeEffectVisual", "$asset": "Fx/Shake", "ShakeLoops": 3},
        {"$type": "DungeonEnvironmentVisual", "$asset": "Env/Cave", "TracksBattle": ["a", "b"], "AmbientName": "drip"},
        {"$type": "EventVisual", "$asset": "Events/Well", "Blocks": [
            {"Id": 1, "Choices": [{"CodeName": "drink", "Name": {"key": "Event.Well.drink.Name"}}]},
            {"Id": 1}]},
        {"$type": "VillageCharacterUiData", "$asset": "Characters/Smith", "Name": {"key": "Smith.Name"},
         "BigSprite": "smith_big", "Icon": "smith_icon", "DefaultDialog": {"key": "Smith.Default"},
         "DialogsIndexes": [{"DialogIndex": 1, "TextIndex": 2, "Text": {"key": "Smith.1.2"}},
                            {"DialogIndex": 2, "TextIndex": 1, "Text": {"key": "Smith.2.1"}}]}]})",
                        "a.json");
    // Find returns the common base type, so each record is cast to its own class. A wrong "$type"
    // mapping would show up here as null.
    auto thrown = std::dynamic_pointer_cast<ItemApplyVisual>(catalog.Find("Fx/Throw"));
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(thrown->IsProjectile());
    EXPECT_EQ(thrown->Projectile.Speed, 4.5f);
    EXPECT_EQ(thrown->Hit.Slot, "chest");
    EXPECT_EQ(thrown->HitVfxDuration, 2.0f) << "unwritten fields keep their defaults";
    auto shake = std::dynamic_pointer_cast<ShakeEffectVisual>(catalog.Find("Fx/Shake"));
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->ShakeLoops, 3);
    EXPECT_EQ(shake->ShakeVibrato, 20);
    auto cave = std::dynamic_pointer_cast<DungeonEnvironmentVisual>(catalog.Find("Env/Cave"));
    ASSERT_TRUE(cave);
    EXPECT_EQ(cave->TracksBattle, (std::vector<std::string>{"a", "b"}));
    auto well = std::dynamic_pointer_cast<EventVisual>(catalog.Find("Events/Well"));
    ASSERT_TRUE(well);
    // Both blocks have id 1, which is accepted. The addresses are compared because the ids alone
    // couldn't tell which of the two was returned.
    ASSERT_EQ(well->GetBlock(1), &well->Blocks[0]) << "the first of two blocks with one id";
    EXPECT_EQ(well->Blocks[0].Choices.at(0).Name->key(), "Event.Well.drink.Name");
    auto smith = std::dynamic_pointer_cast<VillageCharacterUiData>(catalog.Find("Characters/Smith"));
    ASSERT_TRUE(smith);
    EXPECT_EQ(smith->Name->key(), "Smith.Name");
    EXPECT_EQ(smith->BigSprite, "smith_big");
    EXPECT_EQ(smith->Icon, "smith_icon");
    EXPECT_EQ(smith->DefaultDialog->key(), "Smith.Default");
    // The data counts dialogs and lines from 1, the callers from 0.
    ASSERT_TRUE(smith->GetText(0, 1));
    EXPECT_EQ(smith->GetText(0, 1)->key(), "Smith.1.2");
    EXPECT_EQ(smith->GetText(1, 0)->key(), "Smith.2.1");
    EXPECT_FALSE(smith->GetText(0, 0));
    EXPECT_FALSE(smith->GetText(-1, 1));

    // Each pair is a faulty record and the full message it must cause. The path in the message
    // leads to the exact field, down to the position in nested arrays. Id 4294967296 is 2^32, one
    // more than 32 bits can hold, and "Titel" shows that misspelt fields are refused, not skipped.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"$type": "EventVisual", "$asset": "E", "Blocks": [{"Id": 1, "Choices": {"x": 1}}]})",
         "b.json: visuals[1].Blocks[0].Choices: expected an array"},
        {R"({"$type": "EventVisual", "$asset": "E", "Blocks": [{"Id": 1, "Choices": [7]}]})",
         "b.json: visuals[1].Blocks[0].Choices[0]: expected an object"},
        {R"({"$type": "EventVisual", "$asset": "E", "Blocks": [{"Id": 4294967296}]})",
         "b.json: visuals[1].Blocks[0].Id: expected a 32-bit integer"},
        {R"({"$type": "EventVisual", "$asset": "E", "Blocks": [{"Id": 1, "Titel": "x"}]})",
         "b.json: visuals[1].Blocks[0].Titel: unknown field"},
        {R"({"$type": "ItemApplyVisual", "$asset": "E", "Type": "Sideways"})",
         "b.json: visuals[1].Type: expected \"Instant\" or \"Projectile\""},
        {R"({"$type": "ShakeEffectVisual", "$asset": "E", "ShakeStrength": "hard"})",
         "b.json: visuals[1].ShakeStrength: expected a number"},
        {R"({"$type": "CardVisual", "$asset": "E", "Blocks": []})", "b.json: visuals[1].Blocks: unknown field"},
        {R"({"$type": "VillageCharacterUiData", "$asset": "E", "DialogsIndexes": [{"DialogIndex": "one"}]})",
         "b.json: visuals[1].DialogsIndexes[0].DialogIndex: expected a 32-bit integer"},
        {R"({"$type": "VillageCharacterUiData", "$asset": "E", "DialogsIndexes": [{"Line": 1}]})",
         "b.json: visuals[1].DialogsIndexes[0].Line: unknown field"},
    };
    for (const auto& [record, message] : bad) {
        // A good record is put in front, so the faulty one is at index 1, which is why every
        // message says visuals[1].
        const std::string doc = std::string(R"({"visuals": [{"$type": "FighterVisual", "$asset": "F"}, )") + record + "]}";
        try {
            catalog.AddDocument(doc, "b.json");
            ADD_FAILURE() << "accepted: " << record;
        } catch (const Sys::FormatException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        // The good record was read before the fault was met, and still must not be in the
        // catalogue. The same catalogue serves all passes, so anything left behind by one document
        // would fail the later ones too.
        EXPECT_FALSE(catalog.Find("F")) << "a refused document adds nothing: " << record;
    }
}

TEST(VariableConverterTest, KindsAndHintLines)
{
    // Builds the expected text from the key itself, so the checks hold whether or not a language
    // table is loaded when this test runs.
    auto blue = [](const LKeyPtr& key) { return "<style=\"blue\">" + key->ToString() + "</style>"; };
    // The converter gets all its knowledge from these four functions, so no card or context is
    // needed. The second supplies two values, one negative and one empty; the third knows a single
    // name; the last finds nothing, which forces the fallbacks.
    VariableConverter converter(
        [](const std::string&) { return Platform::Expressions::DynamicValue(); },
        [](const std::string& arg) -> std::optional<std::string> {
            if (arg == "neg")
                return "-5";
            if (arg == "empty")
                return "";
            return std::nullopt;
        },
        [](const std::string& name, const Sys::TypeInfo&) -> std::optional<std::string> {
            return name == "Known" ? std::optional<std::string>("Known Card") : std::nullopt;
        },
        [](const std::string&, const Sys::TypeInfo&) -> std::optional<std::string> { return std::nullopt; });
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // More than one slash, or none, returns the text unchanged, while an unknown kind gives no
    // value; kinds are case-sensitive, as "card/X" shows. A name that isn't found falls back to
    // its argument. NValue drops the sign, so "-5" is shown as 5, and an empty value stays empty
    // instead of falling back. The blank in "Flag/ Exhaust" is ignored.
    for (const Case& c : std::initializer_list<Case>{
             {"Value/a/b", "Value/a/b"},
             {"damage", "damage"},
             {"card/X", std::nullopt},
             {"Card/Known", "<style=\"blue\">Known Card</style>"},
             {"Card/Other", "<style=\"blue\">Other</style>"},
             {"NValue/neg", "<style=\"value\">5</style>"},
             {"NValue/empty", "<style=\"value\"></style>"},
             {"NValue/none", "<style=\"value\">none</style>"},
             {"Flag/ Exhaust", blue(Flags::Exhaust)},
             {"Stat/Gold", blue(CurrencyLocalization::GoldKey)},
             {"Stat/HPMax", blue(Stats::HitpointsMax)},
             {"Stat/Other", blue(Stats::Unknown)},
             {"Mark/m", "<style=\"blue\">m</style>"},
             {"ValueHint/7", "<style=\"value\">7</style>"}})
        EXPECT_EQ(converter.EvalVariable(c.text), c.expected) << c.text;
    // The raw result keeps the form in braces, so a later pass can put in the styled name. Here
    // the blank before Exhaust does count, and the unknown text is used, although EvalVariable
    // accepts the same argument.
    EXPECT_EQ(converter.EvalVariableRaw("Flag/ Exhaust"), "{Flag/ Exhaust} - " + Stats::Unknown->ToString() + "\n");
    EXPECT_EQ(converter.EvalVariableRaw("Stat/Gold"), "{Stat/Gold} - " + Stats::Unknown->ToString() + "\n");
    // Neither of the two lookups knows Weak, so the bare argument serves as its explanation.
    EXPECT_EQ(converter.EvalVariableRaw("Buff/Weak"), "{Buff/Weak} - Weak\n");
    for (const char* none : {"Value/x", "Mark/x", "Card/x", "x"})
        EXPECT_EQ(converter.EvalVariableRaw(none), "") << none;
}

TEST(HighlightDiffTest, ComparesRunsPairwise)
{
    const std::string v6 = "<style=\"value\">6</style>";
    const std::string v9 = "<style=\"value\">9</style>";
    const std::string g9 = "<style=\"green\">9</style>";
    struct Case {
        std::string first, second, expected;
    };
    // The result is always the second text, with the style of changed numbers replaced. In the
    // first row, 6 against 9 turns green, 6 against 6 stays, and the third number has no partner
    // and is ignored. In the third row both 9s turn green although the first text has only one
    // number. With no number to compare against, nothing changes.
    for (const Case& c : std::initializer_list<Case>{
             {"a " + v6 + " b " + v6 + " c " + v6, "a " + v9 + " b " + v6, "a " + g9 + " b " + v6},
             {v6, v6, v6},
             {"x " + v6, v9 + " and " + v9, g9 + " and " + g9},
             {"none", v9, v9}})
        EXPECT_EQ(LocalizationHelpers::HighlightDiff(c.first, c.second, "green"), c.expected) << c.second;
    TestSupport::LogCapture::Instance().Clear();
    // This number doesn't fit in 32 bits. The comparison then gives up, returns the second text
    // untouched and leaves a log line, so a strange number never costs the player the description.
    const std::string huge = "<style=\"value\">99999999999</style>";
    EXPECT_EQ(LocalizationHelpers::HighlightDiff(huge, v9, "green"), v9);
    ASSERT_FALSE(TestSupport::LogCapture::Instance().Lines().empty());
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().back().content.rfind("Can't highlight difference between ", 0), 0u);
}

TEST(RomanNumeralsTest, StylesFreeNumeralsOnly)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Numerals inside a style are left alone, including one whose style is never closed, and those
    // after a closed style are marked again. A lone ">" does not count as a tag. Lower-case
    // letters and the start of a word such as Ivan are not numerals.
    for (const Case& c : std::initializer_list<Case>{
             {"Strike II", "Strike <style=\"w\">II</style>"},
             {"MCMXCIV and X", "<style=\"w\">MCMXCIV</style> and <style=\"w\">X</style>"},
             {"<style=\"green\">IV</style>", "<style=\"green\">IV</style>"},
             {"<style=\"a\">b</style> IV", "<style=\"a\">b</style> <style=\"w\">IV</style>"},
             {"<style=\"a\">IV", "<style=\"a\">IV"},
             {"I> IV", "<style=\"w\">I</style>> <style=\"w\">IV</style>"},
             {"iv Ivan", "iv Ivan"},
             {"VIX", "<style=\"w\"></style>VIX"}})
        EXPECT_EQ(LocalizationHelpers::SetRomanNumbersStyle(c.text, "w"), c.expected) << c.text;
    // 1000 + 900 + 90 + 4, which uses three of the subtractive pairs: CM, XC and IV.
    EXPECT_EQ(LocalizationHelpers::RomanNumbers(1994), "MCMXCIV");
    // Zero has no Roman numeral and gives an empty text; level marks don't run into this, as
    // upgrade 0 is shown as I.
    EXPECT_EQ(LocalizationHelpers::RomanNumbers(0), "");
}

} // namespace
