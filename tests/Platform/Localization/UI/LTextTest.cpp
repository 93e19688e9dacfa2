// The text element on the headless engine: binding, re-rendering on language switches and value
// changes, selection styles, culture casing and the refusal of plain strings over a bound value.

#include <gtest/gtest.h>

#include "../LocaleFixture.h"
#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/UI/LText.h"

using namespace Platform::Localization;
using Platform::Localization::UI::LText;

namespace {

// Runs the text element inside a headless app on top of the locale set-up. The clock is declared
// before the app because the app's options are built from it, and members are destroyed in reverse
// order.
class TextFixture : public LocalizationTest::LocaleFixture {
protected:
    Sys::ManualClock clock;
    EngineTest::LogCapture log;
    Engine::App app{EngineTest::Options(clock)};

    // Made inactive so the key is authored before the element wakes, as a template does.
    LText* Make(const std::string& authored, const std::string& key, Engine::FontStyles style = Engine::FontStyles::Normal)
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("Text");
        object->SetActive(false);
        auto* label = object->AddComponent<Engine::Label>();
        label->SetText(authored);
        label->SetFontStyle(style);
        auto* text = object->AddComponent<LText>();
        text->key = key;
        object->SetActive(true);
        // The pointer does not own the element: it lives with its scene object and dangles once
        // that object is destroyed.
        return text;
    }
};

TEST_F(TextFixture, KeyedTextFollowsTheLanguage)
{
    auto english = Add({{"UI.Title", "Title"}});
    auto german = Add({{"UI.Title", "Titel"}}, "German", "de");
    LocaleLanguage::SetLocale(english, false);
    auto* text = Make("Placeholder", "UI.Title");
    EXPECT_EQ(text->TextAsString(), "Title");
    LocaleLanguage::SetLocale(german, false);
    EXPECT_EQ(text->TextAsString(), "Titel");
    // While a key is bound, a plain string is refused: the text stays and the log names the
    // rejected string.
    text->SetString("ignored");
    EXPECT_EQ(text->TextAsString(), "Titel");
    EXPECT_TRUE(log.Contains("Should not set LText text as string -> ignored"));
}

TEST_F(TextFixture, ValuesBindWhenEnabledAndStyleSelections)
{
    LocaleLanguage::SetLocale(Add({}), false);
    // With an empty key nothing is bound yet, which leaves the element free to take a value.
    auto* text = Make("", "");
    auto key = LKeyWith<std::int32_t, std::int32_t>::FromPlaceholder("*[0]*/[1]");
    text->boldStyle = true;
    text->SetEnabled(false);
    auto value = (*key)(3, 7);
    // Binding while disabled stores the value without rendering it; the text appears once the
    // element is enabled again.
    text->Value(value);
    EXPECT_EQ(text->TextAsString(), "") << "a disabled element does not render";
    text->SetEnabled(true);
    EXPECT_EQ(text->TextAsString(), "<b>3</b>/7");
    text->SetEnabled(false);
    // The colour replaces bold rather than adding to it: boldStyle is still true, yet no bold tag
    // appears. The change is made while disabled, and enabling renders with the new setting.
    text->valueColor = Sys::Color(1.0f, 0.0f, 0.0f, 1.0f);
    text->SetEnabled(true);
    EXPECT_EQ(text->TextAsString(), "<color=#FF0000>3</color>/7");
    text->SetEnabled(false);
    // Without rich text on the label, tags would be shown literally, so the selection marks are
    // removed and nothing is put in their place.
    text->sceneObject()->GetComponent<Engine::Label>()->SetRichText(false);
    text->SetEnabled(true);
    EXPECT_EQ(text->TextAsString(), "3/7");
}

