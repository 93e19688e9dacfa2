#pragma once
// The plural categories of counts: the language table (name -> code and rule family) and the
// category of a count under each of the 17 rule families. Built once, read-only afterwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Localization {

enum class EPluralType : std::int32_t { Zero = 0, One = 1, Two = 2, Few = 3, Many = 4, Plural = 5 };

struct LanguageCodeDef {
    std::string Code;
    // Nobody reads these two; they are kept with the rows so the table stays whole.
    std::string GoogleCode;
    bool HasJoinedWords = false;
    std::int32_t PluralRule = 1;
};

class LocalizePluralsHelper {
public:
    struct Row {
        std::string_view Name;
        LanguageCodeDef Def;
    };

    // In table order, which is also the order lookups scan.
    static const std::vector<Row>& LanguagesDef();
    // The category order of each rule family, as a text lists its forms.
    static const std::vector<EPluralType>& RulesPluralTypes(std::int32_t rule);

    // Cut to two characters, lower-cased (ASCII only, so no device culture changes the match),
    // first row with that code; 0 when none matches; clamped to 0..16.
    static std::int32_t GetPluralRule(std::string_view langCode);
    static EPluralType GetPluralType(std::int32_t rule, std::int32_t value);
    // The position of the category in the rule's list; 0 when the list lacks it.
    static std::int32_t GetPluralTypeIndex(std::int32_t rule, EPluralType type);
    static bool InRange(std::int32_t amount, std::int32_t min, std::int32_t max) noexcept
    {
        return min <= amount && amount <= max;
    }
};

// ASCII-only lower-casing: language names and codes are matched the same way on every device.
std::string AsciiLower(std::string_view text);

} // namespace Platform::Localization
