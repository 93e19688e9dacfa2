#pragma once
// Facts of the device and the application that several destinations report, read once from the
// engine by the start-up.

#include <cstdint>
#include <string>

namespace Platform::Analytics {

enum class DeviceType : std::int32_t { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
enum class OperatingSystemFamily : std::int32_t { Other = 0, MacOSX = 1, Windows = 2, Linux = 3 };
enum class NetworkReachability : std::int32_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

std::string ToString(NetworkReachability value);

struct DeviceInfo {
    std::string AppVersion;
    std::string BundleIdentifier;
    std::string DeviceModel;
    std::string DeviceName;
    DeviceType Type = DeviceType::Unknown;
    std::string OperatingSystem;
    OperatingSystemFamily OsFamily = OperatingSystemFamily::Other;
    std::string DeviceUniqueIdentifier;
    NetworkReachability Reachability = NetworkReachability::NotReachable;
    // The name in the engine's language list ("English").
    std::string SystemLanguage;
    // The engine's runtime platform name ("Android").
    std::string RuntimePlatform;
};

} // namespace Platform::Analytics
