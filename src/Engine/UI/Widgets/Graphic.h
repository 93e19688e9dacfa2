#pragma once
// The base of drawn UI elements (images, labels): a colour and the raycast-target flag through
// which the hit tester sees the element.

#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine {

class Graphic : public Component, public IRaycastTarget {
    SYS_OBJECT(Graphic)

public:
    ~Graphic() override;

    const Sys::Color& color() const noexcept { return _color; }
    void SetColor(const Sys::Color& color) noexcept { _color = color; }
    float alpha() const noexcept { return _color.a; }
    void SetAlpha(float alpha) noexcept { _color.a = alpha; }
    bool raycastTarget() const noexcept { return _raycastTarget; }
    void SetRaycastTarget(bool value) noexcept { _raycastTarget = value; }

    bool IsRaycastTarget() const override { return _raycastTarget; }

protected:
    Graphic() noexcept;
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    Sys::Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    bool _raycastTarget = true;
};

} // namespace Engine
