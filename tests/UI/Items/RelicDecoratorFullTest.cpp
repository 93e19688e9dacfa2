// The large relic card on the sample content pack: name colours of dungeon relics, the pulsing
// highlight, and clicks that flip the selection unless frozen.

#include <memory>
#include <string>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Raid/UI/ItemViewFixture.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Items/RelicDecorator.h"
#include "UI/Items/RelicDecoratorFull.h"

namespace {

using Common::Resources::ERarity;
using Raid::Resources::ERelicFlag;
using UI::RelicDecoratorFull;

// Sets up one large relic card and follows it through binding, highlighting and clicking. The two
// colours are placed in different tables of the entities database, so the colour of the name
// reveals which table was consulted. The test binds the same relic asset twice with different
// flags, then goes on with the view of the second binding. Frames have to pass between a call and
// its check wherever loading or a fade is involved, while the selection flag changes at once.
const Sys::Color RareColor{1.0f, 0.8f, 0.1f, 1.0f};
const Sys::Color InfoColor{0.3f, 0.9f, 0.3f, 1.0f};

class RelicDecoratorFullTest : public ItemViewTest::Fixture {
protected:
    RelicDecoratorFull* MakeView()
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("RelicCard", canvas->rectTransform());
        auto* view = object->AddComponent<RelicDecoratorFull>();
        const auto part = [&](const char* name) { return Engine::SceneObject::CreateUI(name, object->rectTransform()); };
        view->Name = part("Name")->AddComponent<Engine::Label>();
        view->Description = part("Description")->AddComponent<Engine::Label>();
        view->Flavor = part("Flavor")->AddComponent<Engine::Label>();
        view->Icon = part("Icon")->AddComponent<Engine::Image>();
        view->Shadow = object->AddComponent<UI::GlowShadow>();
        view->_fadeGroup = object->AddComponent<Engine::CanvasGroup>();
        return view;
    }

    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    // Rare exists only in RarityColors and Common only in RelicRarities, so a lookup in the wrong
    // table can't yield the expected colour.
    std::shared_ptr<UI::EntitiesDatabase> entities = [] {
        auto table = std::make_shared<UI::EntitiesDatabase>();
        table->RarityColors = {{ERarity::Rare, RareColor}};
        table->RelicRarities = {{ERarity::Common, InfoColor}};
        return table;
    }();
};

TEST_F(RelicDecoratorFullTest, NameColoursHighlightAndSelection)
{
    const auto whetstone = Named<Raid::Resources::Relic>("Whetstone");
    // Forced to Common so that the rare colour expected for a plain dungeon buff can't come from
    // the relic's own rarity.
    whetstone->Rarity = ERarity::Common;
    RelicDecoratorFull* view = MakeView();
    struct Case {
        ERelicFlag flags;
        Sys::Color color;
    };
    for (const Case c : {Case{ERelicFlag::DungeonBuff, RareColor},
                         Case{ERelicFlag::DungeonBuff | ERelicFlag::Equipment, InfoColor}}) {
        // The flags are changed on the asset itself, so this has to come before Setup.
        whetstone->Flags = c.flags;
        auto setup = view->Setup(entities, std::make_shared<UI::RelicSource>(whetstone, 2), nullptr);
        // Hidden while its visual loads (the second time it is loaded already).
        EXPECT_EQ(view->_fadeGroup->alpha(), c.flags == ERelicFlag::DungeonBuff ? 0.0f : 1.0f);
        Frames(3);
        ASSERT_TRUE(setup.IsCompletedSuccessfully());
        EXPECT_EQ(view->_fadeGroup->alpha(), 1.0f);
        EXPECT_EQ(view->Name->color(), c.color);
    }
    EXPECT_NE(view->Name->text().find("Whetstone"), std::string::npos);
    EXPECT_NE(view->Description->text().find("3"), std::string::npos) << view->Description->text();

    // Opaque black keeps the shadow's own colour, raised to full alpha, while the spread pulses.
    view->Shadow->color = {0.4f, 0.1f, 0.7f, 0.2f};
    view->EnableHighlight({0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(view->IsSelected());
    Frames(2);
    EXPECT_EQ(view->Shadow->color, Sys::Color(0.4f, 0.1f, 0.7f, 1.0f));
    Frames(5);
    // Seven frames into the highlight the spread lies strictly between 0.3 and 0.6; three frames
    // later it must differ, so it is still moving and not parked at a value.
    const float spread = view->Shadow->spread;
    EXPECT_GT(spread, 0.3f);
    EXPECT_LT(spread, 0.6f);
    Frames(3);
    EXPECT_NE(view->Shadow->spread, spread);
    view->DisableHighlight();
    EXPECT_FALSE(view->IsSelected());
    // The selection drops immediately, but the shadow needs these frames to fade to alpha 0.
    Frames(3);
    EXPECT_EQ(view->Shadow->color.a, 0.0f);

    // Clicks flip the selection and raise the event; a frozen card does neither.
    int clicks = 0;
    view->OnPointerClickEvt = [&](RelicDecoratorFull&, Engine::PointerEventData&) { ++clicks; };
    Engine::PointerEventData data;
    view->OnPointerClick(data);
    EXPECT_TRUE(view->IsSelected());
    view->ToggleFreeze(true);
    // The first click selected the card, so a second one that got through would deselect it and
    // raise the count to 2.
    view->OnPointerClick(data);
    EXPECT_TRUE(view->IsSelected());
    EXPECT_EQ(clicks, 1);
    Engine::SceneObject* object = view->sceneObject();
    Engine::Destroy(object);
    Frame();
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
    // Leaving out the first letter matches both "Exception" and "exception".
    EXPECT_FALSE(log.Contains("xception"));
}

} // namespace
