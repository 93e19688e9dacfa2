/*
 * Turns a label's text into line counts, sizes and sideways line shifts. VisibleText removes the
 * markup, Glyphs cuts the result into code points, and CountLines or preferredSize adds up a fixed
 * advance per glyph. lineCount chooses the width for CountLines, and LineShift builds on that
 * count. None of these results is cached, so each query walks the whole text again. The setters
 * here store their value first and then mark the rect for a rebuild, except for the two font size
 * bounds, which the layout doesn't read.
 */
#include "Engine/UI/Widgets/Label.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Engine/Scene/RectTransform.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

namespace {

// U+FFFC in UTF-8: three bytes but one code point, so Glyphs makes it a single glyph and a sprite
// tag gets one advance.
constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";

// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuationByte(unsigned char c) noexcept { return (c & 0xC0) == 0x80; }

// Splits the visible text into glyphs: one per code point, "\n" and " " kept as themselves.
std::vector<std::string_view> Glyphs(std::string_view visible)
{
    // The views point into the caller's buffer, so the string passed in must outlive the returned
    // vector.
    std::vector<std::string_view> glyphs;
    for (std::size_t i = 0; i < visible.size();) {
        // Takes at least one byte each time, so malformed UTF-8 that starts with a continuation
        // byte still moves the loop forward.
        std::size_t j = i + 1;
        while (j < visible.size() && IsContinuationByte(static_cast<unsigned char>(visible[j])))
            ++j;
        glyphs.push_back(visible.substr(i, j - i));
        i = j;
    }
    return glyphs;
}

} // namespace

Label::Label() noexcept = default;
Label::~Label() = default;

