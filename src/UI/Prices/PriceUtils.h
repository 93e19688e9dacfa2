#pragma once
// Amounts on price tags and reward counts: thousands grouped with a comma in every language, and
// large amounts shortened to K, M, B and T. Also the colour tag around a text.

#include <cstdint>
#include <string>

#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/StaticKeys.h"

namespace Sys {
struct Color;
}

namespace UI {

class PriceUtils {
public:
    using LKeyValue = Platform::Localization::LKeyWithPtr<std::string>;
    static inline const LKeyValue Value = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]");
    static inline const LKeyValue K = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]K");
    static inline const LKeyValue M = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]M");
    static inline const LKeyValue B = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]B");
    static inline const LKeyValue T = Platform::Localization::LKeyWith<std::string>::FromPlaceholder("[value]T");

    PriceUtils() = delete;
    static Platform::Localization::LStringPtr PreparePrice(std::int64_t amount);
    // The amount's digits grouped by three with commas; negative amounts as they are.
    static std::string GroupDigits(std::int64_t amount);

    static Platform::Localization::StaticKeyClass StaticKeys();
    // Adds the keys to the key registry (before its naming runs).
    static void RegisterStaticKeys();
};

class TextUtils {
public:
    TextUtils() = delete;
    // "<color=#RRGGBB>text</color>": alpha is not written.
    static std::string ToColorText(const std::string& text, const Sys::Color& color);
    static std::string ToColorText(const Platform::Localization::LStringPtr& text, const Sys::Color& color);
};

} // namespace UI
