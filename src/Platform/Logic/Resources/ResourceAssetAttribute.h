#pragma once
// Markers placed on fields of data asset classes (registration tables attach them with
// `.WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::OnDemand))`).

#include <cstdint>

#include "Platform/Logic/Resources/ResourceAssetMask.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Platform::Logic::Resources {

// The mask bits under which the addressable asset references held by the field (directly or as
// array elements) are registered. A field without it registers its references with mask 0, which
// no request matches. Registered as "Platform.Logic.Resources.ResourceAssetAttribute".
class ResourceAssetAttribute : public Sys::Attribute {
    SYS_OBJECT(ResourceAssetAttribute)

public:
    explicit ResourceAssetAttribute(Sys::Blank b) : Attribute(b) {}
    explicit ResourceAssetAttribute(ResourceAssetMask mask) : Mask(static_cast<std::uint32_t>(mask)) {}
    explicit ResourceAssetAttribute(std::uint32_t mask) : Mask(mask) {}

    std::uint32_t Mask = 0;
};

// Names the type of resource a field is meant to hold (an editor aid); nothing at run time reads
// it. Registered as "Platform.Logic.Resources.FilterAttribute".
class FilterAttribute : public Sys::Attribute {
    SYS_OBJECT(FilterAttribute)

public:
    explicit FilterAttribute(Sys::Blank b) : Attribute(b) {}
    explicit FilterAttribute(const Sys::TypeInfo& type) : Type(&type) {}

    const Sys::TypeInfo* Type = nullptr;
};

} // namespace Platform::Logic::Resources
