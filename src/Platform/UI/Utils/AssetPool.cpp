/*
 * Hands out copies of templates and takes them back, using two maps: one from template id to its
 * inactive copies, one from a copy's instance id to its template id. Both acquire paths try the
 * pooled copies first and instantiate only when none is left. A new copy's id is recorded before
 * the caller gets it, because Release finds the right list only through that record.
 */
#include "Platform/UI/Utils/AssetPool.h"

#include <algorithm>

#include "Engine/Scene/Instantiate.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Utils {

namespace {

Sys::Task<Engine::Ref<Engine::SceneObject>> Ready(Engine::SceneObject* copy)
{
    co_return Engine::Ref<Engine::SceneObject>(copy);
}

} // namespace

AssetPool::AssetPool() : _state(std::make_shared<State>()) {}

Engine::SceneObject* AssetPool::TryAcquire(const Engine::SceneObject& original, std::int32_t& templateId)
{
    templateId = original.GetInstanceID();
    const auto found = _state->_pool.find(templateId);
    if (found == _state->_pool.end())
        return nullptr;
    auto& copies = found->second;
    // Takes from the back: after releasing A and then B, B is handed out first. References whose
    // object was destroyed read as null and are dropped on the way.
    while (!copies.empty()) {
        Engine::SceneObject* copy = copies.back().get();
        copies.pop_back();
        if (!copy)
            continue;
        _state->_instances[copy->GetInstanceID()] = templateId;
        copy->SetActive(true);
        return copy;
    }
    return nullptr;
}

Engine::SceneObject* AssetPool::Acquire(const Engine::SceneObject& original)
{
    std::int32_t templateId = 0;
    if (Engine::SceneObject* pooled = TryAcquire(original, templateId))
        return pooled;
    Engine::SceneObject* copy = Engine::Instantiate(original);
    _state->_instances[copy->GetInstanceID()] = templateId;
    copy->SetActive(true);
    return copy;
}

Sys::Task<Engine::Ref<Engine::SceneObject>> AssetPool::AcquireAsync(const Engine::SceneObject& original)
{
    std::int32_t templateId = 0;
    if (Engine::SceneObject* pooled = TryAcquire(original, templateId))
        return Ready(pooled);
    return Record(_state, Engine::InstantiateAsync(original), templateId);
}

// Takes the state by value, so the maps stay alive while the instantiation is awaited even if the
// pool itself is gone by then.
Sys::Task<Engine::Ref<Engine::SceneObject>> AssetPool::Record(std::shared_ptr<State> state,
                                                              Sys::Task<std::vector<Engine::Ref<Engine::SceneObject>>> made,
                                                              std::int32_t templateId)
{
    const std::vector<Engine::Ref<Engine::SceneObject>> objects = co_await std::move(made);
    if (objects.empty() || !objects.front())
        co_return Engine::Ref<Engine::SceneObject>();
    state->_instances[objects.front()->GetInstanceID()] = templateId;
    co_return objects.front();
}

void AssetPool::Release(Engine::SceneObject* copy)
{
    if (!copy)
        return;
    // The record stays after a release, so a second release of the same copy still finds its
    // template and is stopped by the check for a held copy below.
    const auto found = _state->_instances.find(copy->GetInstanceID());
    if (found == _state->_instances.end()) {
        Core::Log::Error("Pool not found");
        Engine::Destroy(copy);
        return;
    }
    auto& copies = _state->_pool[found->second];
    copy->SetActive(false);
    const bool held = std::any_of(copies.begin(), copies.end(), [copy](const auto& ref) { return ref.get() == copy; });
    if (!held)
        copies.emplace_back(copy);
}

} // namespace Platform::Utils
