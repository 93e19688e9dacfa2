// The card face on the sample content pack, on the headless engine: overlapping set-ups, cost,
// frame look, rarity colours, upgrades, status badges, availability, freezing, hint and blink.

#include <memory>
#include <string>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/Effects/ViewEffects.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Platform/UI/Utils/EngineThread.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/UI/ItemViewFixture.h"
#include "UI/Items/CardDecorator.h"

namespace {

using Common::Resources::ERarity;
using Raid::EBattleCardFlag;
using Raid::Resources::Card;
using UI::CardDecorator;

// These colours differ from each other, from white and from the red shortage colour set in
// MakeView, so an equality check on a label tells which rule coloured it.
const Sys::Color CommonColor{0.8f, 0.8f, 0.8f, 1.0f};
const Sys::Color UncommonColor{0.2f, 0.6f, 1.0f, 1.0f};
const Sys::Color Green{0.0f, 1.0f, 0.0f, 1.0f};

class CardDecoratorTest : public ItemViewTest::Fixture {
protected:
    // The member initializers at the end of the class run before this body, so entities and
    // statusFlow already exist here. The badge and the two sprites are still null and are made
    // below, before the looks and statuses that hold them.
    CardDecoratorTest()
    {
        Platform::Utils::EngineThread::initEngineThread(false);
        entities->RarityColors = {{ERarity::Common, CommonColor}, {ERarity::Uncommon, UncommonColor}};
        costSprite = std::make_shared<Engine::Sprite>("Cost", Sys::Vector2{10, 10});
        upgradedCostSprite = std::make_shared<Engine::Sprite>("CostUp", Sys::Vector2{10, 10});
        // The three rarities share one Dragon look with both cost sprites, so a Dragon card of
        // these rarities has a cost badge. Rare gets a look but no entry in RarityColors.
        for (const ERarity rarity : {ERarity::Common, ERarity::Uncommon, ERarity::Rare}) {
            UI::CardFrameVisual look;
            look.cardRarity = rarity;
            look.cardColorType = Raid::Resources::ECardColorType::Dragon;
            look.cardCostSprite = costSprite;
            look.upgradedCardCostSprite = upgradedCostSprite;
            entities->CardVisuals.push_back(look);
        }
        UI::CardFrameVisual colorless; // no cost sprite
        colorless.cardColorType = Raid::Resources::ECardColorType::Colorless;
        entities->CardVisuals.push_back(colorless);
        badge = Engine::SceneObject::CreateTemplate("Badge", Engine::TransformKind::Rect);
        // Both statuses name this one template, so two badges shown together must be separate
        // instances of it.
        badge->AddComponent<UI::CardStatusDecorator>();
        statusFlow->Items = std::vector<UI::CardStatusInfo>{{badge, EBattleCardFlag::Frozen, {}, {}},
                                                            {badge, EBattleCardFlag::Silenced, {}, {}}};
    }

