#pragma once
// The settings of asset-bundle hashing, as a data asset: how each bundle's hash is chosen (from
// the build, from configuration, or automatically, optionally pinned to a fixed hash), per
// platform, and which hasher computes it. Registered as "Platform.Configs.BundlesData" with its
// records and enumerations under "Platform.Configs".

#include <cstdint>
#include <string>

#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Platform::Configs {

enum class BundlesShaMode : std::int32_t { ForceBuild = 0, ForceConfig = 1, Auto = 2 };
SYS_TYPE_OF(BundlesShaMode);

enum class BundlesHasher : std::int32_t { Default = 0, ForceManaged = 1, ForceNativeLibSodium = 2 };
SYS_TYPE_OF(BundlesHasher);

struct BundlesSettings {
    SYS_TYPE(BundlesSettings)
    BundlesShaMode ShaMode = BundlesShaMode::ForceBuild;
    std::string FixedSha;

    // The mode's member name, then "(" + FixedSha + ")" when a fixed hash is set: "Auto(ab12...)".
    std::string ToString() const;
};

struct BundlesPlatformSettings {
    SYS_TYPE(BundlesPlatformSettings)
    std::string Platform;
    BundlesSettings Settings;
};

class BundlesData : public Logic::Resources::Resource {
    SYS_OBJECT(BundlesData)

public:
    BundlesData() = default;
    explicit BundlesData(Sys::Blank b) : Resource(b) {}

    BundlesSettings DefaultSettings;
    Sys::Array<BundlesPlatformSettings> PlatformSettingsList;
    BundlesHasher Hasher = BundlesHasher::Default;
    // Skips the hash check of bundle files already in the cache or packed with the application.
    bool SkipCachedAndStreamingAssetsHashCheck = false;
};

} // namespace Platform::Configs
