/*
 * Resolves condition and plural tags in a text against an evaluation context. Conditions run
 * first, so a plural block inside a dropped condition is gone before its expression could be
 * evaluated. Plurals then use StringPatcher twice, over the blocks and over the bracketed lists
 * inside each, with the form index taken from the current language's rule.
 */
#include "Platform/Localization/EvalHelpers.h"

#include "Platform/Localization/LStrings.h"
#include "Platform/Localization/LocaleLanguage.h"
#include "Platform/Localization/PluralRules.h"
#include "Platform/Localization/Regex.h"
#include "Shared/Base/Runtime/Expressions/ParseHost.h"

namespace Platform::Localization {

namespace {

constexpr std::uint32_t kOptions = Regex::IgnoreCase | Regex::Singleline;

// Group 1 is the expression and group 2 the body. Both are lazy, so two blocks in one text stay
// separate matches; a block ends at the first closing tag. The regex is built once, on first use.
const Regex& ConditionCutterExpression()
{
    static const Regex r(R"re(<condition\s*=\s*"(.*?)"\s*>(.*?)</condition>)re", kOptions);
    return r;
}
const Regex& PluralTypeCutterExpression()
{
    static const Regex r(R"re(<plural_type\s*=\s*"(.*?)"\s*>(.*?)</plural_type>)re", kOptions);
    return r;
}
// Matches any bracketed text, including placeholders such as [0]; ResolvePlurals sorts out which
// ones are option lists.
const Regex& PluralOptionCutterExpression()
{
    static const Regex r(R"(\[(.*?)\])", kOptions);
    return r;
}

std::int32_t CurrentRule()
{
    LocaleLanguage* current = LocaleLanguage::Current();
    return current ? current->PluralRule() : 0;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // An empty search text is found at every position, so without this the loop would not end.
    if (what.empty())
        return;
    std::size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        // Skipping the inserted text keeps a replacement that contains the search text from being
        // replaced again.
        at += with.size();
    }
}

} // namespace

std::string LocalizationEvalHelpers::Evaluate(const std::string& text, Platform::Expressions::IContext& evalContext)
{
    return ResolvePlurals(MatchConditions(text, evalContext), evalContext);
}

std::string LocalizationEvalHelpers::MatchConditions(const std::string& text,
                                                     Platform::Expressions::IContext& evalContext)
{
    const auto matches = ConditionCutterExpression().Matches(text);
    if (matches.empty())
        return text;
    std::string result = text;
    for (const RegexMatch& match : matches) {
        const std::string expression(match.Group(text, 1));
        const bool keep = Platform::Expressions::ParseHost::Eval(expression, evalContext).Bool();
        // Replaces by content, since match offsets refer to the original text and no longer fit
        // once result has changed length. Identical blocks all go at the first one; the later
        // matches are still evaluated but find nothing.
        ReplaceAll(result, std::string(match.Group(text, 0)), keep ? std::string(match.Group(text, 2)) : std::string());
    }
    return result;
}

std::string LocalizationEvalHelpers::ResolvePlurals(const std::string& originalText,
                                                    Platform::Expressions::IContext& evalContext)
{
    return StringPatcher(originalText, PluralTypeCutterExpression(), [&](const RegexMatch& block, bool& patched) {
        const auto value = Platform::Expressions::ParseHost::Eval(std::string(block.Group(originalText, 1)), evalContext);
        // A value that is not a number leaves the whole block in the text, tags included.
        if (!value.IsNumeric()) {
            patched = false;
            return std::string();
        }
        const std::int32_t rule = CurrentRule();
        const auto type = LocalizePluralsHelper::GetPluralType(rule, value.Int32());
        const std::int32_t index = LocalizePluralsHelper::GetPluralTypeIndex(rule, type);
        const std::string inner(block.Group(originalText, 2));
        patched = true;
        return StringPatcher(inner, PluralOptionCutterExpression(), [&](const RegexMatch& option, bool& optionPatched) {
            const std::string options(option.Group(inner, 1));
            // Only brackets holding a '|' are choices. With index 1, "[0] [coin|coins]" becomes
            // "[0] coins", the placeholder staying for later formatting.
            optionPatched = options.find('|') != std::string::npos;
            return optionPatched ? SelectPluralOption(options, index) : std::string();
        });
    });
}

std::string LocalizationEvalHelpers::StringPatcher(const std::string& originalString, const Regex& matcher,
                                                   const Patcher& patcher)
{
    const auto matches = matcher.Matches(originalString);
    if (matches.empty())
        return originalString;
    // copied marks the end of the last replaced match. A match the patcher declines does not move
    // it, so its text is carried over by the next append or the final one.
    std::string result;
    std::size_t copied = 0;
    for (const RegexMatch& match : matches) {
        bool patched = false;
        std::string replacement = patcher(match, patched);
        if (!patched)
            continue;
        result.append(originalString, copied, match.Offset() - copied);
        copied = match.End();
        result += replacement;
    }
    result.append(originalString, copied, std::string::npos);
    return result;
}

std::string LocalizationEvalHelpers::SelectPluralOption(const std::string& allOptions, std::int32_t optionIndex)
{
    if (allOptions.empty())
        return allOptions;
    const std::vector<std::string> options = SplitKeepingEmpty(allOptions, '|');
    // For "a|b", index 1 gives "b", while 2 or -1 falls through to "a".
    if (optionIndex >= 0 && static_cast<std::size_t>(optionIndex) < options.size())
        return options[static_cast<std::size_t>(optionIndex)];
    return options[0];
}

// Takes the same two steps as ResolvePlurals, value to plural type and type to index, so both
// agree for the same number and language.
std::int32_t LocalizationEvalHelpers::GetPluralTypeIndex(std::int32_t value)
{
    const std::int32_t rule = CurrentRule();
    return LocalizePluralsHelper::GetPluralTypeIndex(rule, LocalizePluralsHelper::GetPluralType(rule, value));
}

} // namespace Platform::Localization
