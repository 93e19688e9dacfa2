/*
 * Fits root canvases to the screen, lists them in draw order and collects the layouts that need a
 * rebuild. Canvases join the App's CanvasSystem when enabled and leave it when disabled. On each
 * UpdateCanvases a root canvas first takes its factor from its scaler and then has its rect
 * refitted, which also happens at once when a setter changes an input. Layout changes take a
 * separate path: MarkLayoutForRebuild queues the topmost affected rect and RebuildLayouts empties
 * that queue. The last part describes the types and their properties for reflection.
 */
#include "Engine/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Rendering/Camera.h"
#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneInternal.h"
#include "Engine/UI/CanvasSystem.h"
#include "Engine/UI/Layout.h"
#include "Shared/Base/Sys/Math/Mathf.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

using Sys::Vector2;
using Sys::Vector3;

// ---- canvas ----

Canvas::Canvas() noexcept = default;
Canvas::~Canvas() = default;

// Switching to WorldSpace leaves the rect with its last fitted values, because UpdateRootRect
// returns early in that mode.
void Canvas::SetRenderMode(RenderMode mode)
{
    _renderMode = mode;
    UpdateRootRect();
}

Camera* Canvas::worldCamera() const noexcept { return Live(_worldCamera); }

void Canvas::SetWorldCamera(Camera* camera)
{
    _worldCamera = WeakOf(camera);
    UpdateRootRect();
}

void Canvas::SetPlaneDistance(float distance)
{
    _planeDistance = distance;
    UpdateRootRect();
}

// The value is stored unchecked; UpdateRootRect treats zero or less as 1.
void Canvas::SetScaleFactor(float factor)
{
    _scaleFactor = factor;
    UpdateRootRect();
}

// Nothing is cached: the parents are walked on every call, so reparenting or disabling an outer
// canvas counts from the next call on.
bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

// Climbs to the top of the tree without stopping at the first hit, so the outermost enabled canvas
// wins. Disabled canvases on the way are passed over, and with none above the result is this
// canvas, whether or not it is enabled itself.
Canvas* Canvas::rootCanvas() const
{
    const Canvas* root = this;
    const SceneObject* owner = sceneObject();
    for (const SceneObject* o = owner ? owner->parent() : nullptr; o; o = o->parent()) {
        for (const auto& component : o->components()) {
            if (const auto* canvas = dynamic_cast<const Canvas*>(component.get()); canvas && canvas->isActiveAndEnabled())
                root = canvas;
        }
    }
    return const_cast<Canvas*>(root);
}

// The mode and camera are those of the root canvas; a nested canvas's own settings play no part.
// Null is the regular answer for an overlay, and also comes back in camera mode while no camera is
// set.
Camera* Canvas::eventCamera() const
{
    const Canvas* root = rootCanvas();
    switch (root->_renderMode) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return root->worldCamera();
    case RenderMode::WorldSpace:
        return root->worldCamera() ? root->worldCamera() : Camera::main();
    }
    return nullptr;
}

