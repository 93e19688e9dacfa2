/*
 * Opens an SDL window with a renderer and drives both from two hooks on the App's frame phases.
 * The Input hook drains SDL's queue, offers each event to the debug GUI and turns the rest into
 * pointer, cancel, focus, pause and quit calls; the Render hook draws and presents. SyncScreen
 * copies the window's size into Screen, and ToScreen uses that size to map window positions to
 * screen positions. The hooks hold a raw pointer to the window, so the destructor removes them
 * before it destroys what they use.
 */
#include "Engine/Sdl/Window.h"

#include <chrono>
#include <set>

#include "Engine/Core/Debug.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Runtime/App.h"
#include "Engine/Runtime/Screen.h"
#include "Engine/Sdl/Offscreen.h"

namespace Engine::Sdl {

Window::Window(App& app, InputSystem& input, const TextureLibrary& textures, FontSet& fonts, WindowOptions options)
    : _app(app), _input(input)
{
    if (options.width < 1 || options.height < 1)
        throw BackendError("could not open the window: its size must be at least 1 x 1 pixels");
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!_window)
        throw BackendError(SdlFailure("could not open the window"));
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (options.vsync)
        rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    _renderer = SDL_CreateRenderer(_window, -1, rendererFlags);
    // Without an accelerated renderer SDL's software one is tried, and the vsync flag is not
    // passed on to it.
    if (!_renderer)
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        // The reason is read before the window is destroyed, because later SDL calls may replace
        // the error text.
        const std::string reason = SdlFailure("could not start a renderer for the window");
        SDL_DestroyWindow(_window);
        throw BackendError(reason);
    }
    try {
        _canvas = std::make_unique<CanvasRenderer>(_renderer, textures, fonts);
        _gui = std::make_unique<DebugGui>(_renderer);
    } catch (...) {
        // A constructor that throws never reaches its destructor, so the raw handles are released
        // here, the canvas before the renderer it was built on.
        _canvas.reset();
        SDL_DestroyRenderer(_renderer);
        SDL_DestroyWindow(_window);
        throw;
    }
    // Screen gets its size before the hooks exist, so the first Input phase already converts
    // positions with the right height.
    SyncScreen();
    _inputHook = _app.AddPhaseHook(FramePhase::Input, [this] { PumpEvents(); });
    _renderHook = _app.AddPhaseHook(FramePhase::Render, [this] { Render(); });
}

std::unique_ptr<Window> Window::OpenOrHeadless(App& app, InputSystem& input, const TextureLibrary& textures,
                                               FontSet& fonts, WindowOptions options)
{
    // Only a BackendError leads to headless running; other exceptions pass through to the caller.
    try {
        return std::make_unique<Window>(app, input, textures, fonts, std::move(options));
    } catch (const BackendError& error) {
        Debug::LogError(std::string(error.what()) + "; running without a window");
        return nullptr;
    }
}

Window::~Window()
{
    _app.RemovePhaseHook(_inputHook);
    _app.RemovePhaseHook(_renderHook);
    // The drawers go before the renderer they draw with, and the renderer before its window. The
    // SDL session is a member, so it ends only after this body has run.
    _gui.reset();
    _canvas.reset();
    SDL_DestroyRenderer(_renderer);
    SDL_DestroyWindow(_window);
}

void Window::SyncScreen()
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    Screen::SetSize(width, height);
    Screen::ResetSafeArea();
    const int display = SDL_GetWindowDisplayIndex(_window);
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when it is unknown; Screen then keeps the rate it had.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        Screen::SetRefreshRate(static_cast<std::uint32_t>(mode.refresh_rate), 1);
    float dpi = 0.0f;
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0.0f)
        Screen::SetDpi(dpi);
}

