#pragma once
// The walk that fills a resource manager. From a root resource it visits, depth first in field
// order and by ascending array index, every value reachable through public instance fields and
// array elements, registers every resource by GUID with its asset name (a later resource with an
// already registered GUID is neither registered nor walked), and collects for every resource the
// addressable asset references reachable from it, each with the mask of the field that holds it.
// A reference is recorded for the resource holding it and for every resource through which the
// walk reached that one. Lists and maps are not entered. A walker serves one walk.
//
// Errors end the walk at once (the tables are then incomplete and must not be used):
// "missing referenced asset: {location}" for a reference to a destroyed asset, "empty resource
// guid: {name}" for a resource whose GUID reads empty; both Sys::ArgumentException.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Time/Guid.h"

namespace Sys {
class FieldInfo;
class Object;
class TypeInfo;
} // namespace Sys

namespace Platform::Logic::Resources {

class Resource;

class ResourceProcessor {
public:
    struct ResourceEntry {
        std::shared_ptr<Resource> Item;
        std::optional<std::string> Name;
    };
    using ResourceTable = Sys::Dictionary<Sys::Guid, ResourceEntry>;
    using AssetReferenceTable = Sys::Dictionary<std::shared_ptr<Resource>, AssetReferenceList>;

    // Where a visited value sits: the object holding the field, the field, and the position in an
    // array (-1 for a value that is not an array element).
    struct Location {
        // The object holding the field (a resource's text is its asset name), or, for a field of
        // a value record, the record's type (its text is the type's full name).
        const Sys::Object* Parent = nullptr;
        const Sys::TypeInfo* ParentType = nullptr;
        const Sys::FieldInfo* Field = nullptr;
        std::int32_t Index = -1;
        // "{parent}.{field}" or "{parent}.{field}[{index}]".
        std::string ToString() const;
    };

    ResourceProcessor();
    ~ResourceProcessor();
    ResourceProcessor(const ResourceProcessor&) = delete;
    ResourceProcessor& operator=(const ResourceProcessor&) = delete;

    // Walks from the root, then removes repeated pairs (same reference object and mask) from
    // every list, keeping the first of each.
    void Start(const std::shared_ptr<Resource>& root);

    // GUID -> (resource, asset name), in discovery order.
    const ResourceTable& Resources() const noexcept { return _resources; }
    ResourceTable& Resources() noexcept { return _resources; }
    // Resource -> the asset references it needs.
    const AssetReferenceTable& AssetReferences() const noexcept { return _assetReferences; }
    AssetReferenceTable& AssetReferences() noexcept { return _assetReferences; }

private:
    struct Walk;

    ResourceTable _resources;
    AssetReferenceTable _assetReferences;
};

} // namespace Platform::Logic::Resources
