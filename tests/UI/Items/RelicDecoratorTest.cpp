// The relic icon on the sample content pack: counter rules, glow and name colours, the level mark,
// and a live relic followed through its updater (counter, trigger shake, disappearance).

#include <memory>
#include <string>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/UI/ItemViewFixture.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Items/RelicDecorator.h"

namespace {

using Common::Resources::ERarity;
using UI::RelicDecorator;

// Follows a relic icon from a plain binding to a live relic whose updater feeds the view. The
// first half changes the relic asset or its visual and reads the labels and colours back. The
// second half creates a relic in a world, attaches an updater to the view and drives it by hand
// through updates, an event and removal. The shake settings are shared between fixture and view,
// so the fixture's durations decide how many frames the last steps need.
const Sys::Color CommonColor{0.8f, 0.8f, 0.8f, 1.0f};
const Sys::Color UncommonColor{0.2f, 0.6f, 1.0f, 1.0f};

class RelicDecoratorTest : public ItemViewTest::Fixture {
protected:
    // The member initialisers have already run at this point, so the database and the shake
    // settings exist and can be filled in.
    RelicDecoratorTest()
    {
        entities->RarityColors = {{ERarity::Common, CommonColor}, {ERarity::Uncommon, UncommonColor}};
        shake->ShakeEffectDuration = 0.2f;
        shake->ScaleEndValue = 0.05f;
        shake->ScaleDuration = 0.3f;
    }
    RelicDecorator* MakeView()
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("Relic", canvas->rectTransform());
        auto* view = object->AddComponent<RelicDecorator>();
        const auto part = [&](const char* name) { return Engine::SceneObject::CreateUI(name, object->rectTransform()); };
        view->Item = part("Icon")->AddComponent<Engine::Image>();
        view->Name = part("Name")->AddComponent<Engine::Label>();
        view->Value = part("Value")->AddComponent<Engine::Label>();
        view->Description = part("Description")->AddComponent<Engine::Label>();
        view->_itemGlowBackground = object->AddComponent<UI::GlowShadow>();
        view->itemGlowBackgroundImage = part("Glow")->AddComponent<Engine::Image>();
        view->shakeEffect = shake;
        return view;
    }
    // Starts the set-up, steps three frames for it to finish and reports success only if it
    // completed with true. The result is read only after the completion check.
    bool Bind(RelicDecorator& view, const std::shared_ptr<Raid::Resources::Relic>& data, int upgrade, int value)
    {
        auto setup = view.Setup(data, upgrade, value, entities, nullptr);
        Frames(3);
        return setup.IsCompleted() && setup.GetResult();
    }

    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    std::shared_ptr<UI::EntitiesDatabase> entities = std::make_shared<UI::EntitiesDatabase>();
    std::shared_ptr<Platform::Localization::Items::ShakeEffectVisual> shake =
        std::make_shared<Platform::Localization::Items::ShakeEffectVisual>();
};

TEST_F(RelicDecoratorTest, CounterColoursLevelMarkAndALiveRelic)
{
    const auto whetstone = Named<Raid::Resources::Relic>("Whetstone");
    ASSERT_NE(whetstone, nullptr);
    RelicDecorator* view = MakeView();
    ASSERT_TRUE(Bind(*view, whetstone, 0, 5));
    ASSERT_NE(view->Visual(), nullptr);
    EXPECT_NE(view->Description->text().find("3"), std::string::npos) << view->Description->text();

    // The counter shows only with ShowValue, and never 0.
    view->Visual()->ShowValue = false;
    view->SetValue(5);
    EXPECT_EQ(view->Value->text(), "");
    view->Visual()->ShowValue = true;
    view->SetValue(0);
    EXPECT_EQ(view->Value->text(), "");
    view->SetValue(5);
    EXPECT_EQ(view->Value->text(), "5");

    // A common relic glows uncommon and names itself in the common colour.
    whetstone->Rarity = ERarity::Common;
    // Glow and name use different entries: for a Common relic the glow takes the colour one rarity
    // up, the name its own.
    ASSERT_TRUE(Bind(*view, whetstone, 0, 0));
    EXPECT_EQ(view->_backGlowColor, UncommonColor);
    EXPECT_EQ(view->Name->color(), CommonColor);

    // The level mark: unchanged without upgrades, replaced with them.
    view->Name->SetText("Whetstone II");
    whetstone->MaxUpgrade = 0;
    view->UpdateUpgrade(3);
    EXPECT_EQ(view->Name->text(), "Whetstone II");
    whetstone->MaxUpgrade = 3;
    view->UpdateUpgrade(3);
    EXPECT_EQ(view->Name->text(), "Whetstone III");

    // A live relic: each counter change once, a trigger shakes, removal disappears then calls back.
    auto world = std::make_shared<Tidewell::WorldWrapper>(0.0f, Tidewell::EWorldFlags::FullMask);
    auto relic = Tidewell::MakeObject<Raid::Relic>(*world, 2, whetstone, nullptr, nullptr, 0, false);
    ASSERT_TRUE(Bind(*view, whetstone, 0, relic->Value()));
    RelicDecorator* shown = nullptr;
    UI::RelicUpdater updater(*view, relic, [&](RelicDecorator& gone) { shown = &gone; });
    EXPECT_TRUE(updater.Update());
    EXPECT_EQ(view->Value->text(), "2");
    // A marker the updater would not write: it survives the next Update because the counter is
    // still 2, and is overwritten once the counter becomes 4.
    view->Value->SetText("mark");
    EXPECT_TRUE(updater.Update());
    EXPECT_EQ(view->Value->text(), "mark");
    relic->Value(4);
    EXPECT_TRUE(updater.Update());
    EXPECT_EQ(view->Value->text(), "4");
    Raid::ItemAppliedEvent applied;
    updater.OnEvent(applied);
    // Checked before any frame passes, because the shake lasts only 0.2 s.
    EXPECT_TRUE(Engine::Tweens::IsTweening(*view->Center()));
    Frames(3);
    updater.Destroy();
    // The counter is cleared by Destroy itself, with no frame in between.
    EXPECT_EQ(view->Value->text(), "");
    Frames(3);
    // The callback must wait for the disappearance: it is still pending after three frames and has
    // run after six.
    EXPECT_EQ(shown, nullptr);
    Frames(3);
    EXPECT_EQ(shown, view);
    // The shrink ends at the configured ScaleEndValue of 0.05, not at zero.
    EXPECT_NEAR(view->Center()->localScale().x, 0.05f, 1e-4f);
    relic.reset();
    Engine::Destroy(view->sceneObject());
    Frame();
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
    EXPECT_FALSE(log.Contains("xception"));
}

} // namespace
