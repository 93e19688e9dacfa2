// Tab groups, the toast and the title screen's loading bar.

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Utils/UI/Tabs.h"
#include "Utils/UI/TitleProgressbar.h"
#include "Utils/UI/Toast.h"

namespace {

using namespace std::chrono_literals;
using Platform::Localization::LString;
using Platform::Localization::UI::LText;

// Checks the tab group, the toast and the loading bar by wiring their public fields by hand and
// reading the resulting sprites, colours, alpha and widths. Tabs and bar are built under an
// inactive root and activated once the references are set, so their start-up sees complete data.
// The toast is reached through static calls that act on a shared instance, which exists only after
// its component has started. Time moves by whole frames, so expected moments are given as frame
// counts.
class TabsToastAndTitleBarTest : public UiFrameworkTest::Fixture {
protected:
    static Platform::Localization::UI::LText* AddText(Engine::SceneObject& parent)
    {
        Engine::SceneObject* text = Engine::SceneObject::CreateUI("Text", &parent.transform());
        // The label is added first, so it is already on the object when the localized text joins
        // it.
        text->AddComponent<Engine::Label>();
        return text->AddComponent<LText>();
    }
};

TEST_F(TabsToastAndTitleBarTest, OneTabIsSelectedAndEveryClickIsReported)
{
    const Sys::Color32 on{255, 255, 0, 255}, off{90, 90, 90, 255};
    auto selected = std::make_shared<Engine::Sprite>("Selected", Sys::Vector2{10, 10});
    auto unselected = std::make_shared<Engine::Sprite>("Unselected", Sys::Vector2{10, 10});
    Engine::SceneObject* groupObject = Engine::SceneObject::CreateUI("Tabs");
    groupObject->SetActive(false);
    auto* group = groupObject->AddComponent<Utils::UI::TabGroup>();
    std::vector<Utils::UI::TabButton*> tabs;
    std::vector<int> clicks(3, 0);
    for (int i = 0; i < 3; ++i) {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("Tab", &groupObject->transform());
        auto* tab = object->AddComponent<Utils::UI::TabButton>();
        tab->tabGroup = Engine::WeakOf(group);
        tab->text = Engine::WeakOf(object->AddComponent<Engine::Label>());
        tab->enabledTextColor = on;
        tab->disabledTextColor = off;
        tab->background = Engine::WeakOf(object->AddComponent<Engine::Image>());
        tab->backgroundSelectColor = selected;
        tab->backgroundUnselectColor = unselected;
        // The counters are captured by reference and the index by value, since the loop variable
        // is gone by the time a click arrives.
        tab->onClickEvent.AddListener([&clicks, i] { ++clicks[static_cast<std::size_t>(i)]; });
        // The group's list takes an owning pointer, so the weak reference is locked before it is
        // stored.
        group->tabButtons.push_back(Engine::WeakOf(tab).lock());
        tabs.push_back(tab);
    }
    // Chosen before activation, so the group must draw this tab as selected at start without a
    // click. The counts checked later confirm that no click event was raised for it.
    group->selectedTab = Engine::WeakOf(tabs[1]);
    groupObject->SetActive(true);
    Frame();
    auto looks = [&] {
        std::vector<bool> result;
        for (auto* tab : tabs)
            result.push_back(tab->background.lock()->sprite() == selected &&
                             Sys::Color32(tab->text.lock()->color()) == on);
        return result;
    };
    EXPECT_EQ(looks(), (std::vector<bool>{false, true, false}));
    // Clicking the tab that is already selected changes no look but still raises its event.
    tabs[1]->EmulateOnClick();
    EXPECT_EQ(looks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0}));
    tabs[2]->EmulateOnClick();
    EXPECT_EQ(looks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(group->SelectedTab(), tabs[2]);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 1}));
}

