#pragma once
// Where a stored value lives. Persistences that keep several places (the device and the user's
// remote tree) take a mask of these to say which of them a read or a write concerns.

#include <cstdint>

namespace Platform::Utils::Storage {

enum class EStorageType : std::int32_t {
    None = 0,
    Local = 1,  // the device
    Remote = 2, // the user's remote tree
    All = 3,
};

constexpr EStorageType operator|(EStorageType a, EStorageType b) noexcept
{
    return static_cast<EStorageType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr EStorageType operator&(EStorageType a, EStorageType b) noexcept
{
    return static_cast<EStorageType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

class EnumExtension {
public:
    EnumExtension() = delete;

    // True when the two masks share at least one place.
    static constexpr bool IsAnySet(EStorageType mask, EStorageType flags) noexcept
    {
        return (static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(flags)) != 0;
    }
};

} // namespace Platform::Utils::Storage
