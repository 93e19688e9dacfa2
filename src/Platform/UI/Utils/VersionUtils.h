#pragma once
// Three-part version texts ("major.minor.build") and protocol compatibility: peers speak the same
// protocol when their major numbers agree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Utils {

struct Version {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Build = 0;
    friend bool operator==(const Version&, const Version&) = default;
};

class VersionUtils {
public:
    VersionUtils() = delete;

    // Exactly three 32-bit integers separated by "." (white space and a sign allowed around each);
    // on failure all three are 0.
    static bool ParseProtocolVersion(std::string_view text, std::int32_t& major, std::int32_t& minor,
                                     std::int32_t& patch);
    static std::optional<Version> ParseVersion(std::string_view text);
    // True for an empty text, false for one that does not parse.
    static bool IsProtocolCompatible(std::string_view text, const Version& version);
    static bool IsProtocolCompatible(std::int32_t major, const Version& version) noexcept;
    // Each number on its own, not in order: 2.0.0 against (1, 5, 0) is upgraded.
    static bool IsVersionUpgraded(const Version& version, std::int32_t major, std::int32_t minor,
                                  std::int32_t patch) noexcept;
    static std::string GetVersion(const Version& version);
};

} // namespace Platform::Utils
