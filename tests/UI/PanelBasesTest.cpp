// The game's panel bases on a panel stack: closing behind fades, the back key of the top panel,
// the close override and the panel context; and the popup view.

#include <algorithm>

#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/Transitions/ScreenFader.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Panels/CloseablePanels.h"
#include "UI/Popup/PopupPanel.h"

namespace {

// What the panels' hooks did, by the panel's slot (a panel is gone once it has closed).
struct Journal {
    // Static, so the lines outlive the panels that wrote them. They also outlive a test, which is
    // why the fixture's constructor clears them.
    static inline std::vector<std::string> lines;
    // Joins hook and slot without a separator: "cleanup" on the panel in slot 5 becomes
    // "cleanup5". The slot is read through the panel's controller, so a hook has to call this
    // while the panel still has one.
    static void Add(const char* hook, const Platform::UI::Panel& panel)
    {
        lines.push_back(std::string(hook) + std::to_string(panel.Controller()->Slot()));
    }
    // Counts whole lines that are equal, so "close1" does not match a line such as "close10".
    static int Count(const std::string& line) { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

// Writes down when the two closing hooks run and then lets the base class do its work, so the real
// closing is tested. `CloseHandler` marks the request to close and `Cleanup` the later step that
// removes the panel; with a fade-out there are frames between the two.
class TestCloseable final : public UI::CloseablePanel {
    SYS_OBJECT(TestCloseable)
public:
    void CloseHandler() override
    {
        // Written before the base call because without fades the base goes on to `Cleanup` inside
        // that call. Written afterwards, the two lines would stand in the wrong order.
        Journal::Add("close", *this);
        CloseablePanel::CloseHandler();
    }
    void Cleanup() override
    {
        // Written first, while the controller and its slot can still be read; the base call takes
        // the panel down.
        Journal::Add("cleanup", *this);
        CloseablePanel::Cleanup();
    }
};

// The same kind of recorder for panels with a back button: the key and the button both show up as
// a "back" line if they reach `DoBack`.
class TestBackable final : public UI::CommonBackablePanel {
    SYS_OBJECT(TestBackable)
public:
    void DoBack() override
    {
        Journal::Add("back", *this);
        CommonBackablePanel::DoBack();
    }
};

} // namespace

// The unnamed namespace is closed for the two type definitions and opened again after them. The
// base given to the builder has to agree with the C++ base class of the panel.
SYS_DEFINE_TYPE(TestCloseable, "Tests.UI.TestCloseable")
{
    t.Base<UI::CloseablePanel>().Module("Tests");
}
SYS_DEFINE_TYPE(TestBackable, "Tests.UI.TestBackable")
{
    t.Base<UI::CommonBackablePanel>().Module("Tests");
}

namespace {

using Platform::UI::PanelStack;
using Platform::UI::ScreenFader;

// The least a panel context can be: it hands back the stack it was given. It does not own that
// stack, so the stack must outlive it.
class Context final : public UI::BasePanelContext {
public:
    explicit Context(PanelStack* stack) : _stack(stack) {}
    // Drops the callback, so nothing that is handed over here is ever called.
    void OnFade(std::function<bool()>) override {}
    PanelStack* Stack() const override { return _stack; }

private:
    PanelStack* _stack;
};

// Makes a child with an image and a button on the same object. The popup tests read a button's
// background from that image. The result is a shared pointer because the panels' button fields are
// assigned from one, while the scene object itself stays with its parent.
std::shared_ptr<Engine::Button> AddButton(Engine::SceneObject& parent, const std::string& name)
{
    Engine::SceneObject* object = Engine::SceneObject::CreateUI(name);
    object->transform().SetParent(&parent.transform(), false);
    object->AddComponent<Engine::Image>();
    return Engine::WeakOf(object->AddComponent<Engine::Button>()).lock();
}

class PanelBasesTest : public UiFrameworkTest::Fixture {
protected:
    // Builds the stack from a canvas and a root template that carries a canvas group and a
    // controller, then one template for each kind of panel. The buttons are wired on the
    // templates, so a panel made from one has to end up with its own copies: pressing a button
    // must close that panel and leave its sibling alone.
    PanelBasesTest()
    {
        canvasObject = Engine::SceneObject::CreateUI("Canvas");
        auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
        root = Engine::SceneObject::CreateTemplate("Root", Engine::TransformKind::Rect);
        auto* group = root->AddComponent<Engine::CanvasGroup>();
        root->AddComponent<Platform::UI::PanelController>()->Group = Engine::WeakOf(group);
        stack = std::make_unique<PanelStack>(*canvas, root);

        closeable = Engine::SceneObject::CreateTemplate("Settings", Engine::TransformKind::Rect);
        closeable->AddComponent<TestCloseable>()->_btnClose = AddButton(*closeable, "Close");
        backable = Engine::SceneObject::CreateTemplate("Shop", Engine::TransformKind::Rect);
        auto* back = backable->AddComponent<TestBackable>();
        back->btnBack = AddButton(*backable, "Back");
        back->XButton = AddButton(*backable, "X");
        // The journal is shared by the whole program, and a test that compares it as a whole would
        // otherwise see lines of an earlier one.
        Journal::lines.clear();
    }
    // Makes a panel and returns it at once. No frame is run in between, so the task must be
    // complete when the call returns, and the result is read on that ground. The returned
    // reference turns false when the panel is destroyed, which the tests use to see that it has
    // closed.
    template <class T>
    Engine::Ref<T> Create(const std::shared_ptr<Engine::SceneObject>& view, std::int32_t slot = 0)
    {
        auto task = stack->CreatePanelFromPrefab<T>(view, 0, slot);
        EXPECT_TRUE(task.IsCompleted());
        return task.GetResult();
    }
    // Presses and releases the key before a single frame is run. That frame handles one whole
    // press, and the next call counts as a new press rather than a key held down.
    void BackKey()
    {
        input.InjectCancel(true);
        input.InjectCancel(false);
        Frame();
    }

