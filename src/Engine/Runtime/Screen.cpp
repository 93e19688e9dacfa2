/*
 * Serves the display settings out of the current App's state, so every call goes through
 * App::Current() and the values belong to that App. The size and safe-area setters also raise a
 * version number, which dependants can compare with the last one they saw.
 */
#include "Engine/Runtime/Screen.h"

#include "Engine/Runtime/AppInternal.h"

namespace Engine {

namespace {
ScreenState& State() { return App::Current().impl().screen; }
} // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
Sys::Rect Screen::safeArea() { return State().safeArea; }

Resolution Screen::currentResolution()
{
    const ScreenState& s = State();
    return Resolution{s.width, s.height, s.refreshRate};
}

void Screen::SetSize(int width, int height)
{
    ScreenState& s = State();
    s.width = width;
    s.height = height;
    // An explicitly set safe area survives a resize. Otherwise it is recomputed: SetSize(800, 600)
    // gives (0, 0, 800, 600).
    if (!s.safeAreaSet)
        s.safeArea = Sys::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    ++s.version;
}

void Screen::SetSafeArea(const Sys::Rect& area)
{
    ScreenState& s = State();
    s.safeArea = area;
    s.safeAreaSet = true;
    ++s.version;
}

// Clearing the flag also lets later resizes move the area again.
void Screen::ResetSafeArea()
{
    ScreenState& s = State();
    s.safeAreaSet = false;
    s.safeArea = Sys::Rect(0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height));
    ++s.version;
}

void Screen::SetDpi(float dpi) { State().dpi = dpi; }

void Screen::SetRefreshRate(std::uint32_t numerator, std::uint32_t denominator)
{
    State().refreshRate = RefreshRate{numerator, denominator};
}

const ScreenState& Screen::state() { return State(); }

} // namespace Engine
