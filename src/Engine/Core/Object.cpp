#include "Engine/Core/Object.h"

#include <atomic>

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

namespace {
std::atomic<std::int32_t> g_nextInstanceId{1};
} // namespace

Object::Object() noexcept : _instanceId(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() = default;

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Object, "Engine.Object")
{
    t.Module("Engine").Abstract();
}