    // Makes a named UI child under the parent and returns the component added to it, ready to
    // assign to a field of the view.
    template <class T>
    T* Part(const char* name, Engine::SceneObject* parent)
    {
        return Engine::SceneObject::CreateUI(name, parent->rectTransform())->AddComponent<T>();
    }
    // Builds the card by hand and fills in the parts a set-up writes to, so it must be done before
    // Setup or Bind. The card sits in a holder of its own, which the blink test destroys to take
    // the card down with it.
    CardDecorator* MakeView()
    {
        Engine::SceneObject* holder = Engine::SceneObject::CreateUI("HandSlot", canvas->rectTransform());
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("Card", holder->rectTransform());
        auto* view = object->AddComponent<CardDecorator>();
        view->_rootGroup = object->AddComponent<Engine::CanvasGroup>();
        // The root starts without children, so the badge test can read its child count as the
        // number of badges.
        view->_cardRoot = &Engine::SceneObject::CreateUI("Root", object->rectTransform())->transform();
        view->Name = Part<Engine::Label>("Name", object);
        view->Type = Part<Engine::Label>("Type", object);
        view->Description = Part<Engine::Label>("Description", object);
        view->Cost = Part<Engine::Label>("Cost", Engine::SceneObject::CreateUI("CostHolder", object->rectTransform()));
        view->cardFrameImage = Part<Engine::Image>("Frame", object);
        view->cardBackgroundImage = Part<Engine::Image>("Background", object);
        view->cardCostImage = Part<Engine::Image>("CostBadge", object);
        view->CardType = Part<Engine::Image>("TypeIcon", object);
        view->itemImage = Part<Engine::Image>("Art", object);
        view->itemGlowBackgroundImage = Part<Engine::Image>("Glow", object);
        view->_itemGlowBackground = object->AddComponent<UI::GlowShadow>();
        view->_uiDissolver = object->AddComponent<Platform::UI::UIDissolver>();
        view->blinkVFX = Part<Engine::ParticleEffect>("Blink", object);
        Engine::SceneObject* hint = Engine::SceneObject::CreateUI("Hint", object->rectTransform());
        hint->AddComponent<Platform::UI::RemoteTooltipLocalized>();
        view->RemoteTooltip = hint->AddComponent<Platform::UI::RemoteTooltip>();
        view->NotEnoughEnergyColor = {1.0f, 0.0f, 0.0f, 1.0f};
        return view;
    }
    // Starts a set-up, runs three frames and expects it to be done by then. GetResult is reached
    // only after success, so a failed or unfinished set-up gives false here and neither throws nor
    // blocks.
    bool Bind(CardDecorator& view, std::shared_ptr<UI::ICard> source)
    {
        auto setup = view.Setup(entities, std::move(source), nullptr, statusFlow, false);
        Frames(3);
        EXPECT_TRUE(setup.IsCompleted());
        return setup.IsCompletedSuccessfully() && setup.GetResult();
    }
    // Wraps the card in a new source on each call, so a test can change the card's fields and bind
    // the same card again.
    static std::shared_ptr<UI::SimpleCardSource> Source(const std::shared_ptr<Card>& card, int upgrade = 0,
                                                        bool upgraded = false, const std::string& cost = {})
    {
        return std::make_shared<UI::SimpleCardSource>(card, true, upgrade, nullptr, upgraded, cost);
    }

    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    std::shared_ptr<UI::EntitiesDatabase> entities = std::make_shared<UI::EntitiesDatabase>();
    std::shared_ptr<UI::CardStatusFlow> statusFlow = std::make_shared<UI::CardStatusFlow>();
    std::shared_ptr<Engine::SceneObject> badge;
    std::shared_ptr<Engine::Sprite> costSprite, upgradedCostSprite;
};

TEST_F(CardDecoratorTest, TheNewestSetupWinsAndTheFaceFollowsTheCard)
{
    const auto strike = Named<Card>("Strike");
    const auto bash = Named<Card>("Bash");
    // Both cards are made Dragon because the fixture's looks with cost sprites are for that colour
    // type.
    strike->ColorType = bash->ColorType = Raid::Resources::ECardColorType::Dragon;
    CardDecorator* view = MakeView();

    // Two set-ups back to back: the first gives false, the second shows its card.
    auto first = view->Setup(entities, Source(strike), nullptr, statusFlow, false);
    auto second = view->Setup(entities, Source(bash), nullptr, statusFlow, false);
    // The face is hidden while a set-up is under way and returns to full alpha once the newest one
    // has finished.
    EXPECT_EQ(view->_rootGroup->alpha(), 0.0f);
    Frames(3);
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
    // An overtaken set-up still completes and reports false; it neither faults nor stays pending.
    EXPECT_FALSE(first.GetResult());
    EXPECT_TRUE(second.GetResult());
    EXPECT_EQ(view->CardData(), bash);
    EXPECT_EQ(view->_rootGroup->alpha(), 1.0f);
    EXPECT_NE(view->Name->text().find("Bash"), std::string::npos);
    EXPECT_NE(view->CardDescription().find("8"), std::string::npos) << view->CardDescription();
    EXPECT_EQ(view->Cost->text(), "2");
    // Bash is uncommon: name and glow in the uncommon colour. A common card glows uncommon too.
    EXPECT_EQ(view->Name->color(), UncommonColor);
    ASSERT_TRUE(Bind(*view, Source(strike)));
    EXPECT_EQ(view->Name->color(), CommonColor);
    EXPECT_EQ(view->_backGlowColor, UncommonColor);
    EXPECT_EQ(view->ItemGlowBackground()->color, UncommonColor);

    // Cost: variable energy shows X; a modified cost is green; dimmed, it takes the shortage colour.
    ASSERT_TRUE(Bind(*view, Source(strike, 0, false, "0")));
    EXPECT_EQ(view->Cost->text(), "0");
    EXPECT_EQ(view->Cost->color(), Green);
    // With the first argument false the cost turns to the shortage colour, unless the third is
    // true, as in the next call, which brings the green back.
    view->ToggleAvailability(false, false, false);
    EXPECT_EQ(view->Cost->color(), view->NotEnoughEnergyColor);
    view->ToggleAvailability(false, false, true);
    EXPECT_EQ(view->Cost->color(), Green);
    // Makes the card available again, so the dimming cannot affect the colour checked after the
    // next set-up.
    view->ToggleAvailability(true, false, false);
    strike->Flags = strike->Flags | Raid::Resources::ECardFlag::IsVariableEnergy;
    ASSERT_TRUE(Bind(*view, Source(strike)));
    EXPECT_EQ(view->Cost->text(), "X");
    EXPECT_EQ(view->Cost->color(), Sys::Color(1.0f, 1.0f, 1.0f, 1.0f));

    // The cost shows when the look has a cost sprite XOR the card is unplayable.
    struct CostCase {
        bool unplayable;
        Raid::Resources::ECardColorType colour;
        bool shown;
    };
    // Every case starts from these flags, so Unplayable from one row does not leak into the next.
    // They already include IsVariableEnergy, set above.
    const auto basic = strike->Flags;
    // Dragon has a cost sprite and Colorless has none. Unplayable Dragon is true XOR true, so
    // hidden; playable Colorless is false XOR false, also hidden. The two mixed rows show the
    // cost.
    for (const CostCase c : {CostCase{true, Raid::Resources::ECardColorType::Dragon, false},
                             CostCase{false, Raid::Resources::ECardColorType::Colorless, false},
                             CostCase{true, Raid::Resources::ECardColorType::Colorless, true},
                             CostCase{false, Raid::Resources::ECardColorType::Dragon, true}}) {
        SCOPED_TRACE(c.unplayable * 2 + static_cast<int>(c.colour));
        strike->Flags = c.unplayable ? basic | Raid::Resources::ECardFlag::Unplayable : basic;
        strike->ColorType = c.colour;
        ASSERT_TRUE(Bind(*view, Source(strike)));
        EXPECT_EQ(view->Cost->enabled(), c.shown);
        EXPECT_EQ(view->cardCostImage->enabled(), c.shown);
    }
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
    // The first letter is left out so that both "Exception" and "exception" match.
    EXPECT_FALSE(log.Contains("xception"));
}

TEST_F(CardDecoratorTest, UpgradesBadgesFreezingHintAndBlink)
{
    const auto strike = Named<Card>("Strike");
    strike->ColorType = Raid::Resources::ECardColorType::Dragon;
    Sys::Array<std::shared_ptr<Common::ScriptVar>> vars(1);
    // The formula gives 6 at upgrade 0 and 6 + 1 * 3 = 9 at upgrade 1, the number looked for in
    // green below.
    vars[0] = Common::ScriptVar::MakeFormula("Damage", "6+deckcard.upgrade*3");
    strike->Variables = std::make_shared<Common::ScriptVars>(std::move(vars));
    CardDecorator* view = MakeView();

    // Upgraded: the upgraded cost badge, the level mark in the name (numerals already styled keep
    // their style), the changed number in green.
    ASSERT_TRUE(Bind(*view, Source(strike, 1, true)));
    EXPECT_EQ(view->cardCostImage->sprite(), upgradedCostSprite);
    EXPECT_NE(view->Name->text().find("II</style>"), std::string::npos) << view->Name->text();
    EXPECT_NE(view->CardDescription().find("<style=\"green\">9</style>"), std::string::npos) << view->CardDescription();
    // Binds the same view without the upgrade, which must bring back the plain cost sprite and
    // leave no green from the set-up before.
    ASSERT_TRUE(Bind(*view, Source(strike)));
    EXPECT_EQ(view->cardCostImage->sprite(), costSprite);
    EXPECT_EQ(view->CardDescription().find("green"), std::string::npos);

    // Badges: two flags show two; dropping one hides only that one; equal sets change nothing.
    view->UpdateFlags(EBattleCardFlag::None, EBattleCardFlag::Frozen | EBattleCardFlag::Silenced, false);
    EXPECT_EQ(view->Statuses().size(), 2u);
    EXPECT_EQ(view->CardRoot()->childCount(), 2u);
    // Kept to compare identity: after the other flag is dropped, the remaining badge must be this
    // same object and not a rebuilt one.
    const auto* silenced = view->Statuses().at(EBattleCardFlag::Silenced).get();
    view->UpdateFlags(EBattleCardFlag::Frozen | EBattleCardFlag::Silenced, EBattleCardFlag::Silenced, false);
    EXPECT_EQ(view->Statuses().size(), 1u);
    EXPECT_EQ(view->Statuses().at(EBattleCardFlag::Silenced).get(), silenced);
    view->UpdateFlags(EBattleCardFlag::Silenced, EBattleCardFlag::Silenced, false);
    EXPECT_EQ(view->Statuses().size(), 1u);
    // A dropped badge leaves Statuses at once, but its object may stay under the root for a while.
    // The child count is therefore checked only after these frames.
    Frames(8);
    EXPECT_EQ(view->CardRoot()->childCount(), 1u);
    EXPECT_NEAR(silenced->dissolveFactor, 0.0f, 1e-4f);

    // Frozen, the card raises no pointer events.
    int downs = 0;
    view->OnPointerDownEvt = [&](CardDecorator&, Engine::PointerEventData&) { ++downs; };
    Engine::PointerEventData data;
    // A press before the freeze shows that the callback works. The press after it must add
    // nothing, so the total stays 1.
    view->OnPointerDown(data);
    view->ToggleFreeze(true);
    view->OnPointerDown(data);
    EXPECT_EQ(downs, 1);

    // The hint names the card's terms; switching it off leaves an open hint open.
    view->ToggleVariablesHint(true);
    // The hint is enabled exactly when its text is not empty, so the check holds for a card with
    // or without terms to explain.
    EXPECT_TRUE(view->RemoteTooltip->enabled() == !view->RemoteTooltip->Localized()->body().empty());
    view->RemoteTooltip->ShowTooltip(true);
    // Records the state instead of assuming it, since the check is that switching the hint off
    // does not change it.
    const bool open = view->RemoteTooltip->Trigger()->IsShowing();
    view->ToggleVariablesHint(false);
    EXPECT_EQ(view->RemoteTooltip->Trigger()->IsShowing(), open);

    // Blink: the callback 0.5 s later; never for a card destroyed in between.
    int blinks = 0;
    view->BlinkCard([&] { ++blinks; }, true, false);
    Frames(6);
    EXPECT_EQ(blinks, 1);
    view->BlinkCard([&] { ++blinks; }, true, false);
    Frames(3);
    // Three frames are too few for the callback, so the blink is still pending when the holder,
    // and the card in it, is destroyed. Six more frames pass the moment it was due, and the count
    // must stay at 1.
    Engine::Destroy(view->sceneObject()->parent());
    Frames(6);
    EXPECT_EQ(blinks, 1);
}

} // namespace
