// The game's button, the switch, the select tab and the appearing button, driven by the pointer
// and frames.

#include <memory>
#include <string>
#include <vector>

#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/UiTest.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/Buttons/Buttons.h"
#include "Platform/UI/UiFrameworkTest.h"

namespace {

using Platform::Utils::EventReference;
using Platform::Utils::PlatformFeedback;

// Runs the button widgets on a real canvas, with a pointer injected through the input system and
// game time advanced by frames. The fixture puts a recording sound player behind the static
// feedback service, so a button's sounds come back as an ordered list of words. Each test builds
// its view by code, fills the fields a prefab would fill, then alternates input or activation with
// frames. The expectations count on 0.1 s a frame, so the number of frames between two checks is
// part of what is tested.
const Sys::Guid kEnter("00000000-0000-0000-0000-000000000001");
const Sys::Guid kExit("00000000-0000-0000-0000-000000000002");
const Sys::Guid kDown("00000000-0000-0000-0000-000000000003");
const Sys::Guid kUp("00000000-0000-0000-0000-000000000004");

// Turns event ids into words so that a failed expectation is readable and the order of sounds is
// compared too. An id outside the four known ones is dropped without a trace.
struct SoundLog final : Platform::Utils::ISfxPlayer {
    void PlayOneShot(const Sys::Guid& event, const Sys::Vector3&) override
    {
        // The two arrays pair up by index, so they must keep the same order and length.
        const Sys::Guid names[] = {kEnter, kExit, kDown, kUp};
        const char* texts[] = {"enter", "exit", "down", "up"};
        for (int i = 0; i < 4; ++i) {
            if (names[i] == event)
                played.push_back(texts[i]);
        }
    }
    // Empties the log as it reads it, so each expectation covers only the sounds since the
    // previous call.
    std::vector<std::string> Take() { return std::exchange(played, {}); }
    std::vector<std::string> played;
};

using Lines = std::vector<std::string>;

class ButtonsTest : public UiFrameworkTest::Fixture {
protected:
    // The member initialisers have run by now, so the log already exists when it is installed.
    ButtonsTest() { PlatformFeedback::SetSfxPlayer(sounds); }
    // The player is static state that outlives the fixture; without this the next test would still
    // play into this log.
    ~ButtonsTest() override { PlatformFeedback::SetSfxPlayer(nullptr); }

    // Both variants get the same four sounds, so the scale is the only thing the flag should
    // change.
    Platform::UI::ButtonBase* MakeButton(bool showAnimation)
    {
        Engine::SceneObject* box = EngineTest::ImageBox("Button", canvas->rectTransform(), {540, 960}, {300, 100});
        auto* button = box->AddComponent<Platform::UI::ButtonBase>();
        button->_showAnimation = showAnimation;
        button->_sounds = std::make_shared<Platform::UI::ButtonSounds>(
            Platform::UI::ButtonSounds{EventReference{kEnter}, EventReference{kExit}, EventReference{kDown},
                                       EventReference{kUp}});
        return button;
    }
    // The world position is used directly as the pointer position, so it hits the view only while
    // the pivot lies inside its box.
    static Sys::Vector2 Centre(const Engine::Component& view)
    {
        const Sys::Vector3 centre = view.transform()->position();
        return {centre.x, centre.y};
    }
    float ScaleOf(const Engine::Component& view) const { return view.transform()->localScale().x; }

    std::shared_ptr<SoundLog> sounds = std::make_shared<SoundLog>();
    Engine::InputSystem input{app};
    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
};

TEST_F(ButtonsTest, AButtonSoundsEveryPhaseAndSqueezesWhilePressed)
{
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "still");
        auto* button = MakeButton(animated);
        // The listener holds a reference to this local, so the button has to be gone before the
        // pass ends.
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        Frame();
        const Sys::Vector2 point = Centre(*button);
        // The move comes before the press so that "enter" is heard ahead of "down".
        input.InjectMove(point);
        input.InjectPress(point);
        Frames(2);
        EXPECT_EQ(sounds->Take(), (Lines{"enter", "down"}));
        EXPECT_NEAR(ScaleOf(*button), animated ? 0.95f : 1.0f, 1e-4f);
        input.InjectRelease(point);
        Frame();
        EXPECT_EQ(sounds->Take(), Lines{"up"});
        EXPECT_EQ(clicks, 1);
        Frames(4); // the elastic return takes 0.4 s
        EXPECT_NEAR(ScaleOf(*button), 1.0f, 1e-4f);

