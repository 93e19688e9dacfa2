#include "Engine/Sdl/SdlSession.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace Engine::Sdl {

std::string SdlFailure(std::string_view what)
{
    std::string text(what);
    const char* reason = SDL_GetError();
    text += ": ";
    text += reason && *reason ? reason : "unknown error";
    return text;
}

SdlSession::SdlSession(bool video) : _video(video)
{
    // Tests and the offscreen renderer run without a sound device; SDL picks no audio here.
    if (video && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw BackendError(SdlFailure("could not start SDL's video"));
    if (TTF_Init() != 0) {
        if (video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw BackendError(SdlFailure("could not start the font library"));
    }
}

SdlSession::~SdlSession()
{
    TTF_Quit();
    if (_video)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

} // namespace Engine::Sdl
