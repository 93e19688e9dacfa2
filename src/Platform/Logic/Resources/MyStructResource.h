#pragma once
// A data asset that is not a resource: it has no GUID and is not indexed, but the resource walk
// enters its public fields, so resources and asset references inside it are found.
// Registered as "Platform.Logic.Resources.MyStructResource".

#include <cstddef>
#include <utility>

#include "Platform/Logic/Resources/DataAsset.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Platform::Logic::Resources {

class MyStructResource : public DataAsset {
    SYS_OBJECT(MyStructResource)

public:
    MyStructResource() = default;
    explicit MyStructResource(Sys::Blank b) : DataAsset(b) {}

    // Grows the array by one element and stores the item last.
    template <class T>
    static void AddToArray(Sys::Array<T>& items, T item)
    {
        Sys::Array<T> grown(items.Length() + 1);
        for (std::size_t i = 0; i < items.Length(); ++i)
            grown[i] = std::move(items[i]);
        grown[items.Length()] = std::move(item);
        items = std::move(grown);
    }
};

} // namespace Platform::Logic::Resources
