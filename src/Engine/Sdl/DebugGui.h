#pragma once
// The immediate-mode debug GUI (Dear ImGui) over the canvas: drawn after the canvas when shown,
// and given each input event before the canvas, which does not see what the GUI takes (a press
// or wheel over one of its windows, keys and text while it has a text field). Its drawing is the
// project's own small back end over SDL_Renderer; Debian's package ships none compiled. One
// debug GUI exists at a time (it owns the library's context). It writes no settings file.

#include <SDL.h>

#include <functional>

namespace Engine::Sdl {

class DebugGui {
public:
    // The renderer outlives this object. A second debug GUI is a BackendError.
    explicit DebugGui(SDL_Renderer* renderer);
    ~DebugGui();
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    bool visible() const noexcept { return _visible; }
    void SetVisible(bool visible) noexcept { _visible = visible; }
    // What to show: ImGui calls made between the GUI's frame start and its drawing.
    void SetContent(std::function<void()> content) { _content = std::move(content); }

    // Feeds an event to the GUI while it is shown; true when the GUI takes it, so the canvas must
    // not see it. Event coordinates are the renderer's pixels.
    bool HandleEvent(const SDL_Event& event);
    // Lays out the content and draws it over what the renderer holds (nothing while hidden).
    void Draw(float deltaSeconds);

    // Whether the GUI wanted the pointer as of its last frame.
    bool wantsPointer() const noexcept;

private:
    SDL_Renderer* _renderer;
    SDL_Texture* _fontTexture = nullptr;
    std::function<void()> _content;
    bool _visible = false;
    bool _pressed[3] = {false, false, false};
    bool _held[3] = {false, false, false};
};

} // namespace Engine::Sdl