namespace {
void Relayout(Label& label)
{
    if (RectTransform* rect = label.rectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

float CheckedFontSize(float size, const char* name)
{
    // Written as a negated comparison so that NaN, for which each ordering test is false, is
    // rejected too. The throw comes before the caller's assignment, leaving the old size in place.
    if (!(size > 0.0f) || !std::isfinite(size))
        throw Sys::ArgumentOutOfRangeException(name, "The font size must be positive.");
    return size;
}
} // namespace

void Label::SetText(std::string text)
{
    if (text == _text)
        return;
    _text = std::move(text);
    Relayout(*this);
}

void Label::SetFontSize(float size)
{
    _fontSize = CheckedFontSize(size, "size");
    Relayout(*this);
}

// No relayout: line counts and preferred size depend on the font size alone, not on its bounds.
void Label::SetFontSizeMin(float size) { _fontSizeMin = CheckedFontSize(size, "size"); }

void Label::SetFontSizeMax(float size) { _fontSizeMax = CheckedFontSize(size, "size"); }

void Label::SetMargins(const TextMargins& margins)
{
    _margins = margins;
    Relayout(*this);
}

void Label::SetWordWrapping(bool wrap)
{
    _wrap = wrap;
    Relayout(*this);
}

void Label::SetLineSpacing(float spacing)
{
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
        throw Sys::ArgumentOutOfRangeException("spacing", "The line spacing must be positive.");
    _lineSpacing = spacing;
    Relayout(*this);
}

void Label::SetRichText(bool value)
{
    _richText = value;
    Relayout(*this);
}

// Any non-empty run between '<' and the next '>' counts as a tag, whatever its name, as long as no
// other '<' comes between. "1 < 2 <b>x" becomes "1 < 2 x", and "<>" stays as text.
std::string Label::VisibleText() const
{
    if (!_richText)
        return _text;
    std::string visible;
    for (std::size_t i = 0; i < _text.size(); ++i) {
        if (_text[i] == '<') {
            const std::size_t close = _text.find('>', i + 1);
            const std::size_t nextOpen = _text.find('<', i + 1);
            // A '<' with no '>' before the next '<' is plain text.
            if (close != std::string::npos && (nextOpen == std::string::npos || close < nextOpen) && close > i + 1) {
                const std::string_view tag = std::string_view(_text).substr(i + 1, close - i - 1);
                if (tag.starts_with("sprite"))
                    visible += kObjectReplacement;
                // Lands on the '>', which the loop's own increment then steps over.
                i = close;
                continue;
            }
        }
        visible += _text[i];
    }
    return visible;
}

// Counts lines greedily, word by word; a width of 0 or less turns wrapping off. With font size 36
// the advance is 18, so "aa bb" at width 60 needs 36 + 18 + 36 = 90 and takes two lines. Empty
// text still counts as one line.
int Label::CountLines(float width) const
{
    const std::string visible = VisibleText();
    const float advance = _fontSize * 0.5f;
    const auto glyphs = Glyphs(visible);
    int lines = 1;
    // The current line's width up to its last word's end; the space before the next word is
    // counted when that word comes.
    float lineWidth = 0.0f;
    // Width of the word being read. It stays 0 through a run of spaces, so the run adds one
    // advance at most, and spaces at a line's start or end add nothing.
    float wordWidth = 0.0f;
    bool lineHasWord = false;
    auto breakLine = [&] {
        ++lines;
        lineWidth = 0.0f;
        lineHasWord = false;
    };
    // Runs one step past the last glyph, with a made-up line break that flushes the final word;
    // the end check further down keeps it from adding a line.
    for (std::size_t i = 0; i <= glyphs.size(); ++i) {
        const bool end = i == glyphs.size();
        const std::string_view g = end ? std::string_view("\n") : glyphs[i];
        if (g == " " || g == "\n") {
            if (wordWidth > 0.0f) {
                const float needed = (lineHasWord ? lineWidth + advance : 0.0f) + wordWidth;
                if (width > 0.0f && lineHasWord && needed > width) {
                    breakLine();
                    lineWidth = wordWidth;
                } else {
                    lineWidth = needed;
                }
                lineHasWord = true;
                // A word wider than a line breaks where it must.
                if (width > 0.0f && lineWidth > width) {
                    // Extra lines are the rounded-up quotient less one. A word 180 wide at width
                    // 60 gives 3 - 1 = 2 more lines and leaves 60 on the last. The small
                    // subtraction stops rounding error in an exact fit from adding a line.
                    const int extra = static_cast<int>(std::ceil(lineWidth / width - 1e-4f)) - 1;
                    lines += extra;
                    lineWidth -= static_cast<float>(extra) * width;
                }
            }
            wordWidth = 0.0f;
            if (g == "\n" && !end)
                breakLine();
            continue;
        }
        wordWidth += advance;
    }
    return lines;
}

float Label::SlantShift(float slant, float step, int line, int lines, TextAlignment alignment)
{
    if (slant == 0.0f || lines < 2)
        return 0.0f;
    const int last = lines - 1;
    // Relies on the enum listing its values in rows of three: 0 to 2 are top, 3 to 5 middle, 6 to
    // 8 bottom. Reordering TextAlignment would break this.
    const int vertical = static_cast<int>(alignment) / 3;
    const int anchor = vertical == 2 ? last : vertical == 1 ? last / 2 : 0;
    return slant * step * static_cast<float>(line - anchor);
}

float Label::LineShift(int line) const
{
    // Lays the text out again for its line count on each call; a caller going through many lines
    // can take lineCount once and use SlantShift.
    return SlantShift(_lineSlant, _fontSize * _lineSpacing, line, lineCount(), _alignment);
}

int Label::lineCount() const
{
    const RectTransform* rect = rectTransform();
    if (!_wrap || !rect)
        return CountLines(0.0f);
    const float width = rect->rect().width - _margins.left - _margins.right;
    // Margins may eat up the whole rect. The floor of one advance keeps the width positive, since
    // CountLines would read 0 or less as no wrapping.
    return CountLines(std::max(width, _fontSize * 0.5f));
}

Sys::Vector2 Label::preferredSize() const
{
    const std::string visible = VisibleText();
    const float advance = _fontSize * 0.5f;
    float widest = 0.0f;
    float current = 0.0f;
    int lines = 1;
    for (std::string_view g : Glyphs(visible)) {
        if (g == "\n") {
            ++lines;
            current = 0.0f;
            continue;
        }
        // Spaces count in full here, trailing ones included, unlike in CountLines.
        current += advance;
        widest = std::max(widest, current);
    }
    return {widest + _margins.left + _margins.right,
            static_cast<float>(lines) * _fontSize * _lineSpacing + _margins.top + _margins.bottom};
}

void Label::OnCloneFrom(const Component& source, CloneContext& context)
{
    Graphic::OnCloneFrom(source, context);
    const auto& other = static_cast<const Label&>(source);
    // Writes the fields directly, so cloning runs no checks and marks no rebuild. A new field has
    // to be added to this list by hand.
    _text = other._text;
    _lineSlant = other._lineSlant;
    _fontSize = other._fontSize;
    _fontSizeMin = other._fontSizeMin;
    _fontSizeMax = other._fontSizeMax;
    _style = other._style;
    _margins = other._margins;
    _wrap = other._wrap;
    _lineSpacing = other._lineSpacing;
    _richText = other._richText;
    _alignment = other._alignment;
}

SYS_DEFINE_TYPE_OF(FontStyles, "Engine.FontStyles")
{
    using F = FontStyles;
    // Registered as flags because the values are separate bits that can be combined.
    t.Module("Engine").Flags();
    t.Member("Normal", F::Normal).Member("Bold", F::Bold).Member("Italic", F::Italic);
    t.Member("Underline", F::Underline).Member("LowerCase", F::LowerCase).Member("UpperCase", F::UpperCase);
    t.Member("SmallCaps", F::SmallCaps).Member("Strikethrough", F::Strikethrough);
}

SYS_DEFINE_TYPE_OF(TextAlignment, "Engine.TextAlignment")
{
    using A = TextAlignment;
    t.Module("Engine");
    t.Member("TopLeft", A::TopLeft).Member("Top", A::Top).Member("TopRight", A::TopRight);
    t.Member("Left", A::Left).Member("Center", A::Center).Member("Right", A::Right);
    t.Member("BottomLeft", A::BottomLeft).Member("Bottom", A::Bottom).Member("BottomRight", A::BottomRight);
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::TextMargins, "Engine.TextMargins")
{
    using M = Engine::TextMargins;
    t.Module("Engine");
    // Plain fields without setters: a label is laid out again when a whole TextMargins passes
    // through SetMargins.
    t.Field("left", &M::left);
    t.Field("top", &M::top);
    t.Field("right", &M::right);
    t.Field("bottom", &M::bottom);
}

SYS_DEFINE_TYPE(Engine::Label, "Engine.Label")
{
    using L = Engine::Label;
    t.Base<Engine::Graphic>().Module("Engine");
    t.Property("text", &L::text).Setter(&L::SetText);
    t.Property("fontSize", &L::fontSize).Setter(&L::SetFontSize);
    t.Property("fontSizeMin", &L::fontSizeMin).Setter(&L::SetFontSizeMin);
    t.Property("fontSizeMax", &L::fontSizeMax).Setter(&L::SetFontSizeMax);
    t.Property("fontStyle", &L::fontStyle).Setter(&L::SetFontStyle);
    t.Property("margins", &L::margins).Setter(&L::SetMargins);
    t.Property("wordWrapping", &L::wordWrapping).Setter(&L::SetWordWrapping);
    t.Property("lineSpacing", &L::lineSpacing).Setter(&L::SetLineSpacing);
    t.Property("richText", &L::richText).Setter(&L::SetRichText);
    t.Property("alignment", &L::alignment).Setter(&L::SetAlignment);
}
