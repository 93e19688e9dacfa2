#pragma once
// Inactive copies of view templates kept for reuse, by template: the copy released last is handed
// out first. Copies destroyed while pooled (a scene change) are passed over, and a copy released
// twice is kept once, so nothing is ever handed out twice or dead.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Platform::Utils {

class AssetPool {
public:
    AssetPool();

    // A pooled copy made active, or null; `templateId` is always the template's instance id.
    Engine::SceneObject* TryAcquire(const Engine::SceneObject& original, std::int32_t& templateId);
    // A pooled copy, else a new one; active either way.
    Engine::SceneObject* Acquire(const Engine::SceneObject& original);
    // A pooled copy at once, else one made by the engine's asynchronous instantiation (it keeps
    // the template's active state); none when that made nothing.
    Sys::Task<Engine::Ref<Engine::SceneObject>> AcquireAsync(const Engine::SceneObject& original);
    // Deactivates the copy and keeps it; a copy the pool never handed out is logged ("Pool not
    // found") and destroyed.
    void Release(Engine::SceneObject* copy);

private:
    struct State {
        std::unordered_map<std::int32_t, std::vector<Engine::Ref<Engine::SceneObject>>> _pool;
        std::unordered_map<std::int32_t, std::int32_t> _instances;
    };
    static Sys::Task<Engine::Ref<Engine::SceneObject>> Record(std::shared_ptr<State> state,
                                                              Sys::Task<std::vector<Engine::Ref<Engine::SceneObject>>> made,
                                                              std::int32_t templateId);

    // Shared with pending asynchronous acquisitions, which may end after the pool.
    std::shared_ptr<State> _state;
};

} // namespace Platform::Utils
