/*
 * Registers the bundle-hash settings with the type system, so that fields and enumeration members
 * can be found by the text names given here, and renders one settings record as text. The
 * registered names double as the keys and member names of data documents, so renaming one makes
 * documents that still use the old name fail to load.
 */
#include "Platform/Configs/BundlesData.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

SYS_DEFINE_TYPE(Platform::Configs::BundlesSettings, "Platform.Configs.BundlesSettings")
{
    t.Module("Platform.Configs").Serializable();
    t.Field("ShaMode", &BundlesSettings::ShaMode);
    t.Field("FixedSha", &BundlesSettings::FixedSha);
}

SYS_DEFINE_TYPE(Platform::Configs::BundlesPlatformSettings, "Platform.Configs.BundlesPlatformSettings")
{
    t.Module("Platform.Configs").Serializable();
    t.Field("Platform", &BundlesPlatformSettings::Platform);
    t.Field("Settings", &BundlesPlatformSettings::Settings);
}

SYS_DEFINE_TYPE(Platform::Configs::BundlesData, "Platform.Configs.BundlesData")
{
    t.Module("Platform.Configs").Base<Resource>();
    t.Field("DefaultSettings", &BundlesData::DefaultSettings);
    t.Field("PlatformSettingsList", &BundlesData::PlatformSettingsList);
    t.Field("Hasher", &BundlesData::Hasher);
    t.Field("SkipCachedAndStreamingAssetsHashCheck", &BundlesData::SkipCachedAndStreamingAssetsHashCheck);
}

namespace Platform::Configs {

SYS_DEFINE_TYPE_OF(BundlesShaMode, "Platform.Configs.BundlesShaMode")
{
    t.Module("Platform.Configs");
    t.Member("ForceBuild", BundlesShaMode::ForceBuild).Member("ForceConfig", BundlesShaMode::ForceConfig);
    t.Member("Auto", BundlesShaMode::Auto);
}

SYS_DEFINE_TYPE_OF(BundlesHasher, "Platform.Configs.BundlesHasher")
{
    t.Module("Platform.Configs");
    t.Member("Default", BundlesHasher::Default).Member("ForceManaged", BundlesHasher::ForceManaged);
    t.Member("ForceNativeLibSodium", BundlesHasher::ForceNativeLibSodium);
}

std::string BundlesSettings::ToString() const
{
    // The mode's text comes from the member names registered above, so it follows a renamed
    // member.
    std::string text = Sys::EnumToString(ShaMode);
    // The hash is added whatever the mode is: ForceBuild with "ab12" gives "ForceBuild(ab12)".
    if (!FixedSha.empty())
        text += "(" + FixedSha + ")";
    return text;
}

} // namespace Platform::Configs
