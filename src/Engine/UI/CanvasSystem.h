#pragma once
// The canvas update of the App (internal to the engine): root canvas rectangles, rect size
// tracking and layout rebuilds, run in the Render phase of every frame.

#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class App;
class Canvas;
class Component;
class RectTransform;
class SceneObject;
} // namespace Engine

namespace Engine::Detail {

class CanvasSystem {
public:
    explicit CanvasSystem(App& app) : _app(app) {}

    // The canvas system of the App an object belongs to (null for a template).
    static CanvasSystem* Of(const SceneObject& object) noexcept;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    const std::vector<Canvas*>& canvases() const noexcept { return _canvases; }

    void MarkLayoutForRebuild(RectTransform& rect);
    void BeginRebuild() noexcept { ++_rebuilding; }
    void EndRebuild() noexcept { --_rebuilding; }

    // Size tracking of a component's rect (OnRectTransformDimensionsChange).
    void StartTracking(Component& component);
    void StopTracking(const Component& component);

    void Update();

private:
    void CheckDimensions();
    void RebuildDirty();

    App& _app;
    std::vector<Canvas*> _canvases;
    std::vector<Ref<RectTransform>> _dirty;
    std::unordered_map<const Component*, Sys::Vector2> _trackedSizes;
    int _rebuilding = 0;
};

} // namespace Engine::Detail