        // Not interactable: the enter sound but no down sound and no squeeze, and the press still
        // ends with its sound.
        button->SetInteractable(false);
        // The pointer has not moved since the release, so this press lands on the disabled button.
        input.InjectPress(point);
        Frames(2);
        EXPECT_NEAR(ScaleOf(*button), 1.0f, 1e-4f);
        // Far outside the 300 by 100 box, which ends the hover while the press is still held.
        input.InjectMove(Sys::Vector2{5, 5});
        Frame();
        EXPECT_EQ(sounds->Take(), (Lines{"enter", "exit"}));
        // Both passes share one input system; the press must end here or the second pass would
        // start with it held.
        input.InjectRelease(Sys::Vector2{5, 5});
        Frame();
        // Destroyed at once, because the next pass puts another button in the same place.
        Engine::DestroyImmediate(button->sceneObject());
    }
}

TEST_F(ButtonsTest, ASwitchSlidesItsHandleAndChangesWhenTheSlideEnds)
{
    Engine::SceneObject* box = EngineTest::ImageBox("Switch", canvas->rectTransform(), {540, 960}, {200, 80});
    // The switch keeps weak references, while the box owns the nodes as its children.
    auto node = [&](const char* name, Sys::Vector2 at) {
        Engine::SceneObject* made = Engine::SceneObject::CreateUI(name, box->rectTransform());
        made->rectTransform()->SetAnchoredPosition(at);
        return Engine::WeakOf(made);
    };
    // Inactive while set up, as a template would be: it wakes with its handles in place.
    box->SetActive(false);
    auto* view = box->AddComponent<Platform::UI::Switch>();
    view->BackOn = node("BackOn", {});
    view->BackOff = node("BackOff", {});
    view->HandleOn = node("HandleOn", {50, 0});
    view->HandleOff = node("HandleOff", {-50, 0});
    box->SetActive(true);
    std::vector<bool> changes;
    view->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Frame();
    // Nothing has set a state, so this also fixes that a switch starts on.
    EXPECT_TRUE(view->HandleOn.lock()->activeSelf());
    EXPECT_FALSE(view->HandleOff.lock()->activeSelf());

    input.InjectTap(Centre(*view));
    Frames(2);
    // The raw pointer outlives the temporary lock because the box keeps the handle alive to the
    // end of the test.
    Engine::SceneObject* handleOff = view->HandleOff.lock().get();
    EXPECT_TRUE(handleOff->activeSelf());
    EXPECT_FALSE(view->BackOn.lock()->activeSelf());
    EXPECT_TRUE(view->isOn()) << "the state changes when the slide ends";
    // The off handle starts from the on handle's place, 50, and travels to its own, -50; 0.2 s
    // after the tap it must be strictly between them.
    const float midway = handleOff->transform().localPosition().x;
    EXPECT_LT(midway, 50.0f);
    EXPECT_GT(midway, -50.0f);
    Frames(3);
    EXPECT_FALSE(view->isOn());
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_NEAR(handleOff->transform().localPosition().x, -50.0f, 1e-4f);

    // Setting the state it already has tells no listener, so the count stays at 1.
    view->SetIsOn(false);
    EXPECT_EQ(changes.size(), 1u);
    // Set from code, the change is immediate: the handles have swapped with no frame in between.
    view->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(view->HandleOn.lock()->activeSelf());
    EXPECT_FALSE(handleOff->activeSelf());
}

TEST_F(ButtonsTest, AnAppearingButtonShownAgainReturnsToItsPlaceFadingIn)
{
    Engine::SceneObject* box = EngineTest::ImageBox("Buy", canvas->rectTransform(), {540, 960}, {200, 80});
    box->SetActive(false);
    auto* group = box->AddComponent<Engine::CanvasGroup>();
    auto* appearing = box->AddComponent<Platform::UI::AppearingButton>();
    EXPECT_EQ(appearing->Offset(), (Sys::Vector3{3.0f, 0.0f, 0.0f}));
    // Read before the first activation, since showing the button moves it.
    const float home = box->transform().localPosition().x;

    box->SetActive(true);
    Frames(3);
    EXPECT_NEAR(box->transform().localPosition().x, home - 3.0f, 1e-4f);
    // Hiding restores the place and clears the alpha without waiting for a frame.
    box->SetActive(false);
    EXPECT_NEAR(box->transform().localPosition().x, home, 1e-4f);
    EXPECT_EQ(group->alpha(), 0.0f);

    box->SetActive(true);
    Frame();
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    Frames(2);
    EXPECT_EQ(group->alpha(), 1.0f);
    // The second showing started from home again; had it started from where the first ended, it
    // would stop at home - 6.
    EXPECT_NEAR(box->transform().localPosition().x, home - 3.0f, 1e-4f);
}

