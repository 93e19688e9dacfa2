#include "UI/Prices/PriceUtils.h"

#include <cstdio>

namespace UI {

namespace {

struct Scale {
    std::int64_t above;
    std::int64_t divisor;
    const PriceUtils::LKeyValue* key;
};

} // namespace

std::string PriceUtils::GroupDigits(std::int64_t amount)
{
    std::string suffix;
    while (amount > 999) {
        char group[5];
        std::snprintf(group, sizeof group, ",%03d", static_cast<int>(amount % 1000));
        suffix = group + suffix;
        amount /= 1000;
    }
    return std::to_string(amount) + suffix;
}

Platform::Localization::LStringPtr PriceUtils::PreparePrice(std::int64_t amount)
{
    static const Scale scales[] = {
        {99999999999999, 1000000000000, &T},
        {99999999999, 1000000000, &B},
        {99999999, 1000000, &M},
        {99999, 1000, &K},
    };
    const LKeyValue* key = &Value;
    for (const Scale& scale : scales) {
        if (amount > scale.above) {
            key = scale.key;
            amount /= scale.divisor;
            break;
        }
    }
    return (**key)(GroupDigits(amount));
}

Platform::Localization::StaticKeyClass PriceUtils::StaticKeys()
{
    Platform::Localization::StaticKeyClass type{"UI", "", "PriceUtils", std::nullopt, false, {}};
    type.Fields = {{"Value", Value.get()}, {"K", K.get()}, {"M", M.get()}, {"B", B.get()}, {"T", T.get()}};
    return type;
}

void PriceUtils::RegisterStaticKeys()
{
    Platform::Localization::StaticKeyRegistry::Add(&StaticKeys);
}

std::string TextUtils::ToColorText(const std::string& text, const Sys::Color& color)
{
    const auto style = Platform::Localization::LocalizationStyles::Color(color, false);
    return style.selectionStart + text + style.selectionEnd;
}

std::string TextUtils::ToColorText(const Platform::Localization::LStringPtr& text, const Sys::Color& color)
{
    return ToColorText(text ? text->ToString() : std::string(), color);
}

} // namespace UI