// Fits the rect so that size times scale covers the screen. A 1920x1080 overlay with factor 2 gets
// a size of 960x540, a scale of 2 and its position at (960, 540, 0). Nested and world-space
// canvases keep the rect they have.
void Canvas::UpdateRootRect()
{
    if (!isActiveAndEnabled() || !isRootCanvas() || _renderMode == RenderMode::WorldSpace)
        return;
    RectTransform* rect = rectTransform();
    App* app = App::TryCurrent();
    if (!rect || !app)
        return;
    const ScreenState& screen = app->impl().screen;
    const float factor = _scaleFactor > 0.0f ? _scaleFactor : 1.0f;
    const auto width = static_cast<float>(screen.width);
    const auto height = static_cast<float>(screen.height);
    const Vector2 size(width / factor, height / factor);
    // Only what differs is written, so an unchanged screen marks no layout dirty.
    if (!rect->anchorMin().Equals(Vector2::zero))
        rect->SetAnchorMin(Vector2::zero);
    if (!rect->anchorMax().Equals(Vector2::zero))
        rect->SetAnchorMax(Vector2::zero);
    if (!rect->pivot().Equals(Vector2(0.5f, 0.5f)))
        rect->SetPivot(Vector2(0.5f, 0.5f));
    if (!rect->sizeDelta().Equals(size))
        rect->SetSizeDelta(size);
    // Null for an overlay as well as for camera mode without a camera, so the latter is laid out
    // like an overlay until a camera is set.
    Camera* camera = _renderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    Vector3 position;
    Sys::Quaternion rotation = Sys::Quaternion::identity;
    float scale;
    if (camera && camera->transform()) {
        const Transform& eye = *camera->transform();
        position = eye.position() + eye.forward() * _planeDistance;
        rotation = eye.rotation();
        // The factor cancels out against the size: 1920 pixels with factor 2 are 960 units, each
        // two pixels' worth of world length, so the canvas spans 1920 pixels at the plane
        // distance.
        scale = camera->WorldPerPixelAt(_planeDistance) * factor;
    } else {
        // The centre of the screen, which matches the pivot of (0.5, 0.5) set above.
        position = Vector3(width * 0.5f, height * 0.5f, 0.0f);
        scale = factor;
    }
    if (!rect->position().Equals(position))
        rect->SetPosition(position);
    if (!rect->rotation().Equals(rotation))
        rect->SetRotation(rotation);
    const Vector3 scales(scale, scale, scale);
    if (!rect->localScale().Equals(scales))
        rect->SetLocalScale(scales);
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder()
{
    std::vector<Canvas*> result;
    App* app = App::TryCurrent();
    if (!app)
        return result;
    // Tree order: a pre-order walk of every scene's roots.
    std::vector<Scene*> scenes = app->scenes();
    // Appended last, so among equal sorting orders its canvases come after those of the other
    // scenes.
    scenes.push_back(&app->persistentScene());
    auto visit = [&result](auto& self, const SceneObject& object) -> void {
        // An inactive object ends the walk for its whole subtree.
        if (!object.activeInHierarchy())
            return;
        for (const auto& component : object.components()) {
            auto* canvas = dynamic_cast<Canvas*>(component.get());
            if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas())
                result.push_back(canvas);
        }
        for (std::size_t i = 0; i < object.childCount(); ++i)
            self(self, *object.child(i));
    };
    for (Scene* scene : scenes) {
        for (SceneObject* root : scene->GetRootObjects())
            visit(visit, *root);
    }
    // The sort has to be stable: canvases with the same sortingOrder keep the tree order gathered
    // above.
    std::stable_sort(result.begin(), result.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return result;
}

// The RectTransform is added first because UpdateRootRect gives up without one.
void Canvas::OnEnable()
{
    SceneObject* owner = sceneObject();
    if (owner && !owner->rectTransform())
        owner->AddComponent<RectTransform>();
    if (owner)
        if (auto* system = Detail::CanvasSystem::Of(*owner))
            system->AddCanvas(*this);
    UpdateRootRect();
}

// The system keeps plain pointers, so a canvas must leave the list here or later updates would
// still reach it.
void Canvas::OnDisable()
{
    if (SceneObject* owner = sceneObject())
        if (auto* system = Detail::CanvasSystem::Of(*owner))
            system->RemoveCanvas(*this);
}

// Writes the fields directly, not through the setters, so the rect is not refitted here; that
// follows with OnEnable or the next UpdateCanvases. The camera reference alone goes through the
// clone context.
void Canvas::OnCloneFrom(const Component& source, CloneContext& context)
{
    const auto& other = static_cast<const Canvas&>(source);
    _renderMode = other._renderMode;
    _worldCamera = context.Remap(other._worldCamera);
    _planeDistance = other._planeDistance;
    _scaleFactor = other._scaleFactor;
    _sortingOrder = other._sortingOrder;
    _overrideSorting = other._overrideSorting;
}

// ---- canvas scaler ----

CanvasScaler::CanvasScaler() noexcept = default;
CanvasScaler::~CanvasScaler() = default;

// Blends the width and height ratios as logarithms, so that doubling one side and halving the
// other cancel out at a match of 0.5: logs of 1 and -1 blend to 0, a factor of 1, where a plain
// average of 2 and 0.5 would give 1.25. A match of 0 follows the width alone, 1 the height alone.
float CanvasScaler::FactorFor(float screenWidth, float screenHeight) const
{
    // A reference side of zero or less cannot be divided by, so the fixed factor serves there too.
    if (_mode == ScaleMode::ConstantPixelSize || _referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f)
        return _scaleFactor;
    const double logWidth = std::log2(static_cast<double>(screenWidth) / _referenceResolution.x);
    const double logHeight = std::log2(static_cast<double>(screenHeight) / _referenceResolution.y);
    const double blend = logWidth + (logHeight - logWidth) * static_cast<double>(Sys::Mathf::Clamp01(_match));
    return static_cast<float>(std::pow(2.0, blend));
}

void CanvasScaler::Apply()
{
    Canvas* canvas = GetComponent<Canvas>();
    App* app = App::TryCurrent();
    if (!canvas || !app || !isActiveAndEnabled())
        return;
    const ScreenState& screen = app->impl().screen;
    const float factor = FactorFor(static_cast<float>(screen.width), static_cast<float>(screen.height));
    // SetScaleFactor refits the rect, so it is called only for a new factor.
    if (canvas->scaleFactor() != factor)
        canvas->SetScaleFactor(factor);
}

void CanvasScaler::OnCloneFrom(const Component& source, CloneContext&)
{
    const auto& other = static_cast<const CanvasScaler&>(source);
    _mode = other._mode;
    _scaleFactor = other._scaleFactor;
    _referenceResolution = other._referenceResolution;
    _match = other._match;
}

// ---- the canvas update ----

namespace Detail {

// The cast relies on MakeCanvasSystem below having made the App's UI state. Null when the object
// has no App, which callers check for.
CanvasSystem* CanvasSystem::Of(const SceneObject& object) noexcept
{
    App* app = Lifecycle::AppOf(object);
    return app ? static_cast<CanvasSystem*>(app->impl().ui.get()) : nullptr;
}

// Adding a canvas twice has no effect, so each is updated once per pass.
void CanvasSystem::AddCanvas(Canvas& canvas)
{
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end())
        _canvases.push_back(&canvas);
}

void CanvasSystem::RemoveCanvas(Canvas& canvas)
{
    _canvases.erase(std::remove(_canvases.begin(), _canvases.end(), &canvas), _canvases.end());
}

namespace {
bool HasActiveGroup(const SceneObject& object)
{
    for (const auto& component : object.components()) {
        if (dynamic_cast<const ILayoutGroup*>(component.get()) && component->isActiveAndEnabled())
            return true;
    }
    return false;
}
} // namespace

// Queues one rect per chain of groups. For a rect in group B, itself in group A under a plain
// panel, the climb goes to B, then A, and stops there because the panel has no active group. A
// rect with no group directly above it is queued itself.
void CanvasSystem::MarkLayoutForRebuild(RectTransform& rect)
{
    if (_rebuilding > 0)
        return; // the pass in progress sets these values itself
    SceneObject* object = rect.sceneObject();
    if (!object)
        return;
    // The layout to rebuild is the one at the top of the chain of groups above the rect.
    SceneObject* root = object;
    while (root->parent() && root->parent()->rectTransform() && HasActiveGroup(*root->parent()))
        root = root->parent();
    RectTransform* rootRect = root->rectTransform();
    if (!rootRect)
        return;
    // Many changes under one layout lead to the same root, which is queued once.
    for (const auto& dirty : _dirty) {
        if (dirty.get() == rootRect)
            return;
    }
    _dirty.emplace_back(rootRect);
}

void CanvasSystem::UpdateCanvases()
{
    // Iterates over a copy, so a canvas that is added or removed during the updates does not
    // invalidate the loop.
    const auto canvases = _canvases;
    for (Canvas* canvas : canvases) {
        if (!canvas->isRootCanvas())
            continue;
        // The scaler goes first so that the refit below uses the new factor. The refit runs even
        // when the factor is unchanged, since the screen or the camera may have changed.
        if (auto* scaler = canvas->GetComponent<CanvasScaler>())
            scaler->Apply();
        canvas->UpdateRootRect();
    }
}

// Returns whether anything was queued, even if every queued rect has since gone.
bool CanvasSystem::RebuildLayouts()
{
    if (_dirty.empty())
        return false;
    // Takes the queue away before rebuilding, so rects marked from here on land in an empty list
    // for the next call. The clear is needed because a moved-from vector has no specified content.
    auto dirty = std::move(_dirty);
    _dirty.clear();
    // Parents first, so that a layout inside another is rebuilt with its final size.
    std::vector<RectTransform*> roots;
    for (const auto& ref : dirty) {
        if (RectTransform* rect = ref.get())
            roots.push_back(rect);
    }
    for (RectTransform* rect : roots) {
        bool inside = false;
        // Only outermost rects are rebuilt directly: with A, B below A and an unrelated C queued,
        // A and C are. The comparison with itself is left out so that a rect never counts as
        // inside itself.
        for (RectTransform* other : roots)
            inside = inside || (other != rect && rect->IsChildOf(*other));
        if (!inside)
            RebuildLayout(*rect);
    }
    return true;
}

namespace {
std::unique_ptr<UiState> MakeCanvasSystem(App&) { return std::make_unique<CanvasSystem>(); }
// The comma expression installs the factory during static initialisation and yields true; the
// constant exists only for that side effect.
[[maybe_unused]] const bool kRegistered = (g_uiHooks.makeState = &MakeCanvasSystem, true);
} // namespace

} // namespace Detail

} // namespace Engine

