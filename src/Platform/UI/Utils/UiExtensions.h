#pragma once
// Small helpers of views: a scale pulse, centring a scroll view on an item, and an awaitable
// auto-reset signal.

#include <functional>
#include <memory>

#include "Engine/Tweens/Tween.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/AsyncSemaphore.h"

namespace Engine {
class RectTransform;
class ScrollRect;
} // namespace Engine

namespace Platform::Utils {

class RectTransformExtensions {
public:
    RectTransformExtensions() = delete;
    // Scales to startScale × coeff (in-cubic), runs `callback`, scales back (out-cubic) and ends
    // at startScale exactly; a zero startScale stands for the element's current scale. The
    // sequence is tied to the element.
    static std::shared_ptr<Engine::Sequence> MakeShake(Engine::RectTransform& element, float coeff, float durationIn,
                                                       float durationOut, Sys::Vector3 startScale,
                                                       std::function<void()> callback = {});
};

class ScrollRectExtensions {
public:
    ScrollRectExtensions() = delete;
    // Scrolls so that the centre of `target` comes to the centre of `mask`, on the axes the view
    // scrolls; clamped to 0..1 unless the movement is unrestricted.
    static void CenterOnItem(Engine::ScrollRect& scrollView, const Engine::RectTransform& target,
                             const Engine::RectTransform& mask);
    static Sys::Vector3 GetWidgetWorldPoint(const Engine::RectTransform& element);
    static Sys::Vector3 GetWorldPointInWidget(const Engine::RectTransform& element, const Sys::Vector3& worldPoint);
};

// Counted signals: a Set with nobody waiting lets the next wait pass at once. Any thread.
class AutoResetEventAsync {
public:
    AutoResetEventAsync() : _semaphore(0) {}
    Sys::Task<> WaitAsync(Sys::CancellationToken token = {}) { return _semaphore.WaitAsync(token); }
    void Set() { _semaphore.Release(); }

private:
    Sys::AsyncSemaphore _semaphore;
};

} // namespace Platform::Utils
