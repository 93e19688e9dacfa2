#pragma once
// What every SDL back end needs first: SDL's subsystems and the font library, held for the
// lifetime of a session object (SDL counts nested starts itself), and the one error type of the
// back ends. A start that fails is a BackendError whose message is one line naming what failed
// and SDL's own reason.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine::Sdl {

class BackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<what>: <SDL's last error>", for a BackendError.
std::string SdlFailure(std::string_view what);

class SdlSession {
public:
    // With video: SDL's video and events (a window); without: only what drawing into memory
    // needs (the font library). Both start the font library.
    explicit SdlSession(bool video);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

private:
    bool _video;
};

} // namespace Engine::Sdl
