// The frame-rate selector: the rates a display offers, the slider's ends and what a move stores.

#include <gtest/gtest.h>

#include "Common/Client/UI/FrameRateDecorator.h"
#include "Common/Client/UI/PanelTest.h"
#include "Common/Client/UI/PlayerOptionsContext.h"
#include "Engine/UI/Widgets/Label.h"
#include "Meta/Client/Options/GlobalOptions.h"
#include "Platform/Utils/Storage/PreferencesStore.h"

namespace {

using Common::Client::UI::FrameRateDecorator;

// Gives the selector the options object in which it stores the chosen rate, along with the stack
// it is opened on.
class OptionsContext final : public UI::BasePanelContext, public Common::Client::UI::IPlayerOptionsContext {
public:
    OptionsContext(Platform::UI::PanelStack* stack, Meta::Client::GlobalOptions* options)
        : _stack(stack), _options(options)
    {
    }
    void OnFade(std::function<bool()>) override {}
    Platform::UI::PanelStack* Stack() const override { return _stack; }
    Meta::Client::GlobalOptions* Options() const override { return _options; }

private:
    Platform::UI::PanelStack* _stack;
    Meta::Client::GlobalOptions* _options;
};

// Display rate and selector state are static, so every opening goes through Open, which sets up
// both for the display under test.
class FrameRateDecoratorTest : public CommonUiTest::Fixture {
protected:
    FrameRateDecoratorTest()
    {
        stack->SetContextRaw(&context);
        view = Engine::SceneObject::CreateTemplate("FrameRate", Engine::TransformKind::Rect);
        auto* panel = view->AddComponent<FrameRateDecorator>();
        auto label = [&](const char* name) {
            return Engine::WeakOf(
                Engine::SceneObject::CreateUI(name, &view->transform())->AddComponent<Engine::Label>());
        };
        panel->FrameRateLow = label("Low");
        panel->FrameRateHigh = label("High");
        Engine::SceneObject* slider = Engine::SceneObject::CreateUI("Slider", &view->transform());
        panel->Slider = Engine::WeakOf(slider->AddComponent<Engine::Slider>());
        panel->Handle = Engine::WeakOf(
            Engine::SceneObject::CreateUI("Handle", &slider->transform())->AddComponent<Engine::Image>());
    }
    // The selector's static state would otherwise carry the rates of this test's display into the
    // next test.
    ~FrameRateDecoratorTest() override { FrameRateDecorator::ResetForTests(); }
    Engine::Ref<FrameRateDecorator> Open(std::uint32_t numerator, std::uint32_t denominator)
    {
        // The reset comes before the panel is created, so that the panel works from the rate set
        // here and not from one kept from an earlier opening.
        FrameRateDecorator::ResetForTests();
        Engine::Screen::SetRefreshRate(numerator, denominator);
        return Create<FrameRateDecorator>(view);
    }

