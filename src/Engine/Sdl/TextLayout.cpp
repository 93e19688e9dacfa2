/*
 * Turns a label's text into positioned runs, each with one font and colour, measured in pixels
 * after scaling. Parse cuts the text into styled pieces, using Styler for the rich text tags.
 * LayoutLabel joins neighbouring pieces without a space between them into words and feeds words,
 * spaces and breaks to LineBuilder, which wraps them and places runs from an origin of zero. Once
 * the line widths and total height are known, a last pass shifts the runs for margins, alignment
 * and slant. Fonts come from a FontSet, which opens each size and style once and must outlive the
 * runs that point to its fonts.
 */
#include "Engine/Sdl/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "Engine/Sdl/SdlSession.h"
#include "Engine/UI/Widgets/Label.h"
#include "Shared/Base/Sys/Core/Collation.h"

#ifndef VM_FONT_DIR
#define VM_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace Engine::Sdl {

FontSet::FontSet(std::filesystem::path folder) : _folder(folder.empty() ? std::filesystem::path(VM_FONT_DIR) : folder)
{
    // The font library counts its starts; holding one here keeps every open font valid until
    // this set closes it, whatever else ends first.
    if (TTF_Init() != 0)
        throw BackendError(SdlFailure("could not start the font library"));
}

FontSet::~FontSet()
{
    // Fonts must be closed while the library still runs, so the map is emptied before this set's
    // start is given back.
    _fonts.clear();
    TTF_Quit();
}

TTF_Font* FontSet::Get(bool bold, bool italic, int pixels)
{
    pixels = std::clamp(pixels, 1, 512);
    // The low two bits hold the style and the rest the size, so keys cannot collide: 14 pixels
    // bold is 14 * 4 + 1 = 57, bold italic 59, and 15 pixels plain 60.
    const int key = pixels * 4 + (bold ? 1 : 0) + (italic ? 2 : 0);
    if (const auto it = _fonts.find(key); it != _fonts.end())
        return it->second.get();
    // The order matches the style bits used as the index below: 1 for bold, 2 for italic, 3 for
    // both.
    static constexpr const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                              "DejaVuSans-BoldOblique.ttf"};
    const std::filesystem::path path = _folder / kFiles[(bold ? 1 : 0) + (italic ? 2 : 0)];
    TTF_Font* font = TTF_OpenFont(path.string().c_str(), pixels);
    if (!font)
        throw BackendError(SdlFailure("could not open the font " + path.string()));
    // The map owns the font from here; callers borrow the pointer and must not close it.
    _fonts.emplace(key, font);
    return font;
}

namespace {

// Everything that can change between two pieces of a label. It is copied whole into pieces and
// onto the tag stack, so a later tag cannot alter text already cut.
struct Style {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int caseMode = 0; // 1 upper, -1 lower
    Sys::Color color;
    float size = 0.0f; // canvas units
};

// One piece of text in one style; `kind` says whether it is a word part, spaces or a break.
struct Piece {
    // SpriteBox is the place of a sprite tag: it has no text, but takes up width and joins words
    // as a Word piece does.
    enum Kind { Word, Space, Break, SpriteBox } kind = Word;
    std::string text;
    Style style;
};

// Reads RRGGBB or RRGGBBAA without the '#'. Six digits keep the alpha that color came in with, and
// a failure leaves color untouched.
bool ParseHex(std::string_view hex, Sys::Color& color)
{
    if (hex.size() != 6 && hex.size() != 8)
        return false;
    float channels[4] = {color.r, color.g, color.b, 1.0f};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        char buffer[3] = {hex[i], hex[i + 1], 0};
        char* end = nullptr;
        const long value = std::strtol(buffer, &end, 16);
        if (end != buffer + 2)
            return false;
        // Two digits give one channel: "80" is 128, and 128 / 255 is about 0.50.
        channels[i / 2] = static_cast<float>(value) / 255.0f;
    }
    color = {channels[0], channels[1], channels[2], hex.size() == 8 ? channels[3] : color.a};
    return true;
}

