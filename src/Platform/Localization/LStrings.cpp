/*
 * Turns parameters and numbers into display text and manages who is told when a text changes. A
 * decorated string wraps another value: it reads that value each time it is shown and passes
 * subscriptions through to it. A changeable value keeps its own listener list, starts following
 * its sources with the first listener and stops with the last, so each Subscribe needs its
 * matching Unsubscribe.
 */
#include "Platform/Localization/LStrings.h"

#include <algorithm>

#include "Platform/Localization/LocaleLanguage.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Platform::Localization {

const TextSelectionStyle TextSelectionStyle::Bold{"<b>", "</b>"};
const TextSelectionStyle TextSelectionStyle::None{};

std::string ParamText(const LocaleParam& value)
{
    // One overload for each alternative, so no number type is converted to another. Whole numbers
    // stay ungrouped here: 1234 gives "1234", while an Lint holding it gives "1 234".
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(std::uint32_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return Sys::ToString(v); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const LStringPtr& v) const { return v ? v->ToString() : std::string(); }
    };
    return std::visit(Visitor{}, value);
}

// ---- LString conversions ----

LStringPtr LString::FromString(std::string s) { return std::make_shared<Lprimitive>(std::move(s)); }

LStringPtr LString::FromInt(std::int32_t n)
{
    // Every zero is the same shared object, so its public value must not be written to.
    if (n == 0)
        return Lint::Zero();
    return std::make_shared<Lint>(n);
}

LStringPtr LString::FromUInt(std::uint32_t n) { return FromInt(static_cast<std::int32_t>(n)); }

LStringPtr LString::Append(const LStringPtr& str, char32_t c) { return LStringDecorated::Append(str, c); }

LStringPtr LString::Prepend(char32_t c, const LStringPtr& str) { return LStringDecorated::Prepend(str, c); }

// ---- Lint ----

const std::shared_ptr<Lint>& Lint::Zero()
{
    static const std::shared_ptr<Lint> zero = std::make_shared<Lint>(0);
    return zero;
}

std::string Lint::FormatInt(std::int32_t value)
{
    // Through 64 bits so that the lowest value has a magnitude.
    const std::int64_t wide = value;
    std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A space goes before a digit when the digits left, itself included, are a multiple of
        // three. 1234567 has n = 7, so spaces fall at i = 1 and i = 4. The i > 0 test keeps 123456
        // from starting with one.
        if (i > 0 && (n - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    // The sign is added after grouping; counted as a digit, it would turn -150 into "- 150".
    return wide < 0 ? "-" + out : out;
}

// ---- LStringDecorated ----

LStringPtr LStringDecorated::Append(const LStringPtr& str, char32_t c)
{
    // Builds a new object around the inner source, because the given one may be shared and must
    // keep its text. Appending "!" to a suffix ")" gives ")!".
    if (auto decorated = std::dynamic_pointer_cast<LStringDecorated>(str))
        return std::make_shared<LStringDecorated>(decorated->_prefix, decorated->_source,
                                                  decorated->_suffix + Sys::ToUtf8(c));
    return std::make_shared<LStringDecorated>(std::string(), str, Sys::ToUtf8(c));
}

LStringPtr LStringDecorated::Prepend(const LStringPtr& str, char32_t c)
{
    if (auto decorated = std::dynamic_pointer_cast<LStringDecorated>(str))
        return std::make_shared<LStringDecorated>(Sys::ToUtf8(c) + decorated->_prefix, decorated->_source,
                                                  decorated->_suffix);
    return std::make_shared<LStringDecorated>(Sys::ToUtf8(c), str, std::string());
}

std::string LStringDecorated::ToString()
{
    std::string text = _source ? _source->ToString() : std::string();
    return _prefix + text + _suffix;
}

void LStringDecorated::Subscribe(ILStringListener* listener)
{
    // The listener is registered with the source itself, so the decorated string holds no list of
    // its own.
    if (_source)
        _source->Subscribe(listener);
}

void LStringDecorated::Unsubscribe(ILStringListener* listener)
{
    if (_source)
        _source->Unsubscribe(listener);
}

// ---- LMutString ----

void LMutString::Subscribe(ILStringListener* listener)
{
    // Runs before the listener is stored, so IsSubscribed is still false inside SubscribeInternal.
    if (_listeners.empty())
        SubscribeInternal();
    _listeners.push_back(listener);
}

void LMutString::Unsubscribe(ILStringListener* listener)
{
    if (_listeners.empty())
        return;
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    // An unknown listener must not reach the check below, which is meant for a real removal.
    if (it == _listeners.end())
        return;
    // Removes one entry only: a listener added twice needs two calls.
    _listeners.erase(it);
    if (_listeners.empty())
        UnsubscribeInternal();
}

void LMutString::DispatchChanges()
{
    // A copy: a listener may re-read and re-subscribe while it is told.
    const std::vector<ILStringListener*> listeners = _listeners;
    for (ILStringListener* listener : listeners)
        listener->ChangeHandler();
}

} // namespace Platform::Localization

namespace Platform::Localization {

std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        // For "a||b" the separators are found at 1 and 2, giving "a", "" and "b". Text without a
        // separator comes back as one piece, so the result has at least one element.
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace Platform::Localization
