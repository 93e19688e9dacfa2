#include "Shared/Base/Sys/Tasks/SynchronizationContext.h"

namespace Sys {

namespace {
// The owner of the context keeps it alive for as long as it is installed on a thread.
thread_local SynchronizationContext* t_context = nullptr;
} // namespace

SynchronizationContext* SynchronizationContext::Current() noexcept
{
    return t_context;
}

std::shared_ptr<SynchronizationContext> SynchronizationContext::CurrentShared()
{
    return t_context ? t_context->shared_from_this() : nullptr;
}

SynchronizationContext::Scope::Scope(SynchronizationContext* context) noexcept : _saved(t_context)
{
    t_context = context;
}

SynchronizationContext::Scope::~Scope()
{
    t_context = _saved;
}

} // namespace Sys
