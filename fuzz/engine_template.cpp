// Engine templates (the project's JSON form of objects, components and settings), loaded against
// the engine's registered component types and copied into the running scene. Only the loader's
// format error is an acceptable failure; a template that loads can be copied and destroyed.

#include <chrono>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "Engine/Runtime/App.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Templates/TemplateLoader.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace {

struct Host {
    Sys::ManualClock clock;
    Engine::App app{[this] {
        Engine::AppOptions options;
        options.clock = &clock;
        options.randomSeed = 1;
        return options;
    }()};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Host host;
    std::shared_ptr<Engine::SceneObject> root;
    try {
        root = Engine::Templates::LoadTemplate(Fuzz::Text({data, size}));
    } catch (const Sys::FormatException&) {
        return 0;
    }
    FUZZ_CHECK(root != nullptr && root->isTemplate(), "a loaded template");
    Engine::SceneObject* copy = Engine::Instantiate(*root);
    host.app.Step(std::chrono::milliseconds(16));
    Engine::DestroyImmediate(copy);
    host.app.Step(std::chrono::milliseconds(16));
    return 0;
}
