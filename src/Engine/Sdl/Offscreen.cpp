/*
 * Draws into memory and hands the result back as pixels or a PNG file. The constructor makes a
 * 32-bit surface and a software renderer over it. What is drawn through that renderer lands in the
 * surface, which Pixel and SavePng then read.
 */
#include "Engine/Sdl/Offscreen.h"

#include <SDL_image.h>

#include <cstring>
#include <string>
#include <system_error>

#include "Engine/Sdl/SdlSession.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Engine::Sdl {

OffscreenTarget::OffscreenTarget(int width, int height)
{
    constexpr int kLargest = 16384;
    if (width < 1 || width > kLargest)
        throw Sys::ArgumentOutOfRangeException("width", "The width must be 1 to 16384 pixels.");
    if (height < 1 || height > kLargest)
        throw Sys::ArgumentOutOfRangeException("height", "The height must be 1 to 16384 pixels.");
    _surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!_surface)
        throw BackendError(SdlFailure("could not make the offscreen surface"));
    _renderer = SDL_CreateSoftwareRenderer(_surface.get());
    // A throw here skips the destructor, but _surface is already a complete member and frees
    // itself.
    if (!_renderer)
        throw BackendError(SdlFailure("could not start the software renderer"));
}

OffscreenTarget::~OffscreenTarget()
{
    // This body runs before the members are destroyed, so the renderer ends while its surface
    // still exists.
    SDL_DestroyRenderer(_renderer);
}

Sys::Color32 OffscreenTarget::Pixel(int x, int y) const
{
    if (x < 0 || x >= width())
        throw Sys::ArgumentOutOfRangeException("x");
    if (y < 0 || y >= height())
        throw Sys::ArgumentOutOfRangeException("y");
    std::uint32_t value = 0;
    // Rows are pitch bytes apart and pixels 4: with a pitch of 40, (3, 2) starts at byte 2 * 40 +
    // 3 * 4 = 92.
    std::memcpy(&value, static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4, 4);
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(value, _surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

void SavePngAtomically(SDL_Surface& surface, const std::filesystem::path& path)
{
    std::filesystem::path temporary = path;
    // "shot.png" becomes "shot.png.tmp" in the same folder, so the rename stays within one
    // directory.
    temporary += ".tmp";
    if (IMG_SavePNG(&surface, temporary.string().c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw BackendError(SdlFailure("could not write " + path.string()));
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // Copied first, because the remove below overwrites error.
        const std::string reason = error.message();
        std::filesystem::remove(temporary, error);
        throw BackendError("could not write " + path.string() + ": " + reason);
    }
}

void OffscreenTarget::SavePng(const std::filesystem::path& path) const
{
    SavePngAtomically(*_surface, path);
}

} // namespace Engine::Sdl