    // The order of these members matters: the options are built from the preferences, and the
    // context takes the address of the options.
    std::shared_ptr<Platform::Utils::Storage::PreferencesStore> prefs =
        std::make_shared<Platform::Utils::Storage::PreferencesStore>(::testing::TempDir() + "frame-rate-never-saved");
    Meta::Client::GlobalOptions options{prefs};
    OptionsContext context{stack.get(), &options};
    std::shared_ptr<Engine::SceneObject> view;
};

TEST_F(FrameRateDecoratorTest, DisplaysOfferMultiplesOfTheirFirstDivisor)
{
    struct Case {
        std::uint32_t numerator, denominator;
        std::vector<std::int32_t> rates;
    };
    // Each list holds the multiples of one step up to the display's rate: 144 has the step 36 and
    // gives 36, 72, 108, 144. 60000/1001 is about 59.94 and is treated as 60. Displays that offer
    // no choice, and a zero denominator, give the single entry -1.
    const Case cases[] = {{60, 1, {30, 60}},      {90, 1, {30, 60, 90}},          {120, 1, {30, 60, 90, 120}},
                          {144, 1, {36, 72, 108, 144}}, {30, 1, {-1}},          {53, 1, {-1}},
                          {61, 1, {-1}},          {60, 0, {-1}},                  {60000, 1001, {30, 60}}};
    for (const Case& c : cases) {
        Engine::Screen::SetRefreshRate(c.numerator, c.denominator);
        // The list is generated anew on each call, so the loop needs no reset between displays.
        EXPECT_EQ(*FrameRateDecorator::GenerateResolutionInfo().Frequencies, c.rates) << c.numerator;
    }
    Engine::Screen::SetRefreshRate(144, 1);
    // The calls below use the kept state, which has to be dropped before they can see the 144 Hz
    // display.
    FrameRateDecorator::ResetForTests();
    using Pair = std::pair<std::int32_t, std::int32_t>;
    // Positions outside the list are clamped to its ends, 0 and 3 here, and the result pairs the
    // position with its rate. The top position yields -1 and not 144, while the default info below
    // names the real rate.
    EXPECT_EQ(FrameRateDecorator::CheckFrameRate(-5), (Pair{0, 36}));
    EXPECT_EQ(FrameRateDecorator::CheckFrameRate(99), (Pair{3, -1}));
    EXPECT_EQ(FrameRateDecorator::RefreshRateInfoDefault(), (Pair{3, 144}));
    EXPECT_EQ(FrameRateDecorator::GetFrequencyText(144, 0), "");
    EXPECT_EQ(FrameRateDecorator::GetFrequencyText(72, 0), "72");
}

TEST_F(FrameRateDecoratorTest, TheSliderStandsAtTheStoredRateAndStoresWhatItIsMovedTo)
{
    Engine::Ref<FrameRateDecorator> panel = Open(60, 1);
    ASSERT_TRUE(panel);
    Engine::Slider* slider = panel->Slider.lock().get();
    EXPECT_EQ(panel->FrameRateLow.lock()->text(), "30");
    EXPECT_EQ(panel->FrameRateHigh.lock()->text(), "60");
    // The slider moves over list positions, not rates: two rates make the positions 0 and 1.
    EXPECT_EQ(slider->maxValue(), 1.0f);
    // Nothing stored yet: the highest position, and opening stores nothing.
    EXPECT_EQ(slider->value(), 1.0f);
    // Placing the slider while the panel opens must not count as a move by the player, or merely
    // looking at the setting would store a value.
    EXPECT_FALSE(prefs->HasKey("FrameRate"));
    // SetValue acts like a move by the player: position 0 stores 30, the first rate. The top
    // position stores -1, which also becomes the application's target frame rate.
    slider->SetValue(0);
    EXPECT_EQ(options.FrameRate(), 30);
    slider->SetValue(1);
    EXPECT_EQ(options.FrameRate(), -1);
    EXPECT_EQ(app.targetFrameRate(), -1);

    // Each stored value opens at its own position.
    for (const auto& [stored, position] : {std::pair{30, 0.0f}, std::pair{-1, 1.0f}, std::pair{45, 1.0f}}) {
        // 30 is the first position and -1 the top one. 45 is not offered at 60 Hz, so it opens at
        // the top as well.
        options.FrameRate(stored);
        Engine::Ref<FrameRateDecorator> again = Open(60, 1);
        EXPECT_EQ(again->Slider.lock()->value(), position) << stored;
    }
}

TEST_F(FrameRateDecoratorTest, ADisplayWithoutChoiceGreysTheSlider)
{
    // Two ways to end up without a choice: 53 Hz yields no list of rates, and a zero denominator
    // gives no usable rate at all.
    for (const auto& [numerator, denominator] : {std::pair{53u, 1u}, std::pair{60u, 0u}}) {
        Engine::Ref<FrameRateDecorator> panel = Open(numerator, denominator);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->FrameRateLow.lock()->text(), "-1");
        // The single entry fills the low label and leaves nothing for the high one.
        EXPECT_EQ(panel->FrameRateHigh.lock()->text(), "");
        EXPECT_FALSE(panel->Slider.lock()->interactable());
        // The range stays 0 to 1 although the list has one entry, so the slider keeps a length
        // even while it cannot be moved.
        EXPECT_EQ(panel->Slider.lock()->maxValue(), 1.0f);
        EXPECT_EQ(panel->Handle.lock()->color(), Sys::Color::grey);
    }
}

} // namespace
