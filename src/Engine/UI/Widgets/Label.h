#pragma once
// A rich-text label. The text is kept verbatim, markup included ("<color=#FFD700>", "<b>",
// "<sprite name=\"coin\">", ...); only the layout looks through it. The layout is deliberately
// simple and deterministic, so tests and layouts see the same figures on every machine: every
// visible character (and every <sprite ...> tag) is `fontSize * 0.5` wide, a line is `fontSize *
// lineSpacing` high, words wrap at spaces when they would pass the width inside the margins (a
// word longer than a line breaks where it must), and "\n" always breaks. Other tags take no room.

#include <cstdint>
#include <string>

#include "Engine/UI/Layout.h"
#include "Engine/UI/Widgets/Graphic.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

enum class FontStyles : std::uint8_t {
    Normal = 0,
    Bold = 1,
    Italic = 2,
    Underline = 4,
    LowerCase = 8,
    UpperCase = 16,
    SmallCaps = 32,
    Strikethrough = 64,
};
SYS_TYPE_OF(FontStyles);
SYS_FLAG_ENUM(FontStyles);

// Where the laid-out lines sit inside the rect (within the margins): vertically top, middle or
// bottom, and each line left, centred or right.
enum class TextAlignment : std::uint8_t {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};
SYS_TYPE_OF(TextAlignment);

// Left, top, right, bottom insets.
struct TextMargins {
    SYS_TYPE(TextMargins)
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    friend bool operator==(const TextMargins&, const TextMargins&) = default;
};

class Label final : public Graphic, public ILayoutElement {
    SYS_OBJECT(Label)

public:
    Label() noexcept;
    ~Label() override;

    const std::string& text() const noexcept { return _text; }
    void SetText(std::string text);
    float fontSize() const noexcept { return _fontSize; }
    void SetFontSize(float size);
    // The range within which a renderer that fits the text to its rect may size it. The headless
    // layout, like the figures above, always uses `fontSize`. Each bound must be positive.
    float fontSizeMin() const noexcept { return _fontSizeMin; }
    void SetFontSizeMin(float size);
    float fontSizeMax() const noexcept { return _fontSizeMax; }
    void SetFontSizeMax(float size);
    FontStyles fontStyle() const noexcept { return _style; }
    void SetFontStyle(FontStyles style) noexcept { _style = style; }
    const TextMargins& margins() const noexcept { return _margins; }
    void SetMargins(const TextMargins& margins);
    bool wordWrapping() const noexcept { return _wrap; }
    void SetWordWrapping(bool wrap);
    float lineSpacing() const noexcept { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    bool richText() const noexcept { return _richText; }
    void SetRichText(bool value);
    TextAlignment alignment() const noexcept { return _alignment; }
    void SetAlignment(TextAlignment alignment) noexcept { _alignment = alignment; }

    // Slanted lines: each line moves sideways by slant x the line step x its distance in lines
    // from the anchor line (the last line for bottom alignment, the middle one, rounded down, for
    // middle alignment, else the first), so the anchor line stays put. 0: no slant.
    float lineSlant() const noexcept { return _lineSlant; }
    void SetLineSlant(float slant) noexcept { _lineSlant = slant; }
    // The sideways move of line `line` (from 0) of this layout, in canvas units.
    float LineShift(int line) const;
    // The rule itself, for any layout: `step` is the layout's average line step, `lines` its count.
    static float SlantShift(float slant, float step, int line, int lines, TextAlignment alignment);

    // The text without markup (tags removed; a sprite tag counts as one character, U+FFFC).
    std::string VisibleText() const;
    // Lines of the layout within the rect's width (no rect, or no wrapping: only "\n" breaks).
    int lineCount() const;
    // The width and height the text needs without wrapping, margins included.
    Sys::Vector2 preferredSize() const;

    // ILayoutElement: the preferred size; no minimum or flexible size.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return -1.0f; }
    float preferredWidth() const override { return preferredSize().x; }
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return -1.0f; }
    float preferredHeight() const override { return preferredSize().y; }
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

protected:
    bool AffectsLayout() const noexcept override { return true; }
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    int CountLines(float width) const;

    std::string _text;
    float _fontSize = 36.0f;
    float _fontSizeMin = 18.0f;
    float _fontSizeMax = 72.0f;
    FontStyles _style = FontStyles::Normal;
    TextMargins _margins;
    bool _wrap = true;
    float _lineSpacing = 1.0f;
    bool _richText = true;
    TextAlignment _alignment = TextAlignment::TopLeft;
    float _lineSlant = 0.0f;
};

} // namespace Engine
