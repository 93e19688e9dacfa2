#pragma once
// The UI's state in an App (internal to the engine): its enabled canvases and the layouts marked
// for a rebuild. The frame's canvas update (Render phase) asks it for root canvas rectangles and
// layout rebuilds, between which the scene checks the rect sizes it tracks.

#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Runtime/UiHooks.h"

namespace Engine {
class App;
class Canvas;
class Component;
class RectTransform;
class SceneObject;
} // namespace Engine

namespace Engine::Detail {

class CanvasSystem final : public UiState {
public:
    CanvasSystem() = default;

    // The canvas system of the App an object belongs to (null for a template).
    static CanvasSystem* Of(const SceneObject& object) noexcept;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    const std::vector<Canvas*>& canvases() const noexcept { return _canvases; }

    void MarkLayoutForRebuild(RectTransform& rect) override;
    void BeginRebuild() noexcept { ++_rebuilding; }
    void EndRebuild() noexcept { --_rebuilding; }

    void UpdateCanvases() override;
    bool RebuildLayouts() override;

private:
    std::vector<Canvas*> _canvases;
    std::vector<Ref<RectTransform>> _dirty;
    int _rebuilding = 0;
};

} // namespace Engine::Detail
