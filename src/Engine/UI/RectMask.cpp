/*
 * Registers the rect mask as a component type; the clipping walk itself is a header template.
 */
#include "Engine/UI/RectMask.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

RectMask::RectMask() noexcept = default;
RectMask::~RectMask() = default;

} // namespace Engine

SYS_DEFINE_TYPE(Engine::RectMask, "Engine.RectMask")
{
    t.Base<Engine::Component>().Module("Engine");
}
