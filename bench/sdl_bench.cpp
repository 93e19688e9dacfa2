// The SDL drawing back end offscreen (software renderer, no display): one frame of 5,000 UI
// objects under a canvas on a 1080 x 1920 target (50 laid-out panels of 100 items each: images
// with one of four textures, every tenth item a label, some in a rect mask, some faded by a canvas
// group), and the layout of 1,000 labels of one to three wrapped lines with real glyphs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Engine/Runtime/App.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Sdl/CanvasRenderer.h"
#include "Engine/Sdl/Offscreen.h"
#include "Engine/Sdl/SdlSession.h"
#include "Engine/Sdl/TextLayout.h"
#include "Engine/Sdl/TextureLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace {

Engine::Sdl::SurfacePtr Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Engine::Sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    return surface;
}

const char* const kTexts[] = {"Strike", "Deal 6 damage.", "Gain <b>5</b> block. Draw a card.",
                              "<color=#C0392B>Vulnerable</color>: takes 50% more damage from attacks."};

void BM_OffscreenUiFrame(benchmark::State& state)
{
    Sys::ManualClock clock;
    Engine::AppOptions options;
    options.clock = &clock;
    options.randomSeed = 1;
    Engine::App app(options);
    Engine::Sdl::SdlSession session(false);
    Engine::Sdl::TextureLibrary textures;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites{
        textures.Add("a", Solid(200, 60, 60)), textures.Add("b", Solid(60, 200, 60)),
        textures.Add("c", Solid(60, 60, 200)), textures.Add("d", Solid(200, 200, 60))};
    Engine::Sdl::FontSet fonts;
    Engine::Sdl::OffscreenTarget target(1080, 1920);
    Engine::Sdl::CanvasRenderer renderer(target.renderer(), textures, fonts);

    auto* canvas = Engine::SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    int objects = 1;
    for (int p = 0; p < 50; ++p) {
        Engine::SceneObject* panel = Engine::SceneObject::CreateUI("Panel", canvas->rectTransform());
        auto* rect = panel->rectTransform();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetSizeDelta({200, 1900});
        rect->SetAnchoredPosition({100.0f + static_cast<float>(p % 5) * 220.0f, 960.0f});
        panel->AddComponent<Engine::VerticalLayoutGroup>();
        if (p % 5 == 0)
            panel->AddComponent<Engine::RectMask>();
        if (p % 7 == 0)
            panel->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.5f);
        ++objects;
        for (int i = 0; i < 100; ++i) {
            Engine::SceneObject* item = Engine::SceneObject::CreateUI("Item", rect);
            item->AddComponent<Engine::LayoutElement>()->SetPreferredHeight(18.0f);
            if (i % 10 == 9) {
                auto* label = item->AddComponent<Engine::Label>();
                label->SetFontSize(14);
                label->SetText(kTexts[(p + i) % 4]);
            } else {
                item->AddComponent<Engine::Image>()->SetSprite(sprites[static_cast<std::size_t>(i % 4)]);
            }
            ++objects;
        }
    }
    app.Step(std::chrono::milliseconds(16));
    renderer.Draw();

    for (auto _ : state) {
        app.Step(std::chrono::milliseconds(16));
        renderer.Draw();
    }
    state.counters["objects"] = objects;
    state.counters["images"] = renderer.lastFrame().images;
    state.counters["labels"] = renderer.lastFrame().labels;
}
BENCHMARK(BM_OffscreenUiFrame)->Unit(benchmark::kMillisecond);

void BM_LayOutLabels(benchmark::State& state)
{
    Sys::ManualClock clock;
    Engine::AppOptions options;
    options.clock = &clock;
    Engine::App app(options);
    Engine::Sdl::FontSet fonts;
    auto* canvas = Engine::SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    std::vector<Engine::Label*> labels;
    for (int i = 0; i < 1000; ++i) {
        auto* label = Engine::SceneObject::CreateUI("Label", canvas->rectTransform())->AddComponent<Engine::Label>();
        label->SetFontSize(static_cast<float>(20 + i % 3 * 8));
        label->SetText(std::string(kTexts[i % 4]) + " #" + std::to_string(i));
        label->SetAlignment(static_cast<Engine::TextAlignment>(i % 9));
        labels.push_back(label);
    }
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const Engine::Label* label : labels)
            lines += Engine::Sdl::LayoutLabel(*label, 240.0f, 120.0f, 1.0f, fonts).lineCount;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["labels"] = static_cast<double>(labels.size());
    state.counters["lines"] = lines;
}
BENCHMARK(BM_LayOutLabels)->Unit(benchmark::kMillisecond);

} // namespace