// Takes #hex or one of the names below, in double quotes or bare. Names match exactly, so "Red" is
// not found.
bool ParseColor(std::string_view value, Sys::Color& color)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#')
        return ParseHex(value.substr(1), color);
    struct Named {
        std::string_view name;
        Sys::Color color;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},      {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},  {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Named& n : kNames) {
        if (n.name == value) {
            // A name sets the hue and keeps the current alpha, so a half-transparent label stays
            // so.
            color = {n.color.r, n.color.g, n.color.b, color.a};
            return true;
        }
    }
    return false;
}

// Applies a tag to the style stacks; unknown tags change nothing.
class Styler {
public:
    // The base style stays at the bottom of the stack for good, which lets current() read the top
    // without a check and gives percentage sizes their reference.
    explicit Styler(Style base) { _stack.push_back(base); }
    const Style& current() const { return _stack.back(); }

    // True when the tag is <br>.
    bool Apply(std::string_view tag)
    {
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing)
            tag.remove_prefix(1);
        const std::size_t eq = tag.find('=');
        const std::string_view name = tag.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
        // Handled before the stack is touched: a break changes no style, and </br> does nothing.
        if (name == "br")
            return !closing;
        // Starting from a copy of the current style makes nested tags add up: <b><i> gives bold
        // italic.
        Style next = current();
        if (name == "b")
            next.bold = true;
        else if (name == "i")
            next.italic = true;
        else if (name == "u")
            next.underline = true;
        else if (name == "s")
            next.strikethrough = true;
        else if (name == "uppercase" || name == "allcaps")
            next.caseMode = 1;
        else if (name == "lowercase")
            next.caseMode = -1;
        else if (name == "color" && !closing && !ParseColor(value, next.color))
            return false;
        else if (name == "size" && !closing && !ParseSize(value, next.size))
            return false;
        else if (name != "color" && name != "size")
            return false;
        // Closing returns to the style before the newest open tag. The size check keeps the base
        // when there are more closing tags than open ones.
        if (closing) {
            if (_stack.size() > 1)
                _stack.pop_back();
        } else {
            _stack.push_back(next);
        }
        return false;
    }

private:
    // With a base size of 20 and a current size of 30, "150%" gives 30 (of the base), "+4" gives
    // 34 (on the current) and "12" gives 12. size is written on success alone.
    bool ParseSize(std::string_view value, float& size) const
    {
        const bool percent = !value.empty() && value.back() == '%';
        if (percent)
            value.remove_suffix(1);
        const bool relative = !value.empty() && (value.front() == '+' || value.front() == '-');
        const std::string text(value);
        char* end = nullptr;
        const float number = std::strtof(text.c_str(), &end);
        // The whole value must be a number: "12px" stops at the 'p' and is refused, as are "inf"
        // and "nan".
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(number))
            return false;
        const float base = _stack.front().size;
        const float result = percent ? base * number / 100.0f : relative ? size + number : number;
        if (!(result > 0.0f))
            return false;
        size = result;
        return true;
    }

    std::vector<Style> _stack;
};

// Finds the '>' for the '<' at open, or npos when that '<' is plain text. In "a < b <i>" another
// '<' comes before the '>', so the first one is literal; "<>" is literal too.
std::size_t TagEnd(const std::string& text, std::size_t open)
{
    const std::size_t close = text.find('>', open + 1);
    const std::size_t nextOpen = text.find('<', open + 1);
    if (close != std::string::npos && (nextOpen == std::string::npos || close < nextOpen) && close > open + 1)
        return close;
    return std::string::npos;
}

