// The glowing item view's base on the headless engine: highlight fades, zoom, blink, the typed
// pointer-event hand-over and the swap of a name's level mark.

#include <optional>
#include <string>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/ItemDecorator.h"

namespace {

class TestItemView final : public UI::ItemDecorator<TestItemView> {
    SYS_OBJECT(TestItemView)
public:
    TestItemView() { SkipPerFrameCallbacks(); }
    int fades() const { return static_cast<int>(_animsHighlight.Length()); }
};

class Receiver final : public Engine::Component, public UI::INamedEventReceiver {
    SYS_OBJECT(Receiver)
public:
    Receiver() { SkipPerFrameCallbacks(); }
    bool ReceiveNamedEvent(const std::string& methodName, Engine::PointerEventData&) override
    {
        received += methodName;
        return true;
    }
    std::string received;
};

} // namespace

SYS_DEFINE_TYPE(TestItemView, "Tests.UI.TestItemView")
{
    t.Base<Engine::Component>().Module("Tests");
}
SYS_DEFINE_TYPE(Receiver, "Tests.UI.Receiver")
{
    t.Base<Engine::Component>().Module("Tests");
}

namespace {

class ItemDecoratorTest : public UiFrameworkTest::Fixture {
protected:
    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
};

TEST_F(ItemDecoratorTest, HighlightZoomBlinkAndEvents)
{
    Engine::SceneObject* panel = Engine::SceneObject::CreateUI("Panel", canvas->rectTransform());
    auto* receiver = panel->AddComponent<Receiver>();
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Item", panel->rectTransform());
    auto* view = object->AddComponent<TestItemView>();
    view->_itemGlowBackground = object->AddComponent<UI::GlowShadow>();
    auto* glowImage = Engine::SceneObject::CreateUI("Glow", object->rectTransform())->AddComponent<Engine::Image>();
    auto* art = Engine::SceneObject::CreateUI("Art", object->rectTransform())->AddComponent<Engine::Image>();
    view->itemGlowBackgroundImage = glowImage;
    view->itemImage = art;
    view->_backGlowColor = Sys::Color(0.5f, 0.2f, 0.1f, 1.0f);
    const auto alpha = [&] { return glowImage->color().a; };

    // Off on a fresh view: size, colour and material set, no fade.
    glowImage->SetColor({1, 1, 1, 0.7f});
    view->ToggleHighlight(false, true, true, 1.0f);
    EXPECT_EQ(view->ItemGlowBackground()->size, 50.0f);
    EXPECT_TRUE(view->shadowMaterial.enabled);
    EXPECT_EQ(view->shadowMaterial.lineColor, view->_backGlowColor);
    Frames(5);
    EXPECT_NEAR(alpha(), 0.7f, 1e-4f);

    // On twice: the fades run once, to the first power.
    glowImage->SetColor({1, 1, 1, 0.0f});
    view->ToggleHighlight(true, false, true, 0.8f);
    EXPECT_EQ(view->ItemGlowBackground()->size, 25.0f);
    view->ToggleHighlight(true, false, true, 0.3f);
    Frames(5);
    EXPECT_NEAR(alpha(), 0.8f, 1e-4f);
    // Not enough energy fades the glow image out while the highlight stays on.
    view->ToggleHighlight(true, false, false, 0.8f);
    Frames(5);
    EXPECT_NEAR(alpha(), 0.0f, 1e-4f);
    EXPECT_FALSE(glowImage->sceneObject()->activeSelf());
    EXPECT_TRUE(view->GlowActive());
    // Off, then on again: new fades, and the image is shown again.
    view->ToggleHighlight(false, false, true, 1.0f);
    view->ToggleHighlight(true, false, true, 0.6f);
    EXPECT_TRUE(glowImage->sceneObject()->activeSelf());
    Frames(5);
    EXPECT_NEAR(alpha(), 0.6f, 1e-4f);

    // Zoom to 1.15 over 0.75 s and back to the rest scale.
    view->ToggleZoom(true);
    Frames(8);
    EXPECT_NEAR(art->transform()->localScale().x, 1.15f, 1e-4f);
    view->ToggleZoom(false);
    Frames(8);
    EXPECT_NEAR(art->transform()->localScale().x, 1.0f, 1e-4f);

    // Two blinks: 25 -> 50 in 0.5 s, -> 22 in 1.5 s, twice; stopping resets the size.
    view->ItemGlowBackground()->size = 25.0f;
    view->HighlightBlink(2);
    Frames(5);
    EXPECT_NEAR(view->ItemGlowBackground()->size, 50.0f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(view->ItemGlowBackground()->size, 22.0f, 1e-3f);
    Frames(5);
    EXPECT_NEAR(view->ItemGlowBackground()->size, 50.0f, 1e-3f);
    view->StopBlink();
    EXPECT_EQ(view->ItemGlowBackground()->size, 25.0f);

    // Events: a handler gets the typed view and the event is used; without one it goes up by name.
    Engine::PointerEventData data;
    TestItemView* got = nullptr;
    view->HandleNamed([&](TestItemView& item, Engine::PointerEventData&) { got = &item; }, "OnItemClick", data);
    EXPECT_EQ(got, view);
    EXPECT_TRUE(data.used());
    Engine::PointerEventData passed;
    view->HandleNamed({}, "OnItemClick", passed);
    EXPECT_FALSE(passed.used());
    EXPECT_EQ(receiver->received, "OnItemClick");
    view->Handle({}, &passed);
    EXPECT_FALSE(passed.used());

    Engine::Destroy(panel);
    Frames(2);
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
}

TEST(ItemDecoratorNames, TheLastWordOfANameIsReplaced)
{
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"Strike II", "Strike III"},
        {"Bash", "III"},
        {"Bash ", "Bash "},
        {"Bash +1", "Bash +III"},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input.value_or("(none)"));
        EXPECT_EQ(TestItemView::ReplaceUpgradeLevel(input ? &*input : nullptr, "III"), expected);
    }
}

} // namespace
