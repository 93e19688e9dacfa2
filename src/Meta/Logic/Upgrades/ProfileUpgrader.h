#pragma once
// Carries a stored village profile (the meta world's JSON form, saved with the major version of
// the root that wrote it) forward to the current root, one major at a time, on the parsed tree.
// The steps know the old profiles only through type names and field names: they rename types,
// remove objects and fields, and move old fields into their new shapes. No step reads the world's
// classes, so an old profile upgrades whatever the current classes look like.
//
//     Meta::ProfileUpgrader upgrader(staticData.Meta);
//     bytes = upgrader.Upgrade(storedMajor, Meta::Root::Version.Major, bytes);
//
// The input is only read; the upgraded document is a new text. Failures reach the caller
// unchanged (UpgradeStoredProfile adds the versions to them).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Platform/Tidewell/Json/Upgrade/BaseProfileUpgrader.h"

namespace Meta {

namespace Resources {
class DataRoot;
} // namespace Resources

class ProfileUpgrader : public Tidewell::Json::BaseProfileUpgrader {
public:
    using MetaResources = Platform::Logic::Resources::IResourceManagerOf<Resources::DataRoot>;

    static constexpr std::string_view CrcFieldName = "__crc";
    // The oldest major the table starts from, and the one after the last step.
    static constexpr std::int32_t MajorFirst = 22;
    static constexpr std::int32_t MajorLast = 71;

    // The meta data is read by one step (the live-ops energy pool's start value); without it, or
    // without its daily dungeon settings, that step writes nulls.
    explicit ProfileUpgrader(std::shared_ptr<const MetaResources> resourceManagerMeta);

    // The document upgraded from `majorSrc` to `majorTgt`, compact UTF-8 JSON. A source above the
    // target fails with Sys::InvalidOperationException "{0} -> {1}" (the first step missing);
    // content that is not a JSON object with Sys::FormatException; a value of a kind a step does
    // not expect with the kind's conversion error naming the field.
    std::vector<std::uint8_t> Upgrade(std::int32_t majorSrc, std::int32_t majorTgt,
                                      std::span<const std::uint8_t> contentJson) const;

    const UpgradeTable& Steps() const noexcept { return _upgrades; }

    // The field `name` of `obj` as T (bool, std::int32_t, std::int64_t or std::string); the
    // default of T when the field is absent or null. A value of another kind raises
    // Sys::InvalidCastException naming the field; an integer out of T's range
    // Sys::OverflowException.
    template <class T>
    static T GetValue(const JsonValue& obj, std::string_view name);

private:
    void UpgradeLiveOps(JsonValue& root) const;

    std::shared_ptr<const MetaResources> _resourceManagerMeta;
    UpgradeTable _upgrades;
};

template <>
bool ProfileUpgrader::GetValue<bool>(const JsonValue& obj, std::string_view name);
template <>
std::int32_t ProfileUpgrader::GetValue<std::int32_t>(const JsonValue& obj, std::string_view name);
template <>
std::int64_t ProfileUpgrader::GetValue<std::int64_t>(const JsonValue& obj, std::string_view name);
template <>
std::string ProfileUpgrader::GetValue<std::string>(const JsonValue& obj, std::string_view name);

} // namespace Meta
