#pragma once
// A drawing target in memory: an RGBA surface with SDL's software renderer, needing no display,
// so tests read the pixels of what was drawn and the view program writes screenshots.

#include <SDL.h>

#include <filesystem>

#include "Engine/Sdl/TextureLibrary.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine::Sdl {

// Writes `surface` as a PNG file through a temporary file renamed into place, so a failed write
// never leaves a partial file under the name; a failure is a BackendError naming the path.
void SavePngAtomically(SDL_Surface& surface, const std::filesystem::path& path);

class OffscreenTarget {
public:
    // Width and height 1..16384 (ArgumentOutOfRangeException otherwise); a failed start is a
    // BackendError.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    SDL_Renderer* renderer() const noexcept { return _renderer; }
    int width() const noexcept { return _surface->w; }
    int height() const noexcept { return _surface->h; }

    // The pixel at (x, y), counted from the top-left corner as SDL does.
    Sys::Color32 Pixel(int x, int y) const;
    // Writes the pixels as a PNG file (SavePngAtomically).
    void SavePng(const std::filesystem::path& path) const;

private:
    SurfacePtr _surface;
    SDL_Renderer* _renderer = nullptr;
};

} // namespace Engine::Sdl
