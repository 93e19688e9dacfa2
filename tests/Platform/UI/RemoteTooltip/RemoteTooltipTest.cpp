// The touch tooltip on the headless engine: taps, long presses and taps elsewhere, with its texts
// from code, keys and a callback.

#include <memory>
#include <string>

#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UiTest.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/LocaleLanguage.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Platform/UI/UiFrameworkTest.h"

namespace {

using Platform::Localization::LocaleLanguage;
using Platform::UI::RemoteTooltip;
using Platform::UI::RemoteTooltipLocalized;
using Platform::UI::Tooltips::TooltipTrigger;

// Drives a touch tooltip through injected pointer input and checks what its trigger shows, with no
// real screen. MakeView builds a 100 by 100 tile with the tooltip and its text component, and Tap,
// Press and Release feed the input system, which each test then steps by frames. Time moves only
// with those frames, 0.1 s each, so durations and long presses are counted in frames. The language
// is shared static state, so the fixture resets it around each test.
class RemoteTooltipTest : public UiFrameworkTest::Fixture {
protected:
    RemoteTooltipTest() { LocaleLanguage::Reset(); }
    ~RemoteTooltipTest() override { LocaleLanguage::Reset(); }

    struct View {
        RemoteTooltip* tooltip;
        RemoteTooltipLocalized* texts;
        Sys::Vector2 centre;
    };
    View MakeView(Sys::Vector2 centre, bool holdClick, bool hasButton = false)
    {
        Engine::SceneObject* box = EngineTest::ImageBox("Tile", canvas->rectTransform(), centre, {100, 100});
        // The tile stays inactive until its fields are set, so nothing the components do on
        // activation can run with default settings.
        box->SetActive(false);
        auto* texts = box->AddComponent<RemoteTooltipLocalized>();
        auto* tooltip = box->AddComponent<RemoteTooltip>();
        tooltip->_enableHoldClick = holdClick;
        // One second is ten frames, which is why Frames(10) after a tap is enough to see the
        // tooltip close by itself.
        tooltip->_tooltipDuration = 1.0f;
        tooltip->_tooltipStyle = std::make_shared<Platform::UI::Tooltips::TooltipStyle>();
        tooltip->_tooltipStyle->hasButton = hasButton;
        box->SetActive(true);
        texts->SetTooltipText("Sword", "Deals <style=\"value\">6</style> damage");
        return {tooltip, texts, centre};
    }
    // The pointer moves before it presses, so the press lands on whatever lies under the new
    // position. Press and Release each run their own frame, which lets a test put more frames
    // between them to make a long press.
    void Press(Sys::Vector2 at)
    {
        input.InjectMove(at);
        input.InjectPress(at);
        Frame();
    }
    void Release(Sys::Vector2 at)
    {
        input.InjectRelease(at);
        Frame();
    }
    void Tap(Sys::Vector2 at)
    {
        Press(at);
        Release(at);
    }

    // The input system is built on the app of the base fixture, which exists before these members
    // are initialised.
    Engine::InputSystem input{app};
    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
};

TEST_F(RemoteTooltipTest, TapsOpenTooltipsThatTheNextTapElsewhereCloses)
{
    const View plain = MakeView({200, 200}, false);
    TooltipTrigger* trigger = plain.tooltip->Trigger();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isRemotelyActivated);
    EXPECT_EQ(trigger->maxTextWidth, 300.0f);
    // The text was given with the style "value" and comes back as "orange": the colour names are
    // replaced on the way to the trigger.
    EXPECT_EQ(trigger->Text(TooltipTrigger::BodyText), "Deals <style=\"orange\">6</style> damage");

    // A tap opens it for its duration; it closes by itself.
    Tap(plain.centre);
    EXPECT_TRUE(trigger->IsShowing());
    EXPECT_TRUE(trigger->staysOpen);
    Frames(10);
    EXPECT_FALSE(trigger->IsShowing());

    // A tap elsewhere closes it at once.
    Tap(plain.centre);
    EXPECT_TRUE(trigger->IsShowing());
    // This point lies outside every tile: the first one, centred on 200, 200, reaches only to 250
    // on each axis.
    Tap({900, 900});
    EXPECT_FALSE(trigger->IsShowing());
    EXPECT_FALSE(trigger->staysOpen);

