/*
 * Fills localized templates that contain "[arg]" slots, "[arg|form|form]" choices and "*"
 * selection marks. LKeyWithParameters fetches the template for its key, and its builder parses it
 * once into pieces and keeps them until the language version or the key changes. LParamString
 * holds the argument values: its ToString passes itself to the source key, and the build asks back
 * through GetValue for each slot.
 */
#include "Platform/Localization/LParamString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Platform/Localization/LocaleLanguage.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Platform::Localization {

namespace {

// A piece is the text before a marker plus that marker. "Pay *now* [0|coin|coins]" gives "Pay "
// with SelectionStart, "now" with SelectionEnd, and " " with argument "0" and two forms.
std::vector<Piece> Parse(const std::string& text)
{
    std::vector<Piece> pieces;
    // Opening and closing marks look the same, so they alternate. Each form is parsed by its own
    // call and starts unselected.
    bool selected = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = text.find_first_of("[*", pos);
        if (at == std::string::npos) {
            Piece last;
            last.literal = text.substr(pos);
            pieces.push_back(std::move(last));
            break;
        }
        Piece piece;
        piece.literal = text.substr(pos, at - pos);
        if (text[at] == '*') {
            piece.markupTag = selected ? MarkupTag::SelectionEnd : MarkupTag::SelectionStart;
            selected = !selected;
            pos = at + 1;
        } else {
            // The first ']' closes the slot, so a form can hold selection marks but no slot of its
            // own.
            const std::size_t close = text.find(']', at + 1);
            // A '[' without ']' ends the template: the rest is shown as written.
            if (close == std::string::npos) {
                piece.literal = text.substr(pos);
                pieces.push_back(std::move(piece));
                break;
            }
            const std::string inner = text.substr(at + 1, close - at - 1);
            const std::vector<std::string> parts = SplitKeepingEmpty(inner, '|');
            piece.hasArg = true;
            // Relies on the split giving at least one part even for "[]", whose argument is then
            // empty.
            piece.arg = parts[0];
            for (std::size_t i = 1; i < parts.size(); ++i)
                piece.subpieces.push_back({Parse(parts[i])});
            pos = close + 1;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void BuildPieces(std::string& out, const std::vector<Piece>& pieces, const ILocaleParamProvider& data,
                 const TextSelectionStyle& style)
{
    for (const Piece& piece : pieces) {
        out += piece.literal;
        if (piece.markupTag == MarkupTag::SelectionEnd)
            out += style.selectionEnd;
        else if (piece.markupTag == MarkupTag::SelectionStart)
            out += style.selectionStart;
        if (!piece.hasArg)
            continue;
        const LocaleParam value = data.GetValue(piece.arg);
        if (!piece.subpieces.empty()) {
            // A single form is used for any value. With more, only an std::int32_t picks one;
            // other values take the first. The form replaces the number, so a template showing
            // both writes "[0] [0|coin|coins]".
            std::size_t form = 0;
            if (piece.subpieces.size() >= 2)
                if (const auto* count = std::get_if<std::int32_t>(&value)) {
                    const std::int32_t index = LocaleLanguage::GetCountableForm(
                        *count, static_cast<std::int32_t>(piece.subpieces.size()));
                    // A rule that answers outside the forms takes the first one rather than fail.
                    form = index >= 0 && static_cast<std::size_t>(index) < piece.subpieces.size()
                               ? static_cast<std::size_t>(index)
                               : 0;
                }
            BuildPieces(out, piece.subpieces[form].items, data, style);
        } else {
            out += ParamText(value);
        }
    }
}

} // namespace

// A builder without a template always counts as out of date, so one that had no text is tried
// again at the next request.
bool LParamStringBuilder::TemplateOutOfDate() const
{
    return !_parsed || _lastLangVersion != LocaleLanguage::LangVersion();
}

// Null and empty text differ: null makes Build return the provider's own text, while an empty
// template builds to an empty string.
void LParamStringBuilder::ParseTemplate(const std::string* templateText)
{
    _lastLangVersion = LocaleLanguage::LangVersion();
    _parsed = templateText != nullptr;
    _pieces = templateText ? Parse(*templateText) : std::vector<Piece>();
}

std::vector<Piece> LParamStringBuilder::FindPieces(const std::string& templateText) { return Parse(templateText); }

std::string LParamStringBuilder::Build(const ILocaleParamProvider& data, const TextSelectionStyle& style) const
{
    if (!_parsed)
        return data.OwnText();
    // Built into a fresh string: builds may run anywhere, and a reused buffer would be shared.
    std::string out;
    BuildPieces(out, _pieces, data, style);
    return out;
}

std::string LParamStringBuilder::Build(const std::string& templateText, const ILocaleParamProvider& data,
                                       const TextSelectionStyle& style)
{
    // Parses on each call and keeps nothing; suited to a template used once.
    LParamStringBuilder builder;
    builder.ParseTemplate(&templateText);
    return builder.Build(data, style);
}

// ---- LKeyWithParameters ----

void LKeyWithParameters::key(std::string value)
{
    _key = std::move(value);
    // Without this the pieces of the old key would be shown until the language changes.
    _builder.ParseTemplate(nullptr);
}

void LKeyWithParameters::RegenerateKey()
{
    // Must run before the key is cleared, because the fallback text is looked up by the old key. A
    // placeholder already set is kept.
    if (_placeholder.empty())
        if (auto english = LocalizationRuntimeUtils::LocaleFallback())
            _placeholder = english->SlowLocalize(_key).value_or(std::string());
    key(std::string());
    _generate = true;
}

std::string LKeyWithParameters::GetLocalizedString(const ILocaleParamProvider* data, const TextSelectionStyle& style)
{
    if (_builder.TemplateOutOfDate()) {
        // With neither key nor placeholder there is nothing to look up, and the build shows the
        // provider's own text.
        if (_key.empty() && _placeholder.empty()) {
            _builder.ParseTemplate(nullptr);
        } else {
            const std::string text = LocaleLanguage::GetRawLocalization(_key, _placeholder);
            _builder.ParseTemplate(&text);
        }
    }
    // Checked after the refresh, so a call without data still brings the template up to date.
    if (!data)
        return {};
    return _builder.Build(*data, style);
}

std::string LKeyWithParameters::GetLocalizedString(Platform::Expressions::IContext&)
{
    // Gives the raw template with its slots unfilled; the context is not used.
    return LocaleLanguage::GetRawLocalization(_key, _placeholder);
}

// ---- LParamString ----

LParamString::~LParamString()
{
    // The texts among the arguments were given this object as subscriber and may outlive it.
    if (_following)
        UnsubscribeInternal();
}

std::string LParamString::ToString() { return _source->GetLocalizedString(this, TextSelectionStyle::None); }

std::string LParamString::ToString(const TextSelectionStyle& style) { return _source->GetLocalizedString(this, style); }

// With one value every slot gets it, whatever its name. With more, the name must be a one-digit
// position: of two values, "1" is the second and "2" throws.
LocaleParam LParamString::GetValue(const std::string& name) const
{
    if (_data.size() == 1)
        return _data[0];
    if (name.size() == 1 && name[0] >= '0' && name[0] < static_cast<char>('0' + _data.size()))
        return _data[static_cast<std::size_t>(name[0] - '0')];
    throw std::out_of_range("Index was outside the bounds of the array. (parameter '" + name + "')");
}

// Follows the texts among the arguments, so a change in one of them reaches this string. The
// arguments must stay the same until UnsubscribeInternal, which walks them again to undo this.
void LParamString::SubscribeInternal()
{
    _following = true;
    for (const LocaleParam& value : _data)
        if (const auto* text = std::get_if<LStringPtr>(&value); text && *text)
            (*text)->Subscribe(this);
}

void LParamString::UnsubscribeInternal()
{
    _following = false;
    for (const LocaleParam& value : _data)
        if (const auto* text = std::get_if<LStringPtr>(&value); text && *text)
            (*text)->Unsubscribe(this);
}

// Only red, green and blue are used. The end tags close in reverse order, so the color run stays
// nested inside the bold one.
TextSelectionStyle LocalizationStyles::Color(const Sys::Color& col, bool bold)
{
    auto channel = [](float v) {
        // NaN is replaced first because clamp would let it through to lround. In-range values are
        // rounded: 0.5 gives 127.5, then 128, written "80".
        const float c = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
        return static_cast<unsigned>(std::lround(c * 255.0f));
    };
    // Six digits and the terminating null; the clamp above keeps each channel to two digits.
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", channel(col.r), channel(col.g), channel(col.b));
    TextSelectionStyle style;
    style.selectionStart = std::string(bold ? "<b>" : "") + "<color=#" + hex + ">";
    style.selectionEnd = std::string("</color>") + (bold ? "</b>" : "");
    return style;
}

} // namespace Platform::Localization