TEST_F(ButtonsTest, ATabShowsItsSelectedColourAndSpriteAndHidesABackgroundWithoutOne)
{
    Engine::SceneObject* box = EngineTest::ImageBox("Tab", canvas->rectTransform(), {540, 960}, {200, 80});
    auto* tab = box->AddComponent<Platform::UI::SimpleSelectTab>();
    Engine::SceneObject* text = Engine::SceneObject::CreateUI("Text", box->rectTransform());
    tab->_text = Engine::WeakOf(text->AddComponent<Engine::Label>());
    tab->_background = Engine::WeakOf(box->GetComponent<Engine::Image>());
    tab->_selectTextColor = Sys::Color{1.0f, 0.0f, 0.0f, 1.0f};
    tab->_deselectTextColor = Sys::Color{0.5f, 0.5f, 0.5f, 1.0f};
    // Only the selected sprite is given, so deselecting finds no background to show.
    tab->_selectBackgroundSprite = std::make_shared<Engine::Sprite>("on", Sys::Vector2{8.0f, 8.0f});

    tab->Select(true);
    EXPECT_EQ(tab->_text.lock()->color().r, 1.0f);
    EXPECT_EQ(box->GetComponent<Engine::Image>()->sprite(), tab->_selectBackgroundSprite);
    EXPECT_TRUE(box->activeSelf());
    tab->Select(false);
    EXPECT_EQ(tab->_text.lock()->color().r, 0.5f);
    // The background is the image on the tab's own box, so hiding it deactivates the whole tab,
    // text included.
    EXPECT_FALSE(box->activeSelf());
}

TEST_F(ButtonsTest, ABlinkShinesThenFlashesAtIntervalsAndResumesWhenEnabledAgain)
{
    Engine::SceneObject* box = EngineTest::ImageBox("Offer", canvas->rectTransform(), {540, 960}, {200, 80});
    // Kept inactive until every field is set, because the blink starts as soon as the box is
    // activated.
    box->SetActive(false);
    auto* shine = box->AddComponent<Engine::ShineEffect>();
    Engine::SceneObject* flash = Engine::SceneObject::CreateUI("Flash", box->rectTransform());
    auto* foreground = flash->AddComponent<Engine::CanvasGroup>();
    auto* blink = box->AddComponent<Platform::UI::ButtonBlinkAnimation>();
    blink->_playOnStart = true;
    blink->_shiny = Engine::WeakOf(shine);
    blink->_foreground = Engine::WeakOf(foreground);
    blink->_interval = 2.0f;

    box->SetActive(true);
    EXPECT_TRUE(blink->IsBlinking());
    EXPECT_TRUE(shine->isPlaying());
    EXPECT_EQ(foreground->alpha(), 0.0f);
    Frames(4); // the flash waits 0.4 s
    EXPECT_EQ(foreground->alpha(), 0.0f);
    // Now 0.8 s in: the shine is over and the flash has reached full alpha.
    Frames(4);
    EXPECT_FALSE(shine->isPlaying());
    EXPECT_EQ(foreground->alpha(), 1.0f);
    // 4 + 4 + 12 frames make 2.0 s, the interval, so the cycle starts over with the flash back at
    // 0.
    Frames(12); // the next blink
    EXPECT_TRUE(shine->isPlaying());
    EXPECT_EQ(foreground->alpha(), 0.0f);

    box->SetActive(false);
    EXPECT_FALSE(blink->IsBlinking());
    EXPECT_FALSE(shine->isPlaying());
    box->SetActive(true);
    EXPECT_TRUE(blink->IsBlinking());
    EXPECT_TRUE(shine->isPlaying());
    blink->Play(); // already running: no second loop
    // 0.9 s after the second activation the flash is up again, as in the first cycle.
    Frames(9);
    EXPECT_EQ(foreground->alpha(), 1.0f);
}

} // namespace
