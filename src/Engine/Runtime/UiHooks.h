#pragma once
// Where the UI layer plugs into the engine's core (internal to the engine). The core (objects,
// scenes, the frame, input) sits below the UI and never includes it; what it needs of the UI goes
// through these hooks, which the UI library sets from static initialisers of its own sources.
// Programs link that library whole (its CMake target sees to it), so the initialisers are never
// dropped and the hooks are set before main. Without the UI every hook is empty and the core does
// without: no canvases, no layouts, no UI fields in dumps, no pointer hits.
//
// The hooks are read when an App is made, when a dump or a hit test is asked for, and the state's
// methods on layout-affecting changes and once per frame in the Render phase.

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EngineFwd.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

struct RaycastHit;

namespace Detail {

// The UI's state in one App (its canvases and the layouts waiting for a rebuild), made with the
// App and gone with it.
class UiState {
public:
    virtual ~UiState() = default;

    // Something the layout at `rect` depends on changed; it is rebuilt in the next canvas update.
    virtual void MarkLayoutForRebuild(RectTransform& rect) = 0;
    // The first part of the canvas update: root canvases take their screen rectangles.
    virtual void UpdateCanvases() = 0;
    // Rebuilds the layouts marked since the last call; false when none was marked.
    virtual bool RebuildLayouts() = 0;
};

struct UiHooks {
    std::unique_ptr<UiState> (*makeState)(App& app) = nullptr;
    // What a UI component on an object shows, for the scene dump ("Label \"Play\""); empty for a
    // component that is not the UI's.
    std::string (*describe)(const Component& component) = nullptr;
    // Every UI element under a screen point, front-most first.
    std::vector<RaycastHit> (*raycastAll)(const Sys::Vector2& screenPoint) = nullptr;
};

// Constant-initialised, so a hook set from any static initialiser is never overwritten.
inline constinit UiHooks g_uiHooks{};

} // namespace Detail

} // namespace Engine
