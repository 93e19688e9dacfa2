#pragma once
// A headless App drawn into a small offscreen target, and helpers to build UI and read pixels.

#include <string>

#include "Engine/Core/EngineTest.h"
#include "Engine/Runtime/Screen.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Sdl/CanvasRenderer.h"
#include "Engine/Sdl/Offscreen.h"
#include "Engine/Sdl/SdlSession.h"
#include "Engine/Sdl/TextLayout.h"
#include "Engine/Sdl/TextureLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"

namespace EngineTest {

// A surface of `width` x `height` pixels, each from `colour(x, y)`.
template <class F>
Engine::Sdl::SurfacePtr MakeSurface(int width, int height, F colour)
{
    Engine::Sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Sys::Color32 c = colour(x, y);
            auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
            reinterpret_cast<std::uint32_t*>(row)[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
    }
    return surface;
}

inline std::string Text(const Sys::Color32& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

inline ::testing::AssertionResult Rgb(const Sys::Color32& actual, int r, int g, int b, int tolerance = 2)
{
    if (std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance && std::abs(actual.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(actual) << " is not near (" << r << ", " << g << ", " << b << ")";
}

class OffscreenFixture : public EngineFixture {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    Engine::Sdl::SdlSession session{false};
    Engine::Sdl::TextureLibrary textures;
    Engine::Sdl::FontSet fonts;
    Engine::Sdl::OffscreenTarget target{kWidth, kHeight};
    Engine::Sdl::CanvasRenderer renderer{target.renderer(), textures, fonts};

    OffscreenFixture() { Engine::Screen::SetSize(kWidth, kHeight); }

    Engine::Canvas* MakeCanvas(const std::string& name = "Canvas")
    {
        return Engine::SceneObject::Create(name)->AddComponent<Engine::Canvas>();
    }

    // An image of `size` centred at `centre` (screen pixels, origin bottom left) under `parent`.
    Engine::Image* Box(Engine::Transform* parent, Sys::Vector2 centre, Sys::Vector2 size, Sys::Color colour,
                       const std::string& name = "Box")
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI(name, parent);
        auto* rect = object->rectTransform();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(centre);
        auto* image = object->AddComponent<Engine::Image>();
        image->SetColor(colour);
        return image;
    }

    // Steps a frame (canvas rects, layouts) and draws it.
    void Render()
    {
        Frame();
        renderer.Draw();
    }

    // The pixel at a screen point given with the engine's origin (bottom left).
    Sys::Color32 At(int x, int y) const { return target.Pixel(x, kHeight - 1 - y); }
};

} // namespace EngineTest
