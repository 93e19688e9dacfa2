#pragma once
// What an exported static data set declares about itself. A data set is a folder (or a tag of the
// content file system) holding the data assets (Config.asset and further *.asset documents, see
// docs/data-format.md), the manifest file Manifest.json (a `Manifest::ManifestData`) and the stored
// schema StaticDataTypes.json (a `TypeTreeData`, TypeTree.h). The manifest carries the schema hash
// and the data set's version; a loader refuses a data set whose version or schema does not match
// the running program (StaticData.h).
//
// Registered as "Platform.Configs.Manifest" and its nested records as "Platform.Configs.Manifest+...".

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Configs {

// A dotted version number: major and minor, optionally build and revision (-1 when absent).
struct DataVersion {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Build = -1;
    std::int32_t Revision = -1;

    // Two to four non-negative decimal components separated by "."; Sys::FormatException quoting
    // the text otherwise.
    static DataVersion Parse(std::string_view text);
    static bool TryParse(std::string_view text, DataVersion& result) noexcept;
    // The dotted form with the components that are present ("1.2", "1.2.3").
    std::string ToString() const;

    friend bool operator==(const DataVersion&, const DataVersion&) = default;
};

class Manifest : public Logic::Resources::Resource {
    SYS_OBJECT(Manifest)

public:
    // The name of the static data set's root asset document.
    static constexpr std::string_view AssetName = "Config.asset";
    static constexpr std::string_view ManifestFilename = "Manifest.json";
    // The stored schema of the data set.
    static constexpr std::string_view TypeFieldsInfoFilename = "StaticDataTypes.json";

    struct AssetGuid {
        SYS_TYPE(AssetGuid)
        std::string asset;
        std::string guid;
    };

    struct AssetGuidMap {
        SYS_TYPE(AssetGuidMap)
        Sys::Array<AssetGuid> AssetGuids;
    };

    // A script type the data set uses. The C++ member of the field "typename" is `typeName`: the
    // field's own name is a C++ keyword.
    struct ScriptInfo {
        SYS_TYPE(ScriptInfo)
        std::string typeName;
        std::string guid;

        // By typename, then guid, both ordinal.
        friend std::strong_ordering operator<=>(const ScriptInfo& a, const ScriptInfo& b) noexcept;
        friend bool operator==(const ScriptInfo& a, const ScriptInfo& b) noexcept
        {
            return a.guid == b.guid && a.typeName == b.typeName;
        }
        // Combines guid, then typename.
        std::size_t GetHashCode() const noexcept;
    };

    struct ManifestData {
        SYS_TYPE(ManifestData)
        Sys::Array<ScriptInfo> Scripts;
        Sys::Array<std::string> ReferencedTypes;
        // The schema hash: 64 lowercase hex digits (TypeTreeUtils::GetTypeTreeHash).
        std::string TypeTreeHash;
        // The data set's version in dotted form.
        std::string Version;

        // The manifest file's text: {"Scripts": [{"typename": ..., "guid": ...}], "ReferencedTypes": [...],
        // "TypeTreeHash": ..., "Version": ...}, indented.
        static std::string Serialize(const ManifestData& data);
        // Missing keys keep their empty values; a value of the wrong kind or text that is no JSON
        // object is an Sys::FormatException.
        static ManifestData Deserialize(std::string_view text);
    };

    Manifest() = default;
    explicit Manifest(Sys::Blank b) : Resource(b) {}

    // Export settings: whether the asset-GUID map and the detailed schema file are written, and the
    // folders of the static-data types.
    bool WriteAssetGuidMap = false;
    bool WriteDetailedTypeFieldsInfo = false;
    Sys::Array<std::string> TypesDirs;
};

// The data set's version does not suit the running program.
class IncompatibleVersionException : public Sys::Exception {
public:
    // "IncompatibleVersionException Incompatible versions: runtimeVersion: <runtime>, configVersion: <config>"
    IncompatibleVersionException(DataVersion configVersion, DataVersion runtimeVersion);

    const DataVersion& ConfigVersion() const noexcept { return _configVersion; }
    const DataVersion& RuntimeVersion() const noexcept { return _runtimeVersion; }
    std::string_view TypeName() const noexcept override { return "Platform.Configs.IncompatibleVersionException"; }

    // A program reads data sets of its own major version: minor, build and revision changes keep
    // the data readable (the schema hash guards the fields themselves).
    static bool AreCompatible(const DataVersion& configVersion, const DataVersion& runtimeVersion) noexcept
    {
        return configVersion.Major == runtimeVersion.Major;
    }

private:
    DataVersion _configVersion;
    DataVersion _runtimeVersion;
};

} // namespace Platform::Configs
