#pragma once
// The owners of loaded assets. Each gives back, exactly once, the references it holds:
// AssetHolder one asset reference (released when replaced or cleared), AssetsHolder a list
// released together, AssetHandler one load operation handle.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/UI/Addressables/AddressableUtils.h"

namespace Platform::Addressables {

class AssetHolder {
public:
    AssetHolder() = default;
    AssetHolder(const AssetHolder&) = delete;
    AssetHolder& operator=(const AssetHolder&) = delete;
    // A holder that goes away gives its reference back, so a view cannot leak one by forgetting.
    ~AssetHolder() { SetValue(nullptr); }

    const AssetReferencePtr& Value() const noexcept { return _asset; }
    // Releases the held reference first unless it is the one given.
    void SetValue(AssetReferencePtr reference);
    bool IsValid() const;
    template <class T>
    std::shared_ptr<T> Get() const
    {
        return Get<T>(_asset);
    }
    template <class T>
    static std::shared_ptr<T> Get(const AssetReferencePtr& reference)
    {
        return reference ? std::dynamic_pointer_cast<T>(reference->Asset()) : nullptr;
    }

    // The reference when its load succeeded (or nothing had to load), else null.
    static Sys::Task<AssetReferencePtr> Load(AssetReferencePtr reference, Sys::CancellationToken token = {});
    // A new load of its own: the handle on success; faults with "Load error (asset='...'
    // status=...)" otherwise, and is cancelled (its load released) when the token fired by then.
    // An invalid reference gives an invalid handle and loads nothing.
    static Sys::Task<OpHandle> LoadT(AssetReferencePtr reference, Sys::CancellationToken token = {});

private:
    AssetReferencePtr _asset;
};

class AssetsHolder {
public:
    AssetsHolder() = default;
    AssetsHolder(const AssetsHolder&) = delete;
    AssetsHolder& operator=(const AssetsHolder&) = delete;
    ~AssetsHolder() { Cleanup(); }

    // Null before the first Add.
    const AssetReferences* Items() const noexcept { return _items ? &*_items : nullptr; }
    void Add(AssetReferencePtr reference);
    void AddRange(const AssetReferences* references);
    void AddRange(const AssetReferences& references) { AddRange(&references); }
    // Releases the first equal entry; a reference not in the list is not released.
    void Remove(const AssetReferencePtr& reference);
    void Cleanup();
    void OnDestroy() { Cleanup(); }

private:
    std::optional<AssetReferences> _items;
};

class AssetHandler {
public:
    AssetHandler() = default;
    AssetHandler(const AssetHandler&) = delete;
    AssetHandler& operator=(const AssetHandler&) = delete;
    ~AssetHandler() { SetValue(OpHandle()); }

    const OpHandle& Value() const noexcept { return _op; }
    // Always releases the held handle first, also when the new one is the same.
    void SetValue(OpHandle handle);
    bool IsValid() const noexcept { return _op.IsValid(); }
    template <class T>
    std::shared_ptr<T> Get() const
    {
        return _op.IsValid() ? _op.Result<T>() : nullptr;
    }
    template <class T>
    static Sys::Task<std::shared_ptr<T>> LoadHandle(const AssetReferencePtr& reference, OpHandle& handle)
    {
        return AddressableUtils::LoadAsset<T>(reference, handle);
    }

private:
    OpHandle _op;
};

} // namespace Platform::Addressables