// Cuts at changes between spaces and other characters: "a  b\nc" becomes Word "a", Space of two,
// Word "b", Break, Word "c". Case is applied to the finished part, so measuring later sees the
// letters that are drawn.
void AddText(std::vector<Piece>& pieces, std::string_view text, const Style& style)
{
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        Piece::Kind kind = c == '\n' ? Piece::Break : c == ' ' ? Piece::Space : Piece::Word;
        std::size_t j = i + 1;
        if (kind == Piece::Break) {
            pieces.push_back({kind, {}, style});
            i = j;
            continue;
        }
        while (j < text.size() && text[j] != '\n' && (text[j] == ' ') == (kind == Piece::Space))
            ++j;
        std::string part(text.substr(i, j - i));
        if (style.caseMode > 0)
            part = Sys::ToUpperInvariant(part);
        else if (style.caseMode < 0)
            part = Sys::ToLowerInvariant(part);
        pieces.push_back({kind, std::move(part), style});
        i = j;
    }
}

std::vector<Piece> Parse(const Label& label)
{
    Style base;
    const FontStyles flags = label.fontStyle();
    const auto has = [flags](FontStyles f) { return (static_cast<unsigned>(flags) & static_cast<unsigned>(f)) != 0; };
    base.bold = has(FontStyles::Bold);
    base.italic = has(FontStyles::Italic);
    base.underline = has(FontStyles::Underline);
    base.strikethrough = has(FontStyles::Strikethrough);
    // Small caps are laid out as full capitals, and upper case wins when both cases are set.
    base.caseMode = has(FontStyles::UpperCase) || has(FontStyles::SmallCaps) ? 1 : has(FontStyles::LowerCase) ? -1 : 0;
    base.color = label.color();
    base.size = label.fontSize();

    std::vector<Piece> pieces;
    const std::string& text = label.text();
    if (!label.richText()) {
        AddText(pieces, text, base);
        return pieces;
    }
    Styler styler(base);
    // plain is where the text not yet added begins. For "Hi <b>you</b>" the tag at 3 adds "Hi " in
    // the base style and moves plain to 6; the closing tag then adds "you" in bold.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        const std::size_t close = TagEnd(text, i);
        // plain stays put, so a '<' that opens no tag is added later with the text around it.
        if (close == std::string::npos)
            continue;
        // The text before the tag has to be added before Apply changes the current style. The tag
        // itself is never added, so an unknown one simply vanishes.
        AddText(pieces, std::string_view(text).substr(plain, i - plain), styler.current());
        const std::string_view tag = std::string_view(text).substr(i + 1, close - i - 1);
        if (tag.starts_with("sprite"))
            pieces.push_back({Piece::SpriteBox, {}, styler.current()});
        else if (styler.Apply(tag))
            pieces.push_back({Piece::Break, {}, styler.current()});
        i = close;
        plain = close + 1;
    }
    AddText(pieces, std::string_view(text).substr(plain), styler.current());
    return pieces;
}

class LineBuilder {
public:
    // Collects runs line by line. limit is the line width in pixels, infinite when nothing wraps;
    // base gives the height of lines without runs.
    LineBuilder(FontSet& fonts, float scale, float limit, float lineSpacing, const Style& base)
        : _fonts(fonts), _scale(scale), _limit(limit), _lineSpacing(lineSpacing), _base(base)
    {
    }

    // Places parts that belong to one word, such as "un" and a bold "do", measured together so
    // that a style change does not allow a wrap between them.
    void Word(const std::vector<const Piece*>& parts)
    {
        float width = 0.0f;
        for (const Piece* p : parts)
            width += Measure(*p);
        // With a limit of 100, _x at 60 and a space of 5, a word of 35 just fits and one of 36
        // wraps, which drops the space. At _x = 0 no break is made, since it would leave an empty
        // line above a word that is too wide anyway.
        if (_x > 0.0f && _x + _pendingSpace + width > _limit)
            Break();
        else
            _x += _pendingSpace;
        _pendingSpace = 0.0f;
        for (const Piece* p : parts) {
            if (p->kind == Piece::Word && _x + Measure(*p) > _limit)
                SplitWord(*p);
            else
                Place(*p, p->text);
        }
    }

    void Space(const Piece& piece)
    {
        // A space is held back until a word follows on the same line, so trailing spaces add
        // nothing to the line's width and spaces at a line's start are dropped.
        if (_x > 0.0f)
            _pendingSpace += Measure(piece);
    }

    void Break()
    {
        FinishLine();
        _x = 0.0f;
        _pendingSpace = 0.0f;
    }

