/*
 * Registers a drawable's colour and raycast flag as properties and copies both on cloning; derived
 * classes call this clone step before copying their own fields.
 */
#include "Engine/UI/Widgets/Graphic.h"

#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

Graphic::Graphic() noexcept { SkipPerFrameCallbacks(); }
Graphic::~Graphic() = default;

void Graphic::OnCloneFrom(const Component& source, CloneContext&)
{
    const auto& other = static_cast<const Graphic&>(source);
    _color = other._color;
    _raycastTarget = other._raycastTarget;
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Graphic, "Engine.Graphic")
{
    using G = Engine::Graphic;
    t.Base<Engine::Component>().Module("Engine");
    t.Property("color", &G::color).Setter(&G::SetColor);
    // Shares storage with color's a channel, so of the two properties the one set last decides the
    // alpha.
    t.Property("alpha", &G::alpha).Setter(&G::SetAlpha);
    t.Property("raycastTarget", &G::raycastTarget).Setter(&G::SetRaycastTarget);
}
