#include "Platform/UI/Utils/VersionUtils.h"

#include "Shared/Base/Sys/Core/NumberParse.h"

namespace Platform::Utils {

bool VersionUtils::ParseProtocolVersion(std::string_view text, std::int32_t& major, std::int32_t& minor,
                                        std::int32_t& patch)
{
    std::int32_t parts[3] = {};
    std::size_t count = 0;
    bool ok = !text.empty();
    std::size_t start = 0;
    while (ok) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        ok = count < 3 && Sys::TryParse(part, parts[count]);
        ++count;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    ok = ok && count == 3;
    major = ok ? parts[0] : 0;
    minor = ok ? parts[1] : 0;
    patch = ok ? parts[2] : 0;
    return ok;
}

std::optional<Version> VersionUtils::ParseVersion(std::string_view text)
{
    Version version;
    if (!ParseProtocolVersion(text, version.Major, version.Minor, version.Build))
        return std::nullopt;
    return version;
}

bool VersionUtils::IsProtocolCompatible(std::string_view text, const Version& version)
{
    if (text.empty())
        return true;
    std::int32_t major = 0, minor = 0, patch = 0;
    return ParseProtocolVersion(text, major, minor, patch) && IsProtocolCompatible(major, version);
}

bool VersionUtils::IsProtocolCompatible(std::int32_t major, const Version& version) noexcept
{
    return major == version.Major;
}

bool VersionUtils::IsVersionUpgraded(const Version& version, std::int32_t major, std::int32_t minor,
                                     std::int32_t patch) noexcept
{
    return version.Major < major || version.Minor < minor || version.Build < patch;
}

std::string VersionUtils::GetVersion(const Version& version)
{
    return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." + std::to_string(version.Build);
}

} // namespace Platform::Utils
