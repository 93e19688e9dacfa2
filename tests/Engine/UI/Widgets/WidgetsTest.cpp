/*
 * Exercises the widgets through their setters, injected pointer input and frames, and checks the
 * state and the events that result. The tests place most of their elements on the fixture's
 * canvas, at positions that are also screen pixels because the canvas is not scaled. Setters act
 * at once, whereas injected input, tweens and layout are carried out by Frame(), which advances
 * time by 0.1 seconds. Where events matter, a listener collects them in a local variable, so that
 * missing and surplus events both show.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "Engine/UI/UiTest.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Engine/UI/Widgets/WidgetTweens.h"
#include "Engine/UI/Layout.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using namespace EngineTest;
using Engine::SceneObject;
using Sys::Vector2;

class WidgetsTest : public EngineFixture {
protected:
    Engine::InputSystem input{app};
    Engine::Canvas* canvas = SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>();

    // The image that ImageBox adds is what the pointer hits, so a test has to add just the widget
    // it is about.
    SceneObject* Element(const char* name, Vector2 centre, Vector2 size)
    {
        return ImageBox(name, canvas->rectTransform(), centre, size);
    }
};

TEST_F(WidgetsTest, ImagesClampFillAndTakeTheirSpritesSize)
{
    auto* image = Element("Icon", {100, 100}, {10, 10})->GetComponent<Engine::Image>();
    // Fill amounts outside 0 to 1 are clamped rather than refused: 1.5 becomes 1 and -1 becomes 0.
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-1.0f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    image->SetSprite(std::make_shared<Engine::Sprite>("coin", Vector2(64, 32)));
    // Replaces the 10 x 10 given at creation with the sprite's 64 x 32.
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().size(), Vector2(64, 32));

    auto* renderer = SceneObject::Create("World")->AddComponent<Engine::SpriteRenderer>();
    renderer->SetSprite(image->sprite());
    // In the world 100 sprite pixels make one unit: 64 / 100 = 0.64 and 32 / 100 = 0.32.
    EXPECT_EQ(renderer->size(), Vector2(0.64f, 0.32f));
}

TEST_F(WidgetsTest, ACanvasGroupThatIsNotInteractableSilencesButtons)
{
    SceneObject* object = Element("Button", {100, 100}, {100, 100});
    auto* button = object->AddComponent<Engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The group sits on the canvas object, an ancestor of the button, so its flag has to reach
    // down the hierarchy.
    auto* group = canvas->sceneObject()->AddComponent<Engine::CanvasGroup>();
    group->SetInteractable(false);
    input.InjectTap({100, 100});
    Frame();
    // Press() does not go through the pointer, so the button itself must also respect the group.
    button->Press();
    EXPECT_EQ(clicks, 0);
    group->SetInteractable(true);
    // The group now allows input and the button's own flag forbids it: either of the two is enough
    // to silence a click.
    button->SetInteractable(false);
    input.InjectTap({100, 100});
    Frame();
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    input.InjectTap({100, 100});
    Frame();
    // Exactly one click shows that the button works once both flags allow it, and that the earlier
    // taps were dropped rather than kept for later.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, TogglesFlipOnClickAndReportChangesOnly)
{
    auto* toggle = Element("Toggle", {100, 100}, {100, 100})->AddComponent<Engine::Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    input.InjectTap({100, 100});
    Frame();
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    input.InjectTap({100, 100});
    Frame();
    // The first tap turns it on and reports true; SetIsOn(true) changes nothing and is silent; the
    // silent reset to false goes unreported; the second tap reports true again.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(WidgetsTest, SlidersClampRoundAndFollowThePointer)
{
    auto* slider = Element("Slider", {300, 100}, {400, 50})->AddComponent<Engine::Slider>();
    slider->SetRange(0, 10);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // Clamped to 10, and the listener gets the clamped value, not 12.
    slider->SetValue(12);
    EXPECT_EQ(slider->value(), 10);
    // The value 10 is already whole, so switching the rounding on adds no event.
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_THROW(slider->SetRange(5, 1), Sys::ArgumentOutOfRangeException);

    // The slider spans x 100 to 500, so 260 gives 160 / 400 = 0.4 and 450 gives 350 / 400 = 0.875,
    // which is 8.75 and rounds to 9. All four inputs are handled in one Frame(), yet each new
    // position must produce its own event.
    input.InjectPress({260, 100}); // 40% along: 4
    input.InjectMove({450, 100});  // 87.5%: 9
    input.InjectMove({600, 100});  // past the end
    // Released where the last move ended, so the value stays 10 and is not reported twice.
    input.InjectRelease({600, 100});
    Frame();
    EXPECT_EQ(seen, (std::vector<float>{10, 3, 4, 9, 10}));
}

TEST_F(WidgetsTest, DropdownsKeepTheirIndexInRange)
{
    auto* dropdown = Element("Dropdown", {100, 100}, {100, 100})->AddComponent<Engine::Dropdown>();
    dropdown->SetOptions({"a", "b", "c"});
    std::vector<int> seen;
    dropdown->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    input.InjectTap({100, 100});
    Frame();
    EXPECT_TRUE(dropdown->isExpanded());
    // Acts like a click on an item: it sets the value, reports it and closes the list.
    dropdown->Select(2);
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_THROW(dropdown->SetValue(3), Sys::ArgumentOutOfRangeException);
    // The value 2 no longer fits and drops to 0 without an event, and the refused SetValue(3) left
    // none either, so seen holds just the 2.
    dropdown->SetOptions({"a"});
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST_F(WidgetsTest, LabelsKeepMarkupAndCountLinesDeterministically)
{
    SceneObject* object = Element("Label", {300, 300}, {200, 100});
    object->GetComponent<Engine::Image>()->SetEnabled(false);
    auto* label = object->AddComponent<Engine::Label>();
    label->SetFontSize(20); // 10 px a character: 20 characters a line
    const std::string text = "<color=#FFD700>gold</color> <sprite name=\"coin\"> x<b>5</b>";
    label->SetText(text);
    EXPECT_EQ(label->text(), text);
    // The colour and bold tags vanish and the sprite tag leaves one placeholder character. That
    // makes 5 + 1 + 3 = 9 characters, which fit on one line of 20.
    EXPECT_EQ(label->VisibleText(), "gold \xEF\xBF\xBC x5");
    EXPECT_EQ(label->lineCount(), 1);

    struct Case {
        std::string text;
        float marginRight;
        int lines;
    };
    // The label is 200 wide, which is 20 characters; a right margin of 10 leaves room for 19, so
    // the same 20-character text wraps. The 45-character word breaks into 20 + 20 + 5, and an
    // empty text still counts as one line.
    const Case cases[] = {
        {"", 0, 1},
        {"aaaaaaaaaa aaaaaaaaa", 0, 1},   // exactly 20 wide
        {"aaaaaaaaaa aaaaaaaaaa", 0, 2},  // one past: the second word wraps
        {"aaaaaaaaaa aaaaaaaaa", 10, 2},  // the margin narrows the line
        {"a\nb\n\nc", 0, 4},              // breaks always count
        {std::string(45, 'x'), 0, 3}, // a word longer than a line breaks where it must
        {"<b>aaaaaaaaaa</b> <i>aaaaaaaaa</i>", 0, 1}, // tags take no room
        {"a < b and c > d", 0, 1},
    };
    for (const Case& c : cases) {
        label->SetText(c.text);
        label->SetMargins({0, 0, c.marginRight, 0});
        EXPECT_EQ(label->lineCount(), c.lines) << c.text;
    }
    label->SetText("ab\nabcd");
    label->SetMargins({1, 2, 3, 4});
    // The longer line has 4 characters, so the width is 4 * 10 + 1 + 3 = 44; two lines of 20 and
    // the other two margins give 2 * 20 + 2 + 4 = 46.
    EXPECT_EQ(label->preferredSize(), Vector2(44, 46));
    EXPECT_THROW(label->SetFontSize(0), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW(label->SetFontSizeMin(-1), Sys::ArgumentOutOfRangeException);
    // NaN makes every ordered comparison false, so a check of the form size < 0 would let it
    // through; it has to be refused as well.
    EXPECT_THROW(label->SetFontSizeMax(std::numeric_limits<float>::quiet_NaN()), Sys::ArgumentOutOfRangeException);
}

TEST_F(WidgetsTest, WidgetStateSurvivesInstantiation)
{
    auto original = SceneObject::CreateTemplate("Row", Engine::TransformKind::Rect);
    auto* label = original->AddComponent<Engine::Label>();
    label->SetText("<b>hi</b>");
    label->SetColor({1, 0, 0, 1});
    label->SetFontSizeMin(8);
    label->SetFontSizeMax(40);
    auto* slider = original->AddComponent<Engine::Slider>();
    // The range goes first, because a value is clamped to the range in force when it is set.
    slider->SetRange(0, 5);
    slider->SetValue(4);
    SceneObject* copy = Engine::Instantiate(*original, canvas->rectTransform());
    EXPECT_EQ(copy->GetComponent<Engine::Label>()->text(), "<b>hi</b>");
    EXPECT_EQ(copy->GetComponent<Engine::Label>()->color().r, 1.0f);
    EXPECT_EQ(copy->GetComponent<Engine::Label>()->fontSizeMin(), 8.0f);
    EXPECT_EQ(copy->GetComponent<Engine::Label>()->fontSizeMax(), 40.0f);
    // 4 is neither end of 0 to 5, so a copy that had been reset to an end of its range would be
    // noticed.
    EXPECT_EQ(copy->GetComponent<Engine::Slider>()->value(), 4.0f);
    EXPECT_EQ(copy->GetComponent<Engine::Slider>()->maxValue(), 5.0f);
}

TEST_F(WidgetsTest, WidgetTweensEndOnTimeAndStopWithTheirWidget)
{
    auto* image = Element("Bar", {100, 100}, {10, 10})->GetComponent<Engine::Image>();
    image->SetFillAmount(0.0f);
    Engine::Tweens::FillAmount(*image, 1.0f, 0.3f)->SetEase(Engine::Ease::Linear);
    Engine::Tweens::ToColor(*image, {0, 0, 0, 0.5f}, 0.2f);
    Frame();
    // One frame of 0.1 seconds out of 0.3, and the ease is linear, so a third of the way. The
    // colour tween lasts 0.2 seconds and ends with the second frame.
    EXPECT_NEAR(image->fillAmount(), 1.0f / 3.0f, 1e-5f);
    Frame();
    EXPECT_EQ(image->color(), Sys::Color(0, 0, 0, 0.5f));
    Frame();
    // Compared exactly: the last step must land on the target itself, without rounding left over
    // from the steps before.
    EXPECT_EQ(image->fillAmount(), 1.0f);

    auto* label = Element("Text", {100, 100}, {10, 10})->AddComponent<Engine::Label>();
    auto fade = Engine::Tweens::Fade(*label, 0.0f, 1.0f);
    // The fade still has its full second to run when its target goes. From here on label dangles,
    // so just the tween's handle may be used.
    Engine::DestroyImmediate(label);
    Frame();
    EXPECT_FALSE(fade->IsActive());
}

TEST_F(WidgetsTest, ImagesAndLabelsReportTheirSizesToLayouts)
{
    SceneObject* row = SceneObject::CreateUI("Row", canvas->rectTransform());
    row->rectTransform()->SetSizeDelta({400, 100});
    auto* layout = row->AddComponent<Engine::HorizontalLayoutGroup>();
    // The group sets its children's sizes and does not stretch them, so each child gets exactly
    // the size it reports instead of a share of the 400 x 100 row.
    layout->SetChildControlWidth(true);
    layout->SetChildControlHeight(true);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    auto* icon = SceneObject::CreateUI("Icon", row->rectTransform())->AddComponent<Engine::Image>();
    icon->SetSprite(std::make_shared<Engine::Sprite>("coin", Vector2(64, 32)));
    auto* text = SceneObject::CreateUI("Text", row->rectTransform())->AddComponent<Engine::Label>();
    text->SetFontSize(20);
    text->SetText("<b>x12</b>");
    Frame();
    EXPECT_EQ(icon->rectTransform()->rect().size(), Vector2(64, 32));
    // Three visible characters at 10 pixels each and one line of 20; the bold tags add no width.
    EXPECT_EQ(text->rectTransform()->rect().size(), Vector2(30, 20));
    text->SetText("x1234");
    Frame();
    EXPECT_EQ(text->rectTransform()->rect().size(), Vector2(50, 20)) << "a new text asks for a rebuild";
}

} // namespace