namespace Engine {
SYS_DEFINE_TYPE_OF(RenderMode, "Engine.RenderMode")
{
    t.Module("Engine");
    t.Member("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay);
    t.Member("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera).Member("WorldSpace", RenderMode::WorldSpace);
}
SYS_DEFINE_TYPE_OF(ScaleMode, "Engine.ScaleMode")
{
    t.Module("Engine");
    t.Member("ConstantPixelSize", ScaleMode::ConstantPixelSize).Member("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize);
}
} // namespace Engine

// Writes through reflection use the same setters as C++ code, so they refit the rect as well.
SYS_DEFINE_TYPE(Engine::Canvas, "Engine.Canvas")
{
    using C = Engine::Canvas;
    using Cam = std::shared_ptr<Engine::Camera>;
    t.Base<Engine::Component>().Module("Engine");
    t.Property("renderMode", &C::renderMode).Setter(&C::SetRenderMode);
    // The property deals in shared pointers while the canvas takes a plain one, so the getter
    // locks a Ref and the setter unwraps it; an empty pointer clears the camera.
    t.Property("worldCamera", +[](C& c) { return Engine::Ref<Engine::Camera>(c.worldCamera()).Lock(); })
        .Setter(+[](C& c, Cam camera) { c.SetWorldCamera(camera.get()); });
    t.Property("planeDistance", &C::planeDistance).Setter(&C::SetPlaneDistance);
    t.Property("scaleFactor", &C::scaleFactor).Setter(&C::SetScaleFactor);
    t.Property("sortingOrder", &C::sortingOrder).Setter(&C::SetSortingOrder);
    t.Property("overrideSorting", &C::overrideSorting).Setter(&C::SetOverrideSorting);
}
SYS_DEFINE_TYPE(Engine::CanvasScaler, "Engine.CanvasScaler")
{
    using S = Engine::CanvasScaler;
    t.Base<Engine::Component>().Module("Engine");
    t.Property("scaleMode", &S::scaleMode).Setter(&S::SetScaleMode);
    t.Property("scaleFactor", &S::scaleFactor).Setter(&S::SetScaleFactor);
    t.Property("referenceResolution", &S::referenceResolution).Setter(&S::SetReferenceResolution);
    t.Property("matchWidthOrHeight", &S::matchWidthOrHeight).Setter(&S::SetMatchWidthOrHeight);
}