TEST_F(TabsToastAndTitleBarTest, TheToastShowsEachMessageForTwoSeconds)
{
    using Utils::UI::SimpleUiNotification;
    // With no toast in the scene the call has to return quietly and must not create an instance.
    SimpleUiNotification::ShowNoAds();
    EXPECT_EQ(SimpleUiNotification::Instance(), nullptr);

    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Toast");
    auto* group = object->AddComponent<Engine::CanvasGroup>();
    LText* text = AddText(*object);
    auto* toast = object->AddComponent<SimpleUiNotification>();
    toast->_text = Engine::WeakOf(text);
    toast->_canvasGroup = Engine::WeakOf(group);
    // The first frame registers the instance and hides the object, so the static calls below must
    // also work on an inactive toast.
    Frame();
    EXPECT_EQ(SimpleUiNotification::Instance(), toast);
    EXPECT_FALSE(object->activeSelf());

    SimpleUiNotification::ShowNoAds();
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(group->alpha(), 0.0f);
    Frames(5);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(text->TextAsString(), "Advertising is not available!");
    // A new message restarts the whole sequence.
    SimpleUiNotification::Show(LString::FromString("Saved"));
    // Back to 0 from the full alpha reached above, before any frame has run.
    EXPECT_EQ(group->alpha(), 0.0f);
    // These 29 frames end 34 frames after the first message. A single run is over within 31
    // frames, so the toast would already be hidden here if the second message had not started the
    // sequence anew.
    Frames(29);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(text->TextAsString(), "Saved");
    Frames(2);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(group->alpha(), 0.0f);
}

TEST_F(TabsToastAndTitleBarTest, EachStageFillsTheBarFromEmptyToItsShare)
{
    Engine::SceneObject* root = Engine::SceneObject::CreateUI("Bar");
    root->SetActive(false);
    auto* rootRect = root->GetComponent<Engine::RectTransform>();
    // With a root 200 wide, the fill's width is the shown share times 200.
    rootRect->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, 200.0f);
    Engine::SceneObject* fill = Engine::SceneObject::CreateUI("Fill", &root->transform());
    auto* slider = fill->AddComponent<Engine::Image>();
    auto* bar = root->AddComponent<Utils::UI::TitleProgressbar>();
    bar->_sliderRoot = Engine::WeakOf(rootRect);
    bar->_slider = Engine::WeakOf(slider);
    bar->_label = Engine::WeakOf(AddText(*root));
    auto first = std::make_shared<Engine::Sprite>("Load", Sys::Vector2{1, 1});
    // Each stage holds its duration in seconds, its sprite, its text and the share at which it
    // ends.
    bar->_states = {{1.0f, first, Platform::Localization::LKey::FromPlaceholder("Loading"), 0.5f},
                    {2.0f, nullptr, Platform::Localization::LKey::FromPlaceholder("Connecting"), 0.8f}};
    root->SetActive(true);
    Frame();
    EXPECT_EQ(slider->sprite(), first);

    std::vector<float> values;
    for (int i = 0; i < 40; ++i) {
        Frame();
        values.push_back(bar->LastValue());
    }
    // The first stage ends at 0.5 after 1 s; the second starts from 0 and stays at 0.8.
    const auto top = std::max_element(values.begin(), values.begin() + 12);
    EXPECT_FLOAT_EQ(*top, 0.5f);
    // Must stop the test on failure, because the next line dereferences the value after the peak.
    ASSERT_LT(top + 1, values.end());
    EXPECT_LT(*(top + 1), 0.5f);
    // From the drop onwards the bar may only grow or stand still, up to the last sample.
    EXPECT_TRUE(std::is_sorted(top + 1, values.end()));
    EXPECT_FLOAT_EQ(values.back(), 0.8f);
    // No tween is left once the last stage has ended, while the bar keeps its 0.8, a width of 0.8
    // * 200 = 160.
    EXPECT_EQ(bar->MainTween(), nullptr);
    EXPECT_FLOAT_EQ(fill->GetComponent<Engine::RectTransform>()->rect().width, 160.0f);

    // Forcing the finish fills the bar to its full width, beyond the last stage's share.
    bar->ForceFinish(0.5f);
    Frames(6);
    EXPECT_FLOAT_EQ(fill->GetComponent<Engine::RectTransform>()->rect().width, 200.0f);
    bar->ShowExtraValue(LString::FromString("12 MB"), 0.25f);
    // The extra value is applied directly, with no frame in between: 0.25 * 200 = 50. It may also
    // lower a bar that was full.
    EXPECT_FLOAT_EQ(fill->GetComponent<Engine::RectTransform>()->rect().width, 50.0f);

    // A bar made from a template keeps its stages' texts.
    auto original = Engine::SceneObject::CreateTemplate("BarTemplate", Engine::TransformKind::Rect);
    original->AddComponent<Utils::UI::TitleProgressbar>()->_states = bar->_states;
    Engine::SceneObject* copy = Engine::Instantiate(*original);
    // The second stage is compared because it shows that the list is copied beyond its first
    // entry.
    EXPECT_EQ(copy->GetComponent<Utils::UI::TitleProgressbar>()->_states[1].Text, bar->_states[1].Text);
}

} // namespace
