#pragma once
// Condition and plural markup in texts that depend on game values:
//   <condition="expr">text</condition>      kept when expr is true, dropped otherwise;
//   <plural_type="expr">..[a|b]..</plural_type>  each option list collapses to the form of the
//   number in the current language (plural rule table).
// Tags match in any letter case and across line breaks. Errors of the evaluator reach the caller.

#include <cstdint>
#include <functional>
#include <string>

namespace Platform::Expressions {
class IContext;
}

namespace Platform::Localization {

class Regex;
struct RegexMatch;

class LocalizationEvalHelpers {
public:
    // The replacement of one match; `patched` false leaves the match as it was.
    using Patcher = std::function<std::string(const RegexMatch& match, bool& patched)>;

    // Conditions first, then plurals.
    static std::string Evaluate(const std::string& text, Platform::Expressions::IContext& evalContext);
    static std::string MatchConditions(const std::string& text, Platform::Expressions::IContext& evalContext);
    static std::string ResolvePlurals(const std::string& originalText, Platform::Expressions::IContext& evalContext);
    static std::string StringPatcher(const std::string& originalString, const Regex& matcher, const Patcher& patcher);
    // The options between '|'; an index past the last gives the first.
    static std::string SelectPluralOption(const std::string& allOptions, std::int32_t optionIndex);
    // The form index of the value in the current language (rule 0 when none is current).
    static std::int32_t GetPluralTypeIndex(std::int32_t value);
};

} // namespace Platform::Localization
