#pragma once
// From a stored profile of any supported major to the current JSON form: the one place that
// decides whether a stored major can be read at all, so every refusal names the versions.
//
//     auto current = Meta::UpgradeStoredProfile(storedMajor, bytes, upgrader, convertOldest);
//
// The stored bytes are only read: a refused or failed upgrade leaves them as they were, so the
// caller still holds the profile and may keep it (a newer game can read a newer profile).

#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Meta {

class ProfileUpgrader;

// "Upgrade meta failed (source={0} target={1})", with the failure that stopped it as the inner
// error (none when the stored major was refused outright).
class MetaUpgradeException : public Sys::Exception {
public:
    MetaUpgradeException(std::int32_t majorSource, std::int32_t majorTarget, std::exception_ptr inner = nullptr);

    std::string_view TypeName() const noexcept override { return "Vorlenmark.Meta.MetaUpgradeException"; }

    std::int32_t MajorSource;
    std::int32_t MajorTarget;
};

// A stored profile that could not be taken into use: the message names the step that failed
// ("Meta load", "Check items" or "Clear"), the inner error says why.
class MetaLoadException : public Sys::Exception {
public:
    MetaLoadException(std::string step, std::int32_t majorSource, std::int32_t majorTarget, std::exception_ptr inner = nullptr);

    std::string_view TypeName() const noexcept override { return "Vorlenmark.Meta.MetaLoadException"; }

    std::int32_t MajorSource;
    std::int32_t MajorTarget;
};

// The binary form of the oldest major to its JSON form, of that same major.
using ConvertOldestProfile = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t> content)>;

// The profile as the current root reads it. The current major comes back unchanged. A major below
// the oldest is refused with MetaUpgradeException before any step (target: the oldest major). The
// oldest major is converted by `convertOldest` first (refused when there is none). Any failure of
// the conversion or of a step, the first missing step of a newer major included, is wrapped into
// MetaUpgradeException naming the source and the current major.
std::vector<std::uint8_t> UpgradeStoredProfile(std::int32_t majorStored, std::span<const std::uint8_t> content,
                                               const ProfileUpgrader& upgrader,
                                               const ConvertOldestProfile& convertOldest);

} // namespace Meta
