// Roman numerals both ways, clock texts and text styles.

#include <gtest/gtest.h>

#include <string>

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Utils/TextStyles.h"
#include "Platform/UI/Utils/TextUtils.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Platform::Utils::RomanNumbers;
using Platform::Utils::TimeUtils;

TEST(TextUtilsTest, RomanNumeralsBothWays)
{
    // Numerals do not stop at 3999: 4000 is written with four Ms. Numbers below one have no Roman
    // form.
    const std::pair<std::int32_t, const char*> written[] = {
        {1994, "MCMXCIV"}, {4, "IV"}, {9, "IX"}, {0, ""}, {-3, ""}, {4000, "MMMM"}, {3999, "MMMCMXCIX"}};
    for (const auto& [number, text] : written) {
        EXPECT_EQ(RomanNumbers::To(number), text) << number;
        // Zero and negative numbers are left out of the way back, since nothing in their text
        // could restore a value such as -3.
        if (number > 0) {
            EXPECT_EQ(RomanNumbers::From(text), number) << text;
        }
    }
    // Reading is more lenient than writing. Symbols are added up, and a smaller one before a
    // larger is subtracted: IIII gives 4, and IXI gives 9 + 1 = 10, though neither would be
    // written that way.
    const std::pair<const char*, std::int32_t> read[] = {{"IIII", 4}, {"IXI", 10}, {"", 0}, {"XCIX", 99}};
    for (const auto& [text, number] : read)
        EXPECT_EQ(RomanNumbers::From(text), number) << text;
    // Only the capital numerals are known. Lower case, a foreign letter and a space each raise the
    // exception, and its message must contain a quoted part.
    for (const char* bad : {"iv", "XIZ", "X I"}) {
        try {
            RomanNumbers::From(bad);
            // Reached only when the bad text was accepted without an exception.
            ADD_FAILURE() << bad;
        } catch (const Sys::KeyNotFoundException& e) {
            EXPECT_NE(std::string(e.what()).find('\''), std::string::npos) << e.what();
        }
    }
    // 2,200,000 times 1000 is 2,200,000,000, above the 32-bit limit of 2,147,483,647. The sum must
    // throw instead of wrapping to a negative number.
    EXPECT_THROW(RomanNumbers::From(std::string(2200000, 'M')), Sys::OverflowException);
}

TEST(TextUtilsTest, ClockTextsShowHoursOnlyFromOneHourOn)
{
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours do not wrap at a day, so 90000 gives
    // 25, and the largest unsigned value needs seven digits for them.
    const std::pair<std::uint32_t, const char*> cases[] = {{0, "00:00"},       {59, "00:59"},
                                                           {125, "02:05"},     {3600, "01:00:00"},
                                                           {3725, "01:02:05"}, {90000, "25:00:00"},
                                                           {4294967295u, "1193046:28:15"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeUtils::FormatTimeHHMMSS(seconds), text) << seconds;
}

} // namespace

namespace {

class TextStylesTest : public UiFrameworkTest::Fixture {};

TEST_F(TextStylesTest, EnabledViewsTakeTheirStyleFromTheSharedTable)
{
    using Platform::Utils::TextStyleController;
    using Platform::Utils::TextStyleParams;
    auto params = std::make_shared<TextStyleParams>();
    // Each entry holds a name, a font size and a bottom margin. Style 1 therefore gives size 48
    // and turns the margins 1, 2, 3, 4 into 1, 2, 3, 6.
    params->Styles = {{"Body", 30.0f, 2.0f}, {"Title", 48.0f, 6.0f}};
    params->FontSizeMin = 12.0f;
    params->LineSpacing = -20.0f;
    catalog.RegisterBuiltin(TextStyleParams::AssetName, params);

    // A controlled label and one that keeps its own line spacing; margins other than the bottom
    // one stay, and each enabling applies the style again.
    for (const bool controlLine : {true, false}) {
        SCOPED_TRACE(controlLine);
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("Text");
        // The object stays inactive until the controller's fields are set, because enabling is
        // what applies the style. On an active object the default fields would be applied first.
        object->SetActive(false);
        auto* label = object->AddComponent<Engine::Label>();
        label->SetLineSpacing(1.5f);
        label->SetMargins({1, 2, 3, 4});
        auto* controller = object->AddComponent<TextStyleController>();
        controller->_style = 1;
        controller->_controlLine = controlLine;
        object->SetActive(true);
        EXPECT_EQ(label->fontSize(), 48.0f);
        EXPECT_EQ(label->fontSizeMax(), 48.0f);
        EXPECT_EQ(label->fontSizeMin(), 12.0f);
        EXPECT_EQ(label->margins(), (Engine::TextMargins{1, 2, 3, 6}));
        // The table's -20 is a percentage on top of normal spacing: 1 - 20/100 = 0.8. Without line
        // control the label keeps its own 1.5.
        EXPECT_FLOAT_EQ(label->lineSpacing(), controlLine ? 0.8f : 1.5f);
        // A size from outside the table and a new style index are put in place, and only the next
        // enabling brings the label to Body's 30.
        label->SetFontSize(10.0f);
        controller->_style = 0;
        object->SetActive(false);
        object->SetActive(true);
        EXPECT_EQ(label->fontSize(), 30.0f);
    }

    // Without a label nothing happens; a style outside the table is reported when enabled.
    Engine::SceneObject::CreateUI("Bare")->AddComponent<TextStyleController>();
    // The first letter is left out so that the search matches the word with a capital or a small
    // e.
    EXPECT_FALSE(log.Contains("xception"));
    Engine::SceneObject* wrong = Engine::SceneObject::CreateUI("Wrong");
    wrong->SetActive(false);
    wrong->AddComponent<Engine::Label>();
    // The table has two styles, so 2 is the first index outside it.
    wrong->AddComponent<TextStyleController>()->_style = 2;
    wrong->SetActive(true);
    EXPECT_TRUE(log.Contains("_style"));
}

TEST_F(TextStylesTest, AMissingTableIsNamed)
{
    // This test registers no table. Besides the exception, the log has to name the missing asset.
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Text");
    object->AddComponent<Engine::Label>();
    EXPECT_THROW(object->AddComponent<Platform::Utils::TextStyleController>()->UpdateFont(),
                 Sys::InvalidOperationException);
    EXPECT_TRUE(log.Contains("TextStyleParams"));
}

} // namespace
