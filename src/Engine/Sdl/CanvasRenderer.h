#pragma once
// Draws the current App's canvases onto an SDL renderer (a window's or an offscreen one), in the
// engine's draw order (Canvas::DrawOrder: root and overriding canvases by sorting order, then
// tree order), one object after another:
//   - images with their sprite's pixels (TextureLibrary, by the sprite's name) or as a plain
//     quad without a sprite, tinted by their colour; Filled images show fillAmount of their
//     width, preserveAspect keeps the sprite's proportions; Sliced and Tiled draw as Simple.
//     A sprite without pixels draws a magenta and black checker and logs its key once;
//   - labels laid out with real glyphs (TextLayout.h), drawn axis-aligned at the rect's corner;
//   - alpha: the graphic's own times every canvas group's above it (CanvasGroup::EffectiveAlpha);
//   - rect masks clip everything under them (RectMask.h);
//   - effects where a simple form exists: an outline (a border of `strength` pixels, or the text
//     drawn shifted around it), a glow (a soft halo of `strength` × 8 pixels behind the graphic)
//     and a dissolve (alpha falling with its progress). Shine, cut-out and particle effects are
//     kept as state only and not drawn.
// Screen points map to the target's pixels (the engine's origin is bottom left, SDL's top left),
// scaled when the target's size differs from the engine's screen. World-space sprite renderers
// are not drawn.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "Shared/Base/Sys/Math/Color.h"

namespace Engine::Sdl {

class TextureLibrary;
class FontSet;

struct DrawStats {
    int images = 0;
    int labels = 0;
    int placeholders = 0;
    // Objects a mask hid completely.
    int clippedOut = 0;
};

class CanvasRenderer {
public:
    // The renderer, library and fonts outlive this object.
    CanvasRenderer(SDL_Renderer* renderer, const TextureLibrary& textures, FontSet& fonts);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    void SetClearColor(const Sys::Color& color) noexcept { _clear = color; }
    // Clears the target and draws the canvases of App::Current(). Presenting is the caller's.
    void Draw();
    const DrawStats& lastFrame() const noexcept { return _stats; }

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
    Sys::Color _clear{0.0f, 0.0f, 0.0f, 1.0f};
    DrawStats _stats;
};

} // namespace Engine::Sdl