    Engine::InputSystem input{app};
    Engine::SceneObject* canvasObject = nullptr;
    std::shared_ptr<Engine::SceneObject> root;
    std::shared_ptr<Engine::SceneObject> closeable;
    std::shared_ptr<Engine::SceneObject> backable;
    // Declared last, so it is destroyed first, while the templates and the input system it works
    // with still exist.
    std::unique_ptr<PanelStack> stack;
};

// Presses the close button under three pairs of flags, then closes a panel with fading switched
// off. With a fade-out the cleanup has to wait for the black screen; without one it runs inside
// the press.
TEST_F(PanelBasesTest, ClosingFadesAsTheFlagsSayAndRunsTheOverriddenCleanupWhileBlack)
{
    // `blackAfter` is the fader's state at the very end. With out but no in, nothing brings the
    // picture back, so the screen stays black; in the other two cases the fade-in clears it.
    struct Case {
        bool out, in;
        bool blackAfter;
    };
    // Without a fade-out the screen is already "black" for the action, which runs at once.
    for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, false}}) {
        Journal::lines.clear();
        // The fader outlives a round: the second case leaves the screen black, and the third must
        // not start from that.
        ScreenFader::Toggle(false);
        Engine::Ref<TestCloseable> panel = Create<TestCloseable>(closeable, 5);
        ASSERT_TRUE(panel);
        panel->_fadeOutOnBack = c.out;
        panel->_fadeInOnBack = c.in;
        // Calls the button's handler directly, so whatever happens without a fade has already
        // happened on the next line.
        panel->_btnClose.lock()->Press();
        EXPECT_EQ(Journal::Count("cleanup5"), c.out ? 0 : 1) << c.out << c.in;
        if (c.out) {
            // The panel is still on screen during the fade-out but must no longer take clicks.
            EXPECT_FALSE(panel->Controller()->IsInteractable());
            // Three frames end in the middle of the fade. The 20 frames below are enough for it to
            // finish in both directions.
            Frames(3);
            EXPECT_TRUE(ScreenFader::Instance()->IsFading());
        }
        Frames(20);
        EXPECT_FALSE(panel) << c.out << c.in;
        // Still exactly one: the fade-in that follows must not run the cleanup a second time.
        EXPECT_EQ(Journal::Count("cleanup5"), 1) << c.out << c.in;
        EXPECT_EQ(ScreenFader::IsFadedOutNow(), c.blackAfter) << c.out << c.in;
    }

    Journal::lines.clear();
    ScreenFader::Toggle(false);
    Engine::Ref<TestCloseable> quick = Create<TestCloseable>(closeable, 6);
    // Switches both directions off together, which `FadeOnBack` then reports as false.
    quick->SetFadeOnBack(false);
    EXPECT_FALSE(quick->FadeOnBack());
    quick->ForceClose();
    // No frame has run since the call, so both hooks ran inside `ForceClose`, and it went through
    // the overridden handler rather than round it.
    EXPECT_EQ(Journal::lines, (std::vector<std::string>{"close6", "cleanup6"}));
    EXPECT_FALSE(ScreenFader::Instance()->IsFading());
    Frame();
    EXPECT_FALSE(quick);
    // The stack has to drop its entry as well; a closed panel left there could still pass for the
    // top one.
    EXPECT_TRUE(stack->Entries().empty());
}

