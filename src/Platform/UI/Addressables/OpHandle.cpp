/*
 * Counts the owners of one catalogue load in a state that all copies of a handle share. Wrap
 * starts with one owner and listens for completion; Acquire and Release move the count, and the
 * catalogue's load is given back once, either on failure or with the last owner. Destroying a
 * handle does not lower the count, so each owner has to call Release.
 */
#include "Platform/UI/Addressables/OpHandle.h"

#include <utility>

namespace Platform::Addressables {

namespace Detail {
struct OpState {
    Engine::AssetHandle handle;
    Engine::AsyncOperationStatus status = Engine::AsyncOperationStatus::None;
    std::shared_ptr<Sys::Object> result;
    int owners = 1;
    bool catalogueHeld = true;

    void ReleaseCatalogue()
    {
        if (catalogueHeld && handle.IsValid()) {
            // The flag falls before the call, so a failed load that was already given back is not
            // released again when its last owner goes.
            catalogueHeld = false;
            handle.Release();
        }
        catalogueHeld = false;
    }
};
} // namespace Detail

OpHandle OpHandle::Wrap(const Engine::AssetHandle& handle)
{
    OpHandle op;
    op._state = std::make_shared<Detail::OpState>();
    op._state->handle = handle;
    // The callback holds the state weakly so that a pending load does not keep it alive by itself.
    // A waiter added through OnCompleted captures a full handle, which does keep it.
    std::weak_ptr<Detail::OpState> weak = op._state;
    handle.OnCompleted([weak](const Engine::AssetHandle& done) {
        auto state = weak.lock();
        if (!state)
            return;
        state->status = done.Status();
        if (state->status == Engine::AsyncOperationStatus::Succeeded)
            state->result = done.Result();
        else if (state->owners > 0)
            state->ReleaseCatalogue();
    });
    return op;
}

bool OpHandle::IsValid() const noexcept { return _state && _state->owners > 0; }

Engine::AsyncOperationStatus OpHandle::Status() const noexcept
{
    return _state ? _state->status : Engine::AsyncOperationStatus::None;
}

std::shared_ptr<Sys::Object> OpHandle::Result() const { return IsValid() ? _state->result : nullptr; }

std::string OpHandle::DebugName() const { return _state ? _state->handle.Key().ToString() : std::string(); }

void OpHandle::OnCompleted(std::function<void(const OpHandle&)> callback) const
{
    if (!_state || !callback)
        return;
    // The test above is for a state, not for owners, so a callback still runs for a load whose
    // last owner has released it.
    OpHandle self = *this;
    if (_state->status != Engine::AsyncOperationStatus::None) {
        callback(self);
        return;
    }
    // The catalogue calls its callbacks in the order added, and ours (added by Wrap) first, so
    // the status is settled when this one runs.
    _state->handle.OnCompleted([self, callback = std::move(callback)](const Engine::AssetHandle&) { callback(self); });
}

bool OpHandle::Acquire() const
{
    if (!IsValid())
        return false;
    ++_state->owners;
    return true;
}

bool OpHandle::Release() const
{
    if (!IsValid())
        return false;
    if (--_state->owners == 0) {
        _state->result.reset();
        _state->ReleaseCatalogue();
    }
    return true;
}

int OpHandle::OwnerCount() const noexcept { return _state ? _state->owners : 0; }

} // namespace Platform::Addressables