    // Hold click: a long press raises the event once and the release opens nothing; a short press
    // opens it on release, unless the release is told to open nothing.
    const View hold = MakeView({500, 200}, true);
    int holds = 0;
    hold.tooltip->onHoldClick.AddListener([&] { ++holds; });
    Press(hold.centre);
    EXPECT_FALSE(hold.tooltip->Trigger()->IsShowing());
    // Twelve frames are 1.2 s, long enough to count as a hold. The three frames of the next press
    // are 0.3 s, which is too short, so that release opens the tooltip.
    Frames(12);
    Release(hold.centre);
    EXPECT_EQ(holds, 1);
    EXPECT_FALSE(hold.tooltip->Trigger()->IsShowing());
    Press(hold.centre);
    Frames(3);
    Release(hold.centre);
    EXPECT_EQ(holds, 1);
    EXPECT_TRUE(hold.tooltip->Trigger()->IsShowing());
    // Closes the tooltip left open by the short press; otherwise the last check of this part would
    // see the old one.
    Tap({900, 900});
    hold.tooltip->_ignoreHoldUpCondition = true;
    Press(hold.centre);
    Release(hold.centre);
    EXPECT_FALSE(hold.tooltip->Trigger()->IsShowing());

    // A tooltip with an action button: a tap on that button runs the action and keeps it open.
    const View shop = MakeView({800, 200}, false, true);
    const std::string missing = "Not enough gold";
    int actions = 0;
    // A null text opens nothing. Its action must not run either, which the count of exactly 1
    // further down confirms.
    shop.tooltip->ShowTooltip(nullptr, [&] { ++actions; });
    EXPECT_FALSE(shop.tooltip->Trigger()->IsShowing());
    shop.tooltip->ShowTooltip(&missing, [&] { ++actions; });
    ASSERT_TRUE(shop.tooltip->Trigger()->IsShowing());
    EXPECT_EQ(shop.tooltip->Trigger()->Text(TooltipTrigger::BodyText), missing);
    Engine::SceneObject* button = shop.tooltip->Trigger()->ButtonObject();
    ASSERT_NE(button, nullptr);
    // The image and the size of 60 by 40 give the button an area that a tap can land on. The
    // position is read only after a frame has run with them.
    button->AddComponent<Engine::Image>();
    auto* rect = button->rectTransform();
    rect->SetSizeDelta({60, 40});
    Frame();
    const Sys::Vector3 at = button->transform().position();
    Tap({at.x, at.y});
    EXPECT_EQ(actions, 1);
    // The button belongs to the tooltip, so a tap on it does not count as a tap elsewhere.
    EXPECT_TRUE(shop.tooltip->Trigger()->IsShowing());
    Tap({900, 900});
    EXPECT_FALSE(shop.tooltip->Trigger()->IsShowing());
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
}

TEST_F(RemoteTooltipTest, TextsTakeTheTooltipColoursAndFollowTheLanguage)
{
    // "value" and "level_raw" become orange, "blue" and "mark" become viridian, and "green" passes
    // through unchanged. The unquoted form is matched too and comes out with quotes.
    EXPECT_EQ(RemoteTooltipLocalized::ReplaceColors(
                  "<style=\"value\">3</style> <style=\"blue\">Weak</style> <style=mark>x</style> "
                  "<style=\"level_raw\">II</style> <style=\"green\">+1</style>"),
              "<style=\"orange\">3</style> <style=\"viridian\">Weak</style> <style=\"viridian\">x</style> "
              "<style=\"orange\">II</style> <style=\"green\">+1</style>");

    const View view = MakeView({200, 200}, false);
    int language = 0;
    // The callback reads the local counter by reference, so the text shows when it was last asked:
    // "Body 0" at first, "Body 1" after the locale change.
    view.texts->SetTooltipText([&] {
        return std::pair<std::string, std::string>("Title", "Body " + std::to_string(language));
    });
    Frame(); // starts the view, which then follows the language
    EXPECT_EQ(view.tooltip->Trigger()->Text(TooltipTrigger::BodyText), "Body 0");
    language = 1;
    // No frame runs between this call and the check, so the new text has to be in place when
    // SetLocale returns.
    LocaleLanguage::SetLocale(std::make_shared<LocaleLanguage>(), true);
    EXPECT_EQ(view.tooltip->Trigger()->Text(TooltipTrigger::BodyText), "Body 1");

    // Without a body the error names the view, and what there is still shows.
    view.texts->SetTooltipText([] { return std::pair<std::string, std::string>("Only title", ""); });
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "Tooltip body is not inserted! (objTile)"));
    EXPECT_EQ(view.tooltip->Trigger()->Text(TooltipTrigger::TitleText), "Only title");
    // The locale changes once more after the view is destroyed. No check follows: the test only
    // has to get through the notification without the view.
    Engine::Destroy(view.tooltip->sceneObject());
    Frame();
    LocaleLanguage::SetLocale(std::make_shared<LocaleLanguage>(), true);
}

} // namespace