TEST_F(PanelBasesTest, TheBackKeyClosesOnlyTheTopPanelAndWhatItPressesCanBeReplaced)
{
    // Both panels come from one template. The order of creation decides which is on top, so
    // `upper` has to be made second.
    Engine::Ref<TestBackable> lower = Create<TestBackable>(backable, 1);
    Engine::Ref<TestBackable> upper = Create<TestBackable>(backable, 2);
    ASSERT_TRUE(lower && upper);
    lower->SetFadeOnBack(false);
    upper->SetFadeOnBack(false);
    BackKey();
    // Compares the whole journal, so a "back1" from the lower panel would fail here too.
    EXPECT_EQ(Journal::lines, std::vector<std::string>{"back2"});
    // One more frame after the one in `BackKey`, so that the upper panel is really gone. From here
    // on the lower panel is the top one and the key is meant for it.
    Frame();
    EXPECT_FALSE(upper);

    // Off: the key is ignored, the buttons still close.
    lower->BackButtonEnabled = false;
    BackKey();
    EXPECT_EQ(Journal::Count("back1"), 0);
    lower->BackButtonEnabled = true;
    int replaced = 0;
    // The replacement takes the place of `DoBack` for the key: the counter goes to 1 and the
    // journal gets no "back1".
    lower->OverrideCloseEvent([&] { ++replaced; });
    BackKey();
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(Journal::Count("back1"), 0);
    // A stamp of 0 is never the top panel.
    lower->Controller()->SetActivationCounter(0);
    BackKey();
    EXPECT_EQ(replaced, 1);
    // The button takes its own way. Neither the replaced close event nor the stamp of 0 keeps it
    // from reaching `DoBack`, so the journal now gets its first "back1".
    lower->BackButton()->Press();
    EXPECT_EQ(Journal::Count("back1"), 1);
}

// Both panels keep their default fades here, so the second key press arrives while the first one's
// fade is still running.
TEST_F(PanelBasesTest, WhileFadingACloseablePanelAnswersTheKeyAgainAndABackablePanelDoesNot)
{
    Engine::Ref<TestCloseable> settings = Create<TestCloseable>(closeable, 1);
    BackKey();
    BackKey();
    // The second press reached the handler although the panel was closing already. An override of
    // `CloseHandler` therefore has to bear being called twice for one panel.
    EXPECT_EQ(Journal::Count("close1"), 2);
    Frames(20);
    EXPECT_FALSE(settings);

    // Made after the first panel is gone, so the key has one possible receiver.
    Engine::Ref<TestBackable> shop = Create<TestBackable>(backable, 2);
    BackKey();
    BackKey();
    Frames(20);
    EXPECT_FALSE(shop);
    // The second press was swallowed: `DoBack` runs once for this panel, however often the key is
    // pressed during the fade.
    EXPECT_EQ(Journal::Count("back2"), 1);
}

// Both kinds of panel look the context up through their stack. A null answer must not be
// remembered, or a panel made before the context was set would never find it.
TEST_F(PanelBasesTest, TheContextIsAskedForUntilTheStackHasOne)
{
    Engine::Ref<TestCloseable> settings = Create<TestCloseable>(closeable);
    Engine::Ref<TestBackable> shop = Create<TestBackable>(backable);
    EXPECT_EQ(settings->BaseContext(), nullptr);
    Context context(stack.get());
    stack->SetContextRaw(&context);
    EXPECT_EQ(settings->BaseContext(), &context);
    EXPECT_EQ(shop->Context(), &context);
    // The context is a local of this test while the stack lives on in the fixture, so the raw
    // pointer is taken back before it would dangle. The null that follows shows that the panel did
    // not keep the old one.
    stack->SetContextRaw(nullptr);
    EXPECT_EQ(settings->BaseContext(), nullptr);
}

