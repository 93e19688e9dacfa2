#pragma once
// The instance a reference (strong or weak) of a declared world object or data asset class holds.
// Every reference of every object written goes through here, so these are inline, and live apart
// from KnownTypes.h, whose users need none of these classes' headers.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary::Detail {

// Every instance of such a declared class is one of these, so no look-up of its exact type is
// needed. `keep` holds a locked weak reference.
inline const WorldObject* WorldObjectIn(const Sys::StorageOps& ops, const void* storage,
                                        std::shared_ptr<Sys::Object>& keep)
{
    return static_cast<const WorldObject*>(ops.peek(storage, keep));
}

inline const Resource* ResourceIn(const Sys::StorageOps& ops, const void* storage, std::shared_ptr<Sys::Object>& keep)
{
    return static_cast<const Resource*>(ops.peek(storage, keep));
}

// Where a GUID's representation is its 16-byte form (the fields little-endian, then the eight
// bytes, without padding), that form is a plain copy: every reference to an asset is written this
// way, over and over. The check is made on a known value at compile time.
constexpr bool GuidIsItsForm()
{
    using GuidBytes = std::array<std::uint8_t, 16>;
    if constexpr (std::endian::native != std::endian::little || sizeof(Sys::Guid) != 16) {
        return false;
    } else {
        constexpr Sys::Guid probe(0x00112233, 0x4455, 0x6677, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff);
        constexpr GuidBytes form{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
        return std::bit_cast<GuidBytes>(probe) == form;
    }
}

// The asset's GUID in its written form; the all-zero GUID for an asset that was destroyed.
inline void GuidBytesOf(const Resource& resource, std::uint8_t (&bytes)[16])
{
    if (!Platform::Logic::Resources::IsAlive(&resource)) {
        std::memset(bytes, 0, sizeof(bytes));
        return;
    }
    if constexpr (GuidIsItsForm()) {
        std::memcpy(bytes, &resource.Guid(), sizeof(bytes));
    } else {
        const auto form = resource.Guid().ToByteArray();
        std::memcpy(bytes, form.data(), sizeof(bytes));
    }
}

// The same bytes stored at `out` (which has room for them); the address past them.
inline std::uint8_t* PutAsset(std::uint8_t* out, const Resource* asset)
{
    if constexpr (GuidIsItsForm()) {
        if (asset && Platform::Logic::Resources::IsAlive(asset)) {
            std::memcpy(out, &asset->Guid(), 16);
            return out + 16;
        }
    }
    std::uint8_t bytes[16] = {};
    if (asset)
        GuidBytesOf(*asset, bytes);
    std::memcpy(out, bytes, sizeof(bytes));
    return out + sizeof(bytes);
}

// What the writer writes for a reference to the asset (null: none), in line: every reference to
// an asset of every object written goes through here (forced, for walks as large as the
// dictionary entry walk).
[[gnu::always_inline]] inline void WriteAsset(Serializer& writer, const Resource* asset)
{
    // A live asset's GUID goes out from where it lies, without a copy on the way.
    if constexpr (GuidIsItsForm()) {
        if (asset && Platform::Logic::Resources::IsAlive(asset)) {
            writer.WriteGuidBytes(reinterpret_cast<const std::uint8_t(&)[16]>(asset->Guid()));
            return;
        }
    }
    std::uint8_t bytes[16] = {};
    if (asset)
        GuidBytesOf(*asset, bytes);
    writer.WriteGuidBytes(bytes);
}

} // namespace Tidewell::Binary::Detail