    // Closes the last line, so even an empty text has one line. The result is moved out, so this
    // is called once; the line widths and starts are separate members and stay readable
    // afterwards.
    TextLayoutResult Finish()
    {
        FinishLine();
        _result.lineCount = _lines;
        return std::move(_result);
    }

    const std::vector<float>& lineWidths() const { return _widths; }
    const std::vector<std::size_t>& lineStarts() const { return _starts; }

private:
    TTF_Font* FontOf(const Style& s) const
    {
        // Sizes are rounded to whole pixels after scaling: 15 at a scale of 1.5 is 22.5 and opens
        // at 23.
        return _fonts.Get(s.bold, s.italic, static_cast<int>(std::lround(s.size * _scale)));
    }

    float Measure(const Piece& p) const
    {
        // A sprite is a square with the font size as its side.
        if (p.kind == Piece::SpriteBox)
            return std::round(p.style.size * _scale);
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(FontOf(p.style), p.text.c_str(), &w, &h);
        return static_cast<float>(w);
    }

    // A word longer than a whole line breaks where it must, between code points.
    void SplitWord(const Piece& p)
    {
        // start is the first byte not yet placed, and i to j is the next code point. With a limit
        // of 30 and letters 10 wide, "abcdefgh" becomes "abc", "def" and "gh".
        std::size_t start = 0;
        std::size_t i = 0;
        while (i < p.text.size()) {
            std::size_t j = i + 1;
            // Bytes of the form 10xxxxxx continue a UTF-8 code point, so j skips them and a cut
            // never splits one.
            while (j < p.text.size() && (static_cast<unsigned char>(p.text[j]) & 0xC0) == 0x80)
                ++j;
            Piece probe{Piece::Word, p.text.substr(start, j - start), p.style};
            // Breaking needs something to leave behind: an earlier code point in the probe (start
            // < i) or text already on the line. A single code point wider than the limit is
            // therefore placed on an empty line; otherwise the loop would break forever.
            if (_x + Measure(probe) > _limit && (j - start > (j - i) || _x > 0.0f)) {
                if (i > start)
                    Place(p, p.text.substr(start, i - start));
                Break();
                start = i;
                // i is unchanged, so the same code point is measured again on the new line.
                continue;
            }
            i = j;
        }
        Place(p, p.text.substr(start));
    }

    // Adds a run at the current x and moves x past it. The run's y is left for FinishLine, and the
    // line grows to the tallest style placed on it.
    void Place(const Piece& p, std::string text)
    {
        TextRun run;
        run.sprite = p.kind == Piece::SpriteBox;
        run.font = run.sprite ? nullptr : FontOf(p.style);
        run.color = p.style.color;
        run.underline = p.style.underline;
        run.strikethrough = p.style.strikethrough;
        Piece measured = p;
        measured.text = text;
        run.width = Measure(measured);
        run.height = run.sprite ? run.width : static_cast<float>(TTF_FontHeight(run.font));
        run.text = run.sprite ? std::string() : std::move(text);
        run.x = _x;
        _x += run.width;
        _lineHeight = std::max(_lineHeight, LineSkip(p.style));
        _result.runs.push_back(std::move(run));
    }

    float LineSkip(const Style& s) const { return static_cast<float>(TTF_FontLineSkip(FontOf(s))) * _lineSpacing; }

    void FinishLine()
    {
        // No run was placed, as between the breaks of "a\n\nb", so the line gets the height of the
        // base font.
        if (_lineHeight == 0.0f)
            _lineHeight = LineSkip(_base);
        for (std::size_t i = _lineStart; i < _result.runs.size(); ++i)
            _result.runs[i].y = _y;
        // For an empty line the start equals that of the next line, so its range of runs is empty.
        _starts.push_back(_lineStart);
        _widths.push_back(_x);
        _lineStart = _result.runs.size();
        _y += _lineHeight;
        _lineHeight = 0.0f;
        ++_lines;
        _result.bounds.height = _y;
    }