TEST_F(TextFixture, CultureCasingUnlessSwitchedOff)
{
    auto turkish = Add({{"K", "istanbul"}}, "Turkish", "tr");
    // Set before the table becomes current, so the first render already uses the Turkish casing
    // rules.
    turkish->cultureName = "tr-TR";
    LocaleLanguage::SetLocale(turkish, false);
    auto* upper = Make("", "K", Engine::FontStyles::UpperCase);
    // The two bytes are the UTF-8 form of the dotted capital I (U+0130), which Turkish uses as the
    // upper case of i. Rules without a culture would give a plain I.
    EXPECT_EQ(upper->TextAsString(), "\xC4\xB0STANBUL");
    auto* plain = Make("", "", Engine::FontStyles::UpperCase);
    // With the flag set, the element passes the text on as given, even though the label's style is
    // still UpperCase.
    plain->DontPrepareCultureInfo = true;
    plain->RawSetText("istanbul");
    EXPECT_EQ(plain->TextAsString(), "istanbul");
}

TEST_F(TextFixture, DestroyedElementLeavesTheListeners)
{
    auto english = Add({{"K", "k"}});
    LocaleLanguage::SetLocale(english, false);
    auto* text = Make("", "K");
    Engine::DestroyImmediate(text->sceneObject());
    // A switch after the element is gone must not reach it.
    LocaleLanguage::UpdateLocale();
    // There is no value to compare. The test passes when the update returns without calling into
    // the destroyed element.
    SUCCEED();
}

TEST(LineSlant, LinesMoveByTheirDistanceFromTheAnchorLine)
{
    using A = Engine::TextAlignment;
    struct Case {
        A alignment;
        int lines;
        // Cases with fewer than four lines leave the remaining slots at zero, and the loop does
        // not read them.
        float shifts[4];
    };
    // slant 0.5, step 10: 5 per line away from the anchor.
    const Case cases[] = {
        {A::TopLeft, 3, {0, 5, 10}},
        {A::Center, 3, {-5, 0, 5}},
        {A::Right, 4, {-5, 0, 5, 10}}, // the middle of 0..3 rounds down to 1
        {A::BottomRight, 3, {-10, -5, 0}},
        {A::Bottom, 1, {0}},
    };
    for (const Case& c : cases)
        for (int line = 0; line < c.lines; ++line)
            EXPECT_EQ(Engine::Label::SlantShift(0.5f, 10.0f, line, c.lines, c.alignment), c.shifts[line])
                << static_cast<int>(c.alignment) << " line " << line;
    // With no slant, even a line two steps from the anchor stays in place.
    EXPECT_EQ(Engine::Label::SlantShift(0.0f, 10.0f, 2, 3, A::TopLeft), 0.0f);
}

TEST_F(TextFixture, ElementSlantsItsLabelWhileEnabled)
{
    LocaleLanguage::SetLocale(Add({{"K", "one\ntwo\nthree"}}), false);
    auto* text = Make("", "K");
    auto* label = text->sceneObject()->GetComponent<Engine::Label>();
    label->SetFontSize(20.0f);
    label->SetAlignment(Engine::TextAlignment::BottomLeft);
    EXPECT_EQ(label->LineShift(0), 0.0f) << "off unless switched on";
    text->EnableLineOffset = true;
    text->LineOffset = 2.0f;
    // Setting the fields does not move the label yet; the element hands the slant over during a
    // step of the app.
    app.Step(std::chrono::milliseconds(16));
    // 2 x 0.1 per line step of 20, counted from the bottom line.
    EXPECT_FLOAT_EQ(label->LineShift(0), -8.0f);
    EXPECT_FLOAT_EQ(label->LineShift(2), 0.0f);
    text->SetEnabled(false);
    EXPECT_EQ(label->lineSlant(), 0.0f) << "a disabled element leaves the label straight";
    text->SetEnabled(true);
    // Enabling restores the slant at once, without another step. The middle line is one step above
    // the anchor, hence -4.
    EXPECT_FLOAT_EQ(label->LineShift(1), -4.0f);
}

} // namespace
