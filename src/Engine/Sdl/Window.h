#pragma once
// The engine in a real SDL2 window. The window's size and refresh rate are the engine's screen
// (its safe area the whole window: desktop SDL reports no insets); each frame's Input phase takes
// SDL's events:
//   - the left mouse button and touches become pointer presses, moves and releases (the mouse as
//     pointer 0, touches from 1 up), handled by the input system in the same frame, which counts
//     clicks in a row itself; events SDL made from touches for the mouse are left out;
//   - Escape and the back key press and release the cancel action;
//   - focus gained and lost, minimising and restoring, and quitting become the App's focus,
//     pause and quit events;
//   - the debug GUI, while shown, takes its events first; the canvas does not see those.
// The Render phase draws the canvases, then the debug GUI, and shows the frame. App::Run paces
// frames by the target frame rate.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Engine/Core/EngineFwd.h"
#include "Engine/Sdl/CanvasRenderer.h"
#include "Engine/Sdl/DebugGui.h"
#include "Engine/Sdl/SdlSession.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class InputSystem;
}

namespace Engine::Sdl {

struct WindowOptions {
    std::string title = "Vorlenmark";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = false;
};

class Window {
public:
    // Opens the window on the App's screen; a failed start is a BackendError of one line. The
    // App, input system, textures and fonts outlive the window.
    Window(App& app, InputSystem& input, const TextureLibrary& textures, FontSet& fonts, WindowOptions options = {});
    ~Window();
    // For callers that run on headless when there is no display: the window, or null after the
    // failure's one line was logged (Engine::Debug, as an error).
    static std::unique_ptr<Window> OpenOrHeadless(App& app, InputSystem& input, const TextureLibrary& textures,
                                                  FontSet& fonts, WindowOptions options = {});

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* window() const noexcept { return _window; }
    SDL_Renderer* renderer() const noexcept { return _renderer; }
    CanvasRenderer& canvasRenderer() noexcept { return *_canvas; }
    DebugGui& debugGui() noexcept { return *_gui; }

    // Takes SDL's queued events now (the Input phase does this every frame).
    void PumpEvents();
    // Writes what the window shows as a PNG file (atomically); a failure is a BackendError.
    void SaveScreenshot(const std::filesystem::path& path) const;

private:
    void Handle(const SDL_Event& event);
    void SyncScreen();
    void Render();
    Sys::Vector2 ToScreen(float x, float y) const;

    SdlSession _session{true};
    App& _app;
    InputSystem& _input;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<CanvasRenderer> _canvas;
    std::unique_ptr<DebugGui> _gui;
    std::map<SDL_FingerID, std::int32_t> _fingers;
    std::uint64_t _inputHook = 0;
    std::uint64_t _renderHook = 0;
};

} // namespace Engine::Sdl