class PopupTest : public UiFrameworkTest::Fixture {
protected:
    // Wires a popup by hand: a caption, an icon and one button with a text child, which serves as
    // the template for the buttons that `Setup` makes. Green and Red have a background of their
    // own. Blue and Grey have none, and the tests use those two to reach the fallback to the
    // template's sprite.
    PopupTest()
    {
        view = Engine::SceneObject::CreateUI("Popup");
        popup = view->AddComponent<UI::PopupPanel>();
        Engine::SceneObject* caption = Engine::SceneObject::CreateUI("Caption");
        caption->transform().SetParent(&view->transform(), false);
        popup->Caption = Engine::WeakOf(caption->AddComponent<Engine::Label>());
        Engine::SceneObject* icon = Engine::SceneObject::CreateUI("Icon");
        icon->transform().SetParent(&view->transform(), false);
        popup->Icon = Engine::WeakOf(icon->AddComponent<Engine::Image>());
        Engine::SceneObject* buttons = Engine::SceneObject::CreateUI("Buttons");
        buttons->transform().SetParent(&view->transform(), false);
        auto button = AddButton(*buttons, "Button");
        Engine::SceneObject* label = Engine::SceneObject::CreateUI("Text");
        label->transform().SetParent(button->transform(), false);
        label->AddComponent<Engine::Label>();
        button->GetComponent<Engine::Image>()->SetSprite(templateBackground);
        popup->Button = button;
        popup->Backgrounds = {{UI::EPopupColor::Green, green}, {UI::EPopupColor::Red, red}};
        popup->Icons = {{UI::EPopupIcon::Network, network}};
    }
    std::shared_ptr<Engine::Sprite> Sprite(const std::string& name)
    {
        return std::make_shared<Engine::Sprite>(name, Sys::Vector2{8.0f, 8.0f});
    }
    // The sprites are made by member initialisers, so they exist before the constructor's body
    // puts them into the tables. `Sprite` may be called that early because it touches no member.
    std::shared_ptr<Engine::Sprite> templateBackground = Sprite("template");
    std::shared_ptr<Engine::Sprite> green = Sprite("green");
    std::shared_ptr<Engine::Sprite> red = Sprite("red");
    std::shared_ptr<Engine::Sprite> network = Sprite("network");
    Engine::SceneObject* view = nullptr;
    UI::PopupPanel* popup = nullptr;
};

// Follows one popup from its set-up to its end: the buttons appear in the order given, and
// pressing one reports its id and removes the popup.
TEST_F(PopupTest, ButtonsFollowTheDescriptionsAndAPressReportsItsIdAndDestroysThePopup)
{
    std::vector<std::uint32_t> pressed;
    popup->Setup("Connection lost", [&](std::uint32_t id) { pressed.push_back(id); }, UI::EPopupIcon::Network,
                 {{7, "Retry", UI::EPopupColor::Green}, {8, "Later", UI::EPopupColor::Blue},
                  {9, "Quit", UI::EPopupColor::Red}});
    EXPECT_EQ(popup->Caption.lock()->text(), "Connection lost");
    EXPECT_TRUE(popup->Icon.lock()->sceneObject()->activeSelf());
    EXPECT_EQ(popup->Icon.lock()->sprite(), network);
    // "Later" is Blue, which has no entry among the backgrounds, so it keeps the sprite of the
    // template.
    const std::pair<const char*, std::shared_ptr<Engine::Sprite>> expected[] = {
        {"Retry", green}, {"Later", templateBackground}, {"Quit", red}};
    ASSERT_EQ(popup->Buttons().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Engine::Button* button = popup->Buttons()[i].second.get();
        // The ids were given as 7, 8 and 9, so the button at place `i` must carry 7 + i.
        EXPECT_EQ(popup->Buttons()[i].first, 7 + i);
        // The places start at 0. A template button left standing in front of the others would move
        // each of them by one.
        EXPECT_EQ(button->transform()->GetSiblingIndex(), static_cast<int>(i));
        EXPECT_EQ(button->GetComponentInChildren<Engine::Label>()->text(), expected[i].first);
        EXPECT_EQ(button->GetComponent<Engine::Image>()->sprite(), expected[i].second) << i;
    }
    // After the press `view` points to a destroyed object and must not be used; this reference can
    // still be asked and answers false.
    Engine::Ref<Engine::SceneObject> alive(view);
    popup->Buttons()[1].second->Press();
    // The callback runs inside the press, before the frame in which the popup goes away, so the
    // receiver need not wait for that.
    EXPECT_EQ(pressed, std::vector<std::uint32_t>{8});
    Frame();
    EXPECT_FALSE(alive);
}

TEST_F(PopupTest, AnIconWithoutAnEntryIsHiddenAndWithoutACallbackAPressOnlyDestroys)
{
    // Neither the icon None nor the colour Grey has an entry, and there is no callback. The id 0
    // is an ordinary id here.
    popup->Setup("Signed out", nullptr, UI::EPopupIcon::None, {{0, "OK", UI::EPopupColor::Grey}});
    EXPECT_FALSE(popup->Icon.lock()->sceneObject()->activeSelf());
    EXPECT_EQ(popup->Buttons()[0].second->GetComponent<Engine::Image>()->sprite(), templateBackground);
    // A popup needs a button (asked while the popup still exists: the press below destroys it).
    EXPECT_THROW(popup->Setup("x", nullptr, UI::EPopupIcon::None, {}), Sys::ArgumentException);
    Engine::Ref<Engine::SceneObject> alive(view);
    popup->Buttons()[0].second->Press();
    Frame();
    EXPECT_FALSE(alive);
}

} // namespace