    FontSet& _fonts;
    float _scale;
    float _limit;
    float _lineSpacing;
    Style _base;
    TextLayoutResult _result;
    float _x = 0.0f;
    float _y = 0.0f;
    float _pendingSpace = 0.0f;
    float _lineHeight = 0.0f;
    std::size_t _lineStart = 0;
    int _lines = 0;
    std::vector<float> _widths;
    std::vector<std::size_t> _starts;
};

} // namespace

TextLayoutResult LayoutLabel(const Label& label, float width, float height, float scale, FontSet& fonts)
{
    const TextMargins& m = label.margins();
    const float innerWidth = std::max(0.0f, (width - m.left - m.right) * scale);
    const float innerHeight = std::max(0.0f, (height - m.top - m.bottom) * scale);
    // At least one pixel remains when the margins use up the width, and SplitWord then puts one
    // code point on a line.
    const float limit = label.wordWrapping() && width > 0.0f ? std::max(innerWidth, 1.0f) : INFINITY;

    const std::vector<Piece> pieces = Parse(label);
    Style base;
    base.size = label.fontSize();
    base.bold = (static_cast<unsigned>(label.fontStyle()) & static_cast<unsigned>(FontStyles::Bold)) != 0;
    LineBuilder lines(fonts, scale, limit, label.lineSpacing(), base);
    // The pointers refer into pieces, which is not changed after Parse.
    std::vector<const Piece*> word;
    const auto flushWord = [&] {
        if (!word.empty())
            lines.Word(word);
        word.clear();
    };
    for (const Piece& p : pieces) {
        if (p.kind == Piece::Word || p.kind == Piece::SpriteBox) {
            word.push_back(&p);
            continue;
        }
        flushWord();
        if (p.kind == Piece::Space)
            lines.Space(p);
        else
            lines.Break();
    }
    // The last word has no space or break after it to flush it.
    flushWord();
    TextLayoutResult result = lines.Finish();
    const std::vector<float>& allWidths = lines.lineWidths();
    const std::vector<std::size_t>& allStarts = lines.lineStarts();

    // Alignment: 0 start, 1 middle, 2 end on each axis.
    const int a = static_cast<int>(label.alignment());
    // The values run row by row, three to a row: 5 is 5 % 3 = 2, the end across, and 5 / 3 = 1,
    // the middle down.
    const int horizontal = a % 3;
    const int vertical = a / 3;
    // With 100 pixels inside and text 40 high, the rows move down by 0, 30 and 60. Text taller
    // than the box gives a negative shift, so middle alignment overflows equally above and below.
    // Rounding keeps whole-pixel offsets.
    const float dy = std::round(m.top * scale + (innerHeight - result.bounds.height) * 0.5f * static_cast<float>(vertical));
    float widest = 0.0f;
    float left = INFINITY;
    // Lines can differ in height, so the slant uses the average step: 100 pixels over 4 lines is
    // 25.
    const float lineStep = allStarts.empty() ? 0.0f : result.bounds.height / static_cast<float>(allStarts.size());
    for (std::size_t line = 0; line < allStarts.size(); ++line) {
        const float lineWidth = allWidths[line];
        const float room = std::isfinite(limit) ? innerWidth : lineWidth;
        const float dx = std::round(m.left * scale + (room - lineWidth) * 0.5f * static_cast<float>(horizontal));
        // A line's runs end where the next line's begin; the last line takes the rest.
        const std::size_t end = line + 1 < allStarts.size() ? allStarts[line + 1] : result.runs.size();
        const float slant = Label::SlantShift(label.lineSlant(), lineStep, static_cast<int>(line),
                                              static_cast<int>(allStarts.size()), label.alignment());
        for (std::size_t i = allStarts[line]; i < end; ++i) {
            result.runs[i].x += dx + slant;
            result.runs[i].y += dy;
        }
        widest = std::max(widest, lineWidth);
        left = std::min(left, dx);
    }
    result.bounds = {std::isfinite(left) ? left : 0.0f, dy, widest, result.bounds.height};
    return result;
}

} // namespace Engine::Sdl
