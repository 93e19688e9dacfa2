#pragma once
// A canvas: the root of a UI tree. A root canvas (one with no enabled canvas above it) sizes and
// places its rect transform in the canvas update of every frame (and when it is enabled):
//   ScreenSpaceOverlay  the rect covers the screen in canvas units (pixels / scale factor), world
//                       space is screen pixels (origin bottom left)
//   ScreenSpaceCamera   the same rect, placed planeDistance in front of the world camera and
//                       scaled so that it fills that camera's view (overlay without a camera)
//   WorldSpace          the rect transform is left as it is
// Elements are drawn, and hit, in tree order: later siblings in front of earlier ones. Each root
// canvas, and each nested canvas with overrideSorting, draws its part of the tree as one piece
// placed by its sorting order (higher in front; equal orders keep tree order, a nested canvas
// after the one it is in); a nested canvas without overrideSorting is drawn as part of the canvas
// above it, in tree order. The subtree of a nested overriding canvas is drawn with it, not with
// the canvas above. Sorting orders of root and nested canvases compare with one another.

#include <cstdint>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
SYS_TYPE_OF(RenderMode);

// One entry of the draw order (Canvas::DrawOrder).
struct CanvasDrawItem {
    SceneObject* object = nullptr;
    Canvas* canvas = nullptr;
};

class Canvas : public Component {
    SYS_OBJECT(Canvas)

public:
    Canvas() noexcept;
    ~Canvas() override;

    RenderMode renderMode() const noexcept { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    Camera* worldCamera() const noexcept;
    void SetWorldCamera(Camera* camera);
    float planeDistance() const noexcept { return _planeDistance; }
    void SetPlaneDistance(float distance);
    // Canvas units per screen pixel are 1 / scaleFactor (a canvas scaler sets it).
    float scaleFactor() const noexcept { return _scaleFactor; }
    void SetScaleFactor(float factor);
    std::int32_t sortingOrder() const noexcept { return _sortingOrder; }
    void SetSortingOrder(std::int32_t order) noexcept { _sortingOrder = order; }
    bool overrideSorting() const noexcept { return _overrideSorting; }
    void SetOverrideSorting(bool value) noexcept { _overrideSorting = value; }

    bool isRootCanvas() const;
    // The topmost enabled canvas at or above this one.
    Canvas* rootCanvas() const;
    // The camera screen points of this canvas's elements are seen through: null for an overlay
    // canvas (screen points are world points), else the world camera.
    Camera* eventCamera() const;

    // Sizes and places a root canvas's rect for the current screen (the canvas update does this
    // every frame).
    void UpdateRootRect();

    // The canvas whose sorting order places this one's elements: this one when it is a root canvas
    // or overrides sorting, else the nearest enabled canvas above that overrides sorting, else the
    // root canvas.
    Canvas* sortingCanvas() const;

    // The enabled root canvases of the current App, back to front: by sorting order, then by scene
    // (in the order scenes were made, the persistent scene last) and tree order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // The enabled root canvases and nested canvases with override sorting, back to front: by
    // sorting order, then scene and tree order.
    static std::vector<Canvas*> CanvasesInDrawOrder();
    // Every active object at or under an enabled canvas, back to front (the draw order), each with
    // the canvas that places it (sortingCanvas of its nearest canvas).
    static std::vector<CanvasDrawItem> DrawOrder();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    std::weak_ptr<Camera> _worldCamera;
    float _planeDistance = 100.0f;
    float _scaleFactor = 1.0f;
    std::int32_t _sortingOrder = 0;
    bool _overrideSorting = false;
};

enum class ScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };
SYS_TYPE_OF(ScaleMode);

// Sets its canvas's scale factor: a constant, or from how the screen compares with a reference
// resolution (the width's and the height's ratios blended by matchWidthOrHeight, 0 = width,
// 1 = height, on a logarithmic scale). Applied in the canvas update before the canvas is sized.
class CanvasScaler : public Component {
    SYS_OBJECT(CanvasScaler)

public:
    CanvasScaler() noexcept;
    ~CanvasScaler() override;

    ScaleMode scaleMode() const noexcept { return _mode; }
    void SetScaleMode(ScaleMode mode) noexcept { _mode = mode; }
    float scaleFactor() const noexcept { return _scaleFactor; }
    void SetScaleFactor(float factor) noexcept { _scaleFactor = factor; }
    const Sys::Vector2& referenceResolution() const noexcept { return _referenceResolution; }
    void SetReferenceResolution(const Sys::Vector2& resolution) noexcept { _referenceResolution = resolution; }
    float matchWidthOrHeight() const noexcept { return _match; }
    void SetMatchWidthOrHeight(float match) noexcept { _match = match; }

    // The factor for a screen of that size.
    float FactorFor(float screenWidth, float screenHeight) const;
    void Apply();

protected:
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    ScaleMode _mode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.0f;
    Sys::Vector2 _referenceResolution{1080.0f, 1920.0f};
    float _match = 0.0f;
};

} // namespace Engine
