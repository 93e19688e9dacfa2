#pragma once
// A load operation as the asset owners count it: copies share one operation and its reference
// count. Acquire adds an owner, Release drops one; when the last owner goes the catalogue's load is
// released (the asset unloads once no other operation holds it) and every copy reads as invalid.
// A load that fails gives its catalogue reference back at once, so a failure never pins an asset;
// the handle stays valid (status Failed) until its owners release it.

#include <functional>
#include <memory>
#include <string>

#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Core/AsyncOperation.h"

namespace Platform::Addressables {

namespace Detail {
struct OpState;
}

class OpHandle {
public:
    OpHandle() = default;
    // Takes over the catalogue operation as one owner.
    static OpHandle Wrap(const Engine::AssetHandle& handle);

    bool IsValid() const noexcept;
    // None while running (or for an invalid handle), then Succeeded or Failed.
    Engine::AsyncOperationStatus Status() const noexcept;
    bool IsDone() const noexcept { return Status() != Engine::AsyncOperationStatus::None; }
    // The asset once Succeeded and while valid, else null.
    std::shared_ptr<Sys::Object> Result() const;
    template <class T>
    std::shared_ptr<T> Result() const
    {
        return std::dynamic_pointer_cast<T>(Result());
    }
    std::string DebugName() const;
    // Runs `callback` when the load completes, or at once when it already has.
    void OnCompleted(std::function<void(const OpHandle&)> callback) const;

    // One more owner; false (and nothing) for an invalid handle.
    bool Acquire() const;
    // One owner less; false (and nothing) for an invalid handle.
    bool Release() const;
    int OwnerCount() const noexcept;

    friend bool operator==(const OpHandle& a, const OpHandle& b) noexcept { return a._state == b._state; }

private:
    std::shared_ptr<Detail::OpState> _state;
};

} // namespace Platform::Addressables
