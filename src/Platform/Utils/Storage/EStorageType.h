#pragma once
// Where a stored value lives. Persistences that keep several places (the device and the user's
// remote tree) take a mask of these to say which of them a read or a write concerns.

#include <cstdint>

#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Platform::Utils::Storage {

enum class EStorageType : std::int32_t {
    None = 0,
    Local = 1,  // the device
    Remote = 2, // the user's remote tree
    All = 3,
};

SYS_FLAG_ENUM(EStorageType);

class EnumExtension {
public:
    EnumExtension() = delete;

    // True when the two masks share at least one place.
    static constexpr bool IsAnySet(EStorageType mask, EStorageType flags) noexcept
    {
        return HasAnyFlag(mask, flags);
    }
};

} // namespace Platform::Utils::Storage
