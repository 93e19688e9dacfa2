#pragma once
// Labels laid out with real glyphs (SDL2_ttf, DejaVu Sans) in the label's own model: its font
// size, colour, bold and italic style, upper and lower case, line spacing, word wrapping within
// the rect inside the margins, "\n" and <br> breaks, and alignment. The markup the label keeps is
// read here: <b>, <i>, <u>, <s>, <color=#RRGGBB[AA]> or a colour name, <size=N>, <size=+N>,
// <size=-N>, <size=N%>, <uppercase>, <lowercase> (each with its closing tag), <br>, and
// <sprite ...>, which keeps a square of the font size free. Every other tag takes no room and is
// not drawn, as in the headless label. Sizes are in canvas units and `scale` pixels per unit.

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Rect.h"

namespace Engine {
class Label;
}

namespace Engine::Sdl {

// DejaVu Sans in its four styles, opened at each pixel size on first use. The set keeps the font
// library started for as long as it lives.
class FontSet {
public:
    // The folder of the DejaVu files; empty: the system's (fonts-dejavu-core). A missing or
    // unreadable file is a BackendError naming it, at the first use of that style.
    explicit FontSet(std::filesystem::path folder = {});
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The font of that style at `pixels` (clamped to 1..512).
    TTF_Font* Get(bool bold, bool italic, int pixels);

private:
    struct Closer {
        void operator()(TTF_Font* font) const noexcept { TTF_CloseFont(font); }
    };
    std::filesystem::path _folder;
    std::map<int, std::unique_ptr<TTF_Font, Closer>> _fonts;
};

// A piece of one line in one style, placed in pixels relative to the text's top-left corner.
struct TextRun {
    std::string text; // empty for a sprite's square
    TTF_Font* font = nullptr;
    Sys::Color color;
    bool underline = false;
    bool strikethrough = false;
    bool sprite = false;
    float x = 0.0f;
    float y = 0.0f; // the line's top
    float width = 0.0f;
    float height = 0.0f;
};

struct TextLayoutResult {
    std::vector<TextRun> runs;
    int lineCount = 0;
    // The laid-out text's extent, in pixels relative to the rect's top-left corner.
    Sys::Rect bounds;
};

// Lays out `label` in a rect of `size` canvas units at `scale` pixels per unit.
TextLayoutResult LayoutLabel(const Label& label, float width, float height, float scale, FontSet& fonts);

} // namespace Engine::Sdl