Sys::Vector2 Window::ToScreen(float x, float y) const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    const float sx = width > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(width) : 1.0f;
    const float sy = height > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(height) : 1.0f;
    // SDL counts y down from the top, the screen counts it up from the bottom: with a height of
    // 960, y = 0 becomes 960 and y = 960 becomes 0.
    return {x * sx, static_cast<float>(Screen::height()) - y * sy};
}

void Window::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event);
    // What was injected is handled in this frame's Input phase, not one frame late.
    _input.Process();
}

void Window::Handle(const SDL_Event& event)
{
    // An event the GUI takes goes no further, and that covers quit and resize events as well as
    // input.
    if (_gui->HandleEvent(event))
        return;
    switch (event.type) {
    case SDL_QUIT:
        _app.Quit();
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            SyncScreen();
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The state is compared first, so a repeated event does not set the same focus again;
            // the pause cases below do the same.
            if (!_app.hasFocus())
                _app.SetFocus(true);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (_app.hasFocus())
                _app.SetFocus(false);
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!_app.isPaused())
                _app.SetPaused(true);
            return;
        case SDL_WINDOWEVENT_RESTORED:
            if (_app.isPaused())
                _app.SetPaused(false);
            return;
        default:
            return;
        }
    case SDL_APP_WILLENTERBACKGROUND:
        if (!_app.isPaused())
            _app.SetPaused(true);
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        if (_app.isPaused())
            _app.SetPaused(false);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events; those are dropped here, since the finger cases
        // already handle them and a touch would press twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            _input.InjectPress(ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0);
        else
            _input.InjectRelease(ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0);
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            _input.InjectMove(ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), 0);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(_window, &width, &height);
        // Finger positions come as fractions of the window, so 0.5 in a window 540 wide is pixel
        // 270 before the conversion to screen units.
        const Sys::Vector2 at = ToScreen(event.tfinger.x * static_cast<float>(width), event.tfinger.y * static_cast<float>(height));
        if (event.type == SDL_FINGERDOWN) {
            // The smallest pointer id no finger holds, so ids stay small and are reused.
            std::set<std::int32_t> used;
            for (const auto& entry : _fingers)
                used.insert(entry.second);
            // With ids 1 and 3 held, the search stops at 2. It starts at 1 because 0 is the mouse.
            std::int32_t id = 1;
            while (used.count(id))
                ++id;
            _fingers[event.tfinger.fingerId] = id;
            _input.InjectPress(at, id);
            return;
        }
        const auto it = _fingers.find(event.tfinger.fingerId);
        // A finger without an entry had no press recorded here, for instance because the GUI took
        // it, so its moves and release are ignored.
        if (it == _fingers.end())
            return;
        if (event.type == SDL_FINGERMOTION) {
            _input.InjectMove(at, it->second);
        } else {
            _input.InjectRelease(at, it->second);
            // Dropping the entry frees the id for the next finger.
            _fingers.erase(it);
        }
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key sends repeated key-down events; only the first one counts as a press.
        if (event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
            _input.InjectCancel(event.type == SDL_KEYDOWN);
        return;
    default:
        return;
    }
}

void Window::Render()
{
    _canvas->Draw();
    // The GUI gets unscaled time, so the App's time scale does not slow it down.
    _gui->Draw(static_cast<float>(std::chrono::duration<double>(_app.time().unscaledDelta).count()));
    SDL_RenderPresent(_renderer);
}

void Window::SaveScreenshot(const std::filesystem::path& path) const
{
    // Drawn again into the back buffer (what a presented buffer holds afterwards is undefined).
    _canvas->Draw();
    // No frame has passed for this extra drawing, so the GUI is given zero elapsed time.
    _gui->Draw(0.0f);
    int width = 0;
    int height = 0;
    // The image takes the renderer's output size in pixels, which is what the read below covers,
    // not the window's size.
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface || SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0)
        throw BackendError(SdlFailure("could not read the window's pixels for " + path.string()));
    SavePngAtomically(*surface, path);
}

} // namespace Engine::Sdl
