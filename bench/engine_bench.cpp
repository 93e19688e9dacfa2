// One headless frame of a UI-sized scene: 5,000 UI objects under a canvas (50 vertical layout
// panels of 100 items each), 500 of them tweened (endless yoyo scale tweens) and 100 routines
// stepping every frame. The clock is a manual one, so each iteration is exactly one 16 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Engine/Core/Debug.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Runtime/App.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Layout.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace {

class Ticker : public Engine::Component {
public:
    int ticks = 0;
};

Engine::Routine Tick(Ticker* ticker)
{
    for (;;) {
        co_await Engine::NextFrame{};
        ++ticker->ticks;
    }
}

void BM_HeadlessUiFrame(benchmark::State& state)
{
    Sys::ManualClock clock;
    Engine::AppOptions options;
    options.clock = &clock;
    options.randomSeed = 1;
    Engine::App app(options);

    auto* canvas = Engine::SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    std::vector<Engine::RectTransform*> items;
    for (int p = 0; p < 50; ++p) {
        Engine::SceneObject* panel = Engine::SceneObject::CreateUI("Panel", canvas->rectTransform());
        panel->AddComponent<Engine::VerticalLayoutGroup>();
        for (int i = 0; i < 100; ++i) {
            Engine::SceneObject* item = Engine::SceneObject::CreateUI("Item", panel->rectTransform());
            item->AddComponent<Engine::LayoutElement>()->SetPreferredHeight(20.0f);
            items.push_back(item->rectTransform());
        }
    }
    for (std::size_t i = 0; i < 500; ++i) {
        Engine::Tweens::Scale(*items[i * 10], 1.2f, 0.5f)
            ->SetLoops(-1, Engine::LoopType::Yoyo)
            .SetEase(Engine::Ease::InOutSine);
    }
    for (std::size_t i = 0; i < 100; ++i) {
        auto* ticker = items[i * 50 + 5]->sceneObject()->AddComponent<Ticker>();
        ticker->StartRoutine(Tick(ticker));
    }
    app.Step(std::chrono::milliseconds(16)); // the first frame starts components and lays out

    for (auto _ : state)
        app.Step(std::chrono::milliseconds(16));
    state.counters["objects"] = static_cast<double>(items.size() + 51);
    state.counters["tweens"] = Engine::Tweens::ActiveCount();
}
BENCHMARK(BM_HeadlessUiFrame)->Unit(benchmark::kMicrosecond);

} // namespace
