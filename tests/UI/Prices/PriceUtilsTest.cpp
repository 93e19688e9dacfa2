// Amount texts of price tags and reward counts, and colour tags.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Shared/Base/Sys/Math/Color.h"
#include "UI/Prices/PriceUtils.h"

namespace {

TEST(PriceUtilsTest, AmountsAreGroupedAndShortened)
{
    struct Case {
        std::int64_t amount;
        const char* text;
        const UI::PriceUtils::LKeyValue* key;
    };
    const Case cases[] = {
        {0, "0", &UI::PriceUtils::Value},
        {999, "999", &UI::PriceUtils::Value},
        {1000, "1,000", &UI::PriceUtils::Value},
        {1234, "1,234", &UI::PriceUtils::Value},
        {99999, "99,999", &UI::PriceUtils::Value},
        {100000, "100", &UI::PriceUtils::K},
        {1005001, "1,005", &UI::PriceUtils::K},
        {123456789, "123", &UI::PriceUtils::M},
        {99999999999, "99,999", &UI::PriceUtils::M},
        {100000000000, "100", &UI::PriceUtils::B},
        {123456789012345, "123", &UI::PriceUtils::T},
        {-1234, "-1234", &UI::PriceUtils::Value},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const auto price = UI::PriceUtils::PreparePrice(c.amount);
        auto* param = dynamic_cast<Platform::Localization::LParamString*>(price.get());
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->KeySource(), c.key->get());
        EXPECT_NE(price->ToString().find(c.text), std::string::npos) << price->ToString();
    }
}

TEST(PriceUtilsTest, ColourTagsLeaveAlphaOut)
{
    EXPECT_EQ(UI::TextUtils::ToColorText("Sale", Sys::Color(1.0f, 0.0f, 0.0f, 0.5f)), "<color=#FF0000>Sale</color>");
    EXPECT_EQ(UI::TextUtils::ToColorText(UI::PriceUtils::PreparePrice(1000), Sys::Color(0.0f, 0.5f, 1.0f, 1.0f)),
              "<color=#0080FF>" + UI::PriceUtils::PreparePrice(1000)->ToString() + "</color>");
}

} // namespace
