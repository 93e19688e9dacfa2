#pragma once
// The screen's safe area (clear of notches, rounded corners and gesture bars) as four insets in the
// units of a full-size UI rectangle. `SafeAreaTracking` sits on that rectangle (a canvas or a panel
// root) and tells its observers whenever the insets change; `SafeArea` sits on a stretched element
// below it and moves its edges by them: inward for content, outward (`_negative`) for a background
// that must reach into the unsafe border.

#include <cstdint>
#include <functional>
#include <optional>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Rect.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Platform::UI {

class SafeAreaTracking final : public Engine::Component {
    SYS_OBJECT(SafeAreaTracking)

public:
    // The insets by form only: x is the left inset, y the bottom inset, x + width the right one and
    // y + height the top one.
    using ChangeSizeEvent = Engine::Event<const Sys::Rect&>;
    using ObserverId = ChangeSizeEvent::ListenerId;

    // Calls `onChangeSize` at once when the insets are known.
    ObserverId AddObserver(std::function<void(const Sys::Rect&)> onChangeSize);
    void RemoveObserver(ObserverId id);
    void UpdateSafeArea();

    const std::optional<Sys::Rect>& CurrentSize() const noexcept { return _currentSize; }

    // Settings of the view template: subtracted from the left and bottom (min), right and top (max)
    // insets that are above 0.
    Sys::Vector2 _negativeOffsetsMin{};
    Sys::Vector2 _negativeOffsetsMax{};

protected:
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    bool Changed() const;

    Sys::Rect _safeArea{};
    Sys::Rect _canvasRect{};
    float _screenWidth = 0.0f;
    float _screenHeight = 0.0f;
    std::optional<Sys::Rect> _currentSize;
    ChangeSizeEvent OnChangeSize;
};

class SafeArea final : public Engine::Component {
    SYS_OBJECT(SafeArea)

public:
    SafeArea() { SkipPerFrameCallbacks(); }

    void ChangeSafeArea(const Sys::Rect& insets);

    // Setting of the view template: grow by the insets instead of shrinking.
    bool _negative = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<SafeAreaTracking> _safeAreaTracking;
    std::optional<SafeAreaTracking::ObserverId> _observer;
};

} // namespace Platform::UI
