#pragma once
// A scene: an ordered list of root objects (their order is the draw order of root canvases and
// the order of searches). Scenes are made and unloaded through the App; loading scenes from
// assets is built on top of this.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EngineFwd.h"

namespace Engine {

namespace Detail {
struct Hierarchy;
struct Lifecycle;
struct Cloner;
} // namespace Detail

class Scene {
public:
    Scene(App& app, std::string name, std::int32_t handle, bool persistent);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const noexcept { return _name; }
    // Unique per App, never reused.
    std::int32_t handle() const noexcept { return _handle; }
    bool isLoaded() const noexcept { return _loaded; }
    bool isPersistent() const noexcept { return _persistent; }
    App& app() const noexcept { return *_app; }

    std::size_t rootCount() const noexcept { return _roots.size(); }
    std::vector<SceneObject*> GetRootObjects() const;
    // The first root of that name, or null.
    SceneObject* FindRoot(std::string_view name) const;

private:
    friend class App;
    friend class SceneObject;
    friend class Transform;
    friend struct Detail::Hierarchy;
    friend struct Detail::Lifecycle;
    friend struct Detail::Cloner;

    App* _app;
    std::string _name;
    std::int32_t _handle;
    bool _persistent;
    bool _loaded = true;
    std::vector<std::shared_ptr<SceneObject>> _roots;
};

} // namespace Engine
