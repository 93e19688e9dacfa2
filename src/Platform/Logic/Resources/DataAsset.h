#pragma once
// The engine's data asset: a named asset object, made in the editor or at run time, that can be
// destroyed while references to it remain. A destroyed asset stays a valid object (nothing is
// freed under a holder); `IsAlive` is the test whether a reference still points to a live asset.
// Static data assets (`Resource`) derive from it.
//
// There is no engine layer yet, so the data layer defines the little of it that it needs; when the
// engine layer provides its own data asset class, this one becomes that class.
// Registered as "Platform.Logic.Resources.DataAsset".

#include <memory>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Types/Object.h"

namespace Platform::Logic::Resources {

class DataAsset : public Sys::Object {
    SYS_OBJECT(DataAsset)

public:
    DataAsset() = default;
    explicit DataAsset(Sys::Blank b) : Object(b) {}

    // The asset name.
    const std::string& Name() const noexcept { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // The asset was destroyed: references to it count as missing.
    bool IsDestroyed() const noexcept { return _destroyed; }
    void Destroy() noexcept { _destroyed = true; }

    // "<name> (<full type name>)".
    std::string ToString() const override;

    // A new asset of type T made at run time.
    template <class T>
    static std::shared_ptr<T> CreateInstance()
    {
        return Sys::MakeShared<T>();
    }

private:
    std::string _name;
    bool _destroyed = false;
};

// The reference points to an asset that exists and was not destroyed.
inline bool IsAlive(const DataAsset* asset) noexcept { return asset != nullptr && !asset->IsDestroyed(); }
inline bool IsAlive(const std::shared_ptr<const DataAsset>& asset) noexcept { return IsAlive(asset.get()); }

} // namespace Platform::Logic::Resources
