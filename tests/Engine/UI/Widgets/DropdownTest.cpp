/*
 * Drives a drop-down through injected taps and direct calls, and checks the option list it opens,
 * its value, its caption and its change events. SetUp places the drop-down over a large button on
 * one canvas, and the two recorders, changes and behindClicks, tell what was reported and what got
 * past the list. A tap takes effect in the Frame() that follows it, while calls such as Show() and
 * SetValue() are checked straight away. The list is an object of its own that exists while the
 * drop-down is expanded, so the tests fetch it again or watch it through an Engine::Ref.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/UI/UiTest.h"
#include "Engine/Input/HitTester.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using namespace EngineTest;
using Engine::SceneObject;
using Sys::Vector2;

// A drop-down of three options centred at (100, 300) canvas units, 100 x 40, with a caption label.
// A button behind the whole area tells whether a click went through the open list.
class DropdownTest : public EngineFixture {
protected:
    Engine::InputSystem input{app};
    // Runs during construction, before SetUp, so it relies on what the EngineFixture base has
    // prepared by then.
    Engine::Canvas* canvas = SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    Engine::Button* behind = nullptr;
    Engine::Dropdown* dropdown = nullptr;
    Engine::Label* caption = nullptr;
    std::vector<int> changes;
    int behindClicks = 0;

    // Without a parent the element goes directly on the canvas.
    SceneObject* Element(const char* name, Vector2 centre, Vector2 size, Engine::Transform* parent = nullptr)
    {
        return ImageBox(name, parent ? parent : canvas->rectTransform(), centre, size);
    }

    void SetUp() override
    {
        // Has to come before the drop-down: it spans 0 to 600 on both axes and so also covers
        // (100, 300), where the later sibling must take the tap.
        behind = Element("Behind", {300, 300}, {600, 600})->AddComponent<Engine::Button>();
        behind->onClick.AddListener([this] { ++behindClicks; });
        SceneObject* object = Element("Dropdown", {100, 300}, {100, 40});
        dropdown = object->AddComponent<Engine::Dropdown>();
        SceneObject* captionObject = SceneObject::CreateUI("Caption", &object->transform());
        caption = captionObject->AddComponent<Engine::Label>();
        // The caption lies over the drop-down with its initial size of 100 x 100, so as a hit
        // target it would catch taps from y 250 to 350, beyond the drop-down's own 280 to 320.
        caption->SetRaycastTarget(false);
        dropdown->SetCaptionText(caption);
        dropdown->SetOptions({"red", "green", "blue"});
        // Attached after the options are set, so that changes starts empty whatever the set-up
        // does.
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        Frame();
    }

    // `at` is in screen pixels, which equal canvas units as long as the canvas's scale factor is
    // 1.
    void Tap(Vector2 at)
    {
        input.InjectTap(at);
        Frame();
    }
};

TEST_F(DropdownTest, OpeningBuildsAFrontMostItemPerOptionBelowTheDropdown)
{
    // A canvas drawn in front of the drop-down's, made before the list opens.
    auto* front = SceneObject::Create("Front")->AddComponent<Engine::Canvas>();
    front->SetSortingOrder(40000);
    // Spans x 90 to 110 and y 160 to 280, across all three item rows, so the ray casts below would
    // meet it first if the list did not sort above 40000.
    ImageBox("Cover", front->rectTransform(), {100, 220}, {20, 120});

    dropdown->Show();
    SceneObject* list = dropdown->optionList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(dropdown->isExpanded());
    EXPECT_EQ(list->parent(), nullptr) << "a root of its own, in the drop-down's scene";
    EXPECT_EQ(list->scene(), dropdown->sceneObject()->scene());
    EXPECT_GT(list->GetComponent<Engine::Canvas>()->sortingOrder(), 40000);

    SceneObject* options = list->transform().Find("Options")->sceneObject();
    ASSERT_EQ(options->childCount(), 3u);
    const char* texts[] = {"red", "green", "blue"};
    for (std::size_t i = 0; i < 3; ++i) {
        SceneObject* item = options->child(i);
        ASSERT_NE(item->GetComponent<Engine::Toggle>(), nullptr);
        // The toggle marks the current value, which is still 0, so "red" alone is on.
        EXPECT_EQ(item->GetComponent<Engine::Toggle>()->isOn(), i == 0) << i;
        EXPECT_EQ(item->GetComponentInChildren<Engine::Label>()->text(), texts[i]);
        // Item i spans 280 - 40 i down to 240 - 40 i, under the drop-down (300 +- 20).
        const auto hits = Engine::HitTester::RaycastAll({100, 260 - 40.0f * static_cast<float>(i)});
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().object, item) << "items come first in hit order, before the cover";
    }
}

TEST_F(DropdownTest, ClickingAnItemChoosesItOnceAndClosesTheList)
{
    Tap({100, 300});
    ASSERT_TRUE(dropdown->isExpanded());
    // A Ref turns false once its object is destroyed, so it can still be tested after the list has
    // gone, when a raw pointer would dangle.
    Engine::Ref<SceneObject> list = dropdown->optionList();
    Tap({100, 180}); // the third item
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_FALSE(list) << "the list's objects are destroyed";
    EXPECT_EQ(dropdown->optionList(), nullptr);
    EXPECT_EQ(caption->text(), "blue");
    // The button also lies under (100, 180), so a count of 0 means that the item kept the tap to
    // itself.
    EXPECT_EQ(behindClicks, 0);

    // The chosen item again: closed, no event.
    Tap({100, 300});
    ASSERT_TRUE(dropdown->isExpanded());
    Tap({100, 180});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(changes, (std::vector<int>{2}));
}

TEST_F(DropdownTest, AClickOutsideClosesWithoutChangeAndReachesNothingBehind)
{
    Tap({100, 300});
    ASSERT_TRUE(dropdown->isExpanded());
    // Inside the button's 0 to 600 but clear of both the drop-down and its items, so a tap that
    // passed through the open list would be counted.
    Tap({500, 500});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->optionList(), nullptr);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(behindClicks, 0);
    EXPECT_EQ(dropdown->value(), 0);

    // A click on the drop-down itself while open lands on the list's blocker: it closes.
    Tap({100, 300});
    Tap({100, 300});
    EXPECT_FALSE(dropdown->isExpanded());

    Tap({500, 500});
    EXPECT_EQ(behindClicks, 1) << "closed, clicks reach the button again";
}

TEST_F(DropdownTest, OptionsAndValueSetFromCodeRefreshTheCaption)
{
    EXPECT_EQ(caption->text(), "red");
    dropdown->SetValue(1);
    EXPECT_EQ(caption->text(), "green");
    // Moves the value and the caption but adds nothing to changes, which therefore holds just the
    // 1 from SetValue.
    dropdown->SetValueWithoutNotify(2);
    EXPECT_EQ(caption->text(), "blue");
    EXPECT_EQ(changes, (std::vector<int>{1}));

    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text(), "");
    // With no options no index is valid, not even the 0 that value() reports.
    EXPECT_THROW(dropdown->SetValue(0), Sys::ArgumentOutOfRangeException);
    dropdown->AddOptions({"one", "two"});
    EXPECT_EQ(caption->text(), "one");
    dropdown->AddOption("three");
    dropdown->SetValue(2);
    EXPECT_EQ(caption->text(), "three");
    // The value 2 does not fit a list of one option and falls back to its last index, 0.
    dropdown->SetOptions({"only"});
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text(), "only");
    EXPECT_EQ(changes, (std::vector<int>{1, 2})) << "clamping by new options is no change event";

    // An open list follows its options.
    dropdown->Show();
    dropdown->AddOption("more");
    // Fetched after AddOption, so the check does not depend on whether the open list was extended
    // or built anew. The 2 children are "only" and "more".
    ASSERT_NE(dropdown->optionList(), nullptr);
    EXPECT_EQ(dropdown->optionList()->transform().Find("Options")->childCount(), 2u);
}

TEST_F(DropdownTest, DisablingOrDeactivatingClosesTheList)
{
    dropdown->Show();
    Engine::Ref<SceneObject> list = dropdown->optionList();
    dropdown->SetEnabled(false);
    // No Frame() has run since SetEnabled, so the list must already count as destroyed when that
    // call returns.
    EXPECT_FALSE(list);
    EXPECT_FALSE(dropdown->isExpanded());
    dropdown->Show();
    EXPECT_FALSE(dropdown->isExpanded()) << "a disabled drop-down opens nothing";

    // Enabled again first, since a disabled drop-down ignores Show() and there would be no list
    // for the deactivation to close.
    dropdown->SetEnabled(true);
    dropdown->Show();
    list = dropdown->optionList();
    dropdown->sceneObject()->SetActive(false);
    EXPECT_FALSE(list);
}

TEST_F(DropdownTest, TheListMatchesAScaledCanvas)
{
    canvas->SetScaleFactor(2.0f);
    Frame();
    // The drop-down now covers screen (200, 600) +- (100, 40); items are 80 pixels high below it.
    Tap({200, 600});
    ASSERT_TRUE(dropdown->isExpanded());
    // The drop-down's lower edge is at 600 - 40 = 560, so the first item takes 560 to 480. Were
    // the rows left 40 pixels high, the list would end at 440 and this tap would miss it.
    Tap({200, 430}); // the second item: 480 .. 400
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

} // namespace
