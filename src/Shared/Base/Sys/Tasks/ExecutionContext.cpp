/*
 * Holds the current flow in a thread-local pointer to a snapshot of slot values sorted by slot
 * number. Reading searches that snapshot; writing builds a changed copy and swaps the pointer, so
 * captures stay as they were and cost only a shared pointer copy.
 */
#include "Shared/Base/Sys/Tasks/ExecutionContext.h"

#include <algorithm>
#include <atomic>

namespace Sys {

namespace {
thread_local ExecutionContext::Ptr t_flow;
std::atomic<std::uint64_t> g_nextSlot{1};
} // namespace

ExecutionContext::Ptr ExecutionContext::Capture() noexcept
{
    return t_flow;
}

ExecutionContext::Ptr ExecutionContext::Exchange(Ptr flow) noexcept
{
    // After the swap the parameter holds the previous flow, which the caller needs in order to
    // restore it.
    t_flow.swap(flow);
    return flow;
}

std::uint64_t ExecutionContext::NewSlot() noexcept
{
    return g_nextSlot.fetch_add(1, std::memory_order_relaxed);
}

const void* ExecutionContext::Find(std::uint64_t slot) noexcept
{
    const ExecutionContext* flow = t_flow.get();
    if (!flow)
        return nullptr;
    auto it = std::lower_bound(flow->_values.begin(), flow->_values.end(), slot,
                               [](const auto& entry, std::uint64_t s) { return entry.first < s; });
    return it != flow->_values.end() && it->first == slot ? it->second.get() : nullptr;
}

void ExecutionContext::Set(std::uint64_t slot, std::shared_ptr<const void> value)
{
    auto next = std::make_shared<ExecutionContext>();
    if (t_flow)
        next->_values = t_flow->_values;
    auto& values = next->_values;
    auto it = std::lower_bound(values.begin(), values.end(), slot,
                               [](const auto& entry, std::uint64_t s) { return entry.first < s; });
    // The search gives the slot's entry or the place to insert it, which keeps the order Find
    // relies on: adding slot 2 to slots 1 and 3 puts it between them.
    if (it != values.end() && it->first == slot)
        it->second = std::move(value);
    else
        values.emplace(it, slot, std::move(value));
    t_flow = std::move(next);
}

} // namespace Sys
