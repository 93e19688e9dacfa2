/*
 * Registers the manifest types for reflection and converts version numbers and manifests to and
 * from text. Reading a manifest parses the JSON, then takes each key through small helpers that
 * treat an absent or null value as empty and refuse a value of the wrong kind. JSON library errors
 * are rethrown as Sys::FormatException, so callers deal with one exception type for malformed
 * content.
 */
#include "Platform/Configs/Manifest.h"

#include <functional>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Platform::Configs::Manifest, "Platform.Configs.Manifest")
{
    t.Module("Platform.Configs").Base<Resource>();
    t.Field("WriteAssetGuidMap", &Manifest::WriteAssetGuidMap);
    t.Field("WriteDetailedTypeFieldsInfo", &Manifest::WriteDetailedTypeFieldsInfo);
    t.Field("TypesDirs", &Manifest::TypesDirs);
}

SYS_DEFINE_TYPE(Platform::Configs::Manifest::AssetGuid, "Platform.Configs.Manifest+AssetGuid")
{
    t.DeclaringType<Manifest>().Module("Platform.Configs").Serializable();
    t.Field("asset", &AssetGuid::asset);
    t.Field("guid", &AssetGuid::guid);
}

SYS_DEFINE_TYPE(Platform::Configs::Manifest::AssetGuidMap, "Platform.Configs.Manifest+AssetGuidMap")
{
    t.DeclaringType<Manifest>().Module("Platform.Configs").Serializable();
    t.Field("AssetGuids", &AssetGuidMap::AssetGuids);
}

SYS_DEFINE_TYPE(Platform::Configs::Manifest::ScriptInfo, "Platform.Configs.Manifest+ScriptInfo")
{
    t.DeclaringType<Manifest>().Module("Platform.Configs").Serializable();
    t.Field("typename", &ScriptInfo::typeName);
    t.Field("guid", &ScriptInfo::guid);
}

SYS_DEFINE_TYPE(Platform::Configs::Manifest::ManifestData, "Platform.Configs.Manifest+ManifestData")
{
    t.DeclaringType<Manifest>().Module("Platform.Configs").Serializable();
    t.Field("Scripts", &ManifestData::Scripts);
    t.Field("ReferencedTypes", &ManifestData::ReferencedTypes);
    t.Field("TypeTreeHash", &ManifestData::TypeTreeHash);
    t.Field("Version", &ManifestData::Version);
}

namespace Platform::Configs {

namespace {

// Accepts digits only, so signs and spaces are refused, while leading zeros pass: "007" gives 7.
// On failure the output value is left untouched.
bool ParseComponent(std::string_view text, std::int32_t& value) noexcept
{
    if (text.empty())
        return false;
    std::int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit number from overflowing however long the text
        // is. "2147483647" passes and "2147483648" is refused.
        if (number > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    value = static_cast<std::int32_t>(number);
    return true;
}

// An absent key and an explicit null both give a null pointer. Otherwise the pointer refers into
// the document, which must outlive its use.
const nlohmann::json* Member(const nlohmann::json& json, const char* key)
{
    const auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void ThrowKind(const char* key, const char* kind)
{
    throw Sys::FormatException(std::string("Manifest.json: \"") + key + "\" is not " + kind);
}

std::string ReadText(const nlohmann::json& json, const char* key)
{
    const auto* value = Member(json, key);
    if (!value)
        return {};
    if (!value->is_string())
        ThrowKind(key, "a text");
    return value->get<std::string>();
}

const nlohmann::json* ReadArray(const nlohmann::json& json, const char* key)
{
    const auto* value = Member(json, key);
    if (value && !value->is_array())
        ThrowKind(key, "an array");
    return value;
}

} // namespace

// ---- DataVersion ----

bool DataVersion::TryParse(std::string_view text, DataVersion& result) noexcept
{
    std::vector<std::int32_t> parts;
    for (;;) {
        const auto dot = text.find('.');
        std::int32_t value = 0;
        // Without a further dot the substring runs to the end of the text. An empty component, as
        // in "1..2" or "1.2.", is refused by ParseComponent.
        if (!ParseComponent(text.substr(0, dot), value))
            return false;
        parts.push_back(value);
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    // The result is assigned only after this check, so a refused text such as "5" or "1.2.3.4.5"
    // leaves the caller's value as it was.
    if (parts.size() < 2 || parts.size() > 4)
        return false;
    // "1.2.3" becomes 1, 2, 3 and -1.
    result = DataVersion{parts[0], parts[1], parts.size() > 2 ? parts[2] : -1, parts.size() > 3 ? parts[3] : -1};
    return true;
}

DataVersion DataVersion::Parse(std::string_view text)
{
    DataVersion version;
    if (!TryParse(text, version))
        throw Sys::FormatException("Version '" + std::string(text) + "' is not a version number");
    return version;
}

std::string DataVersion::ToString() const
{
    std::string text = std::to_string(Major) + "." + std::to_string(Minor);
    // Revision is written only behind a present Build; otherwise 1, 2, -1, 4 would print as
    // "1.2.4" and read back with 4 as the build.
    if (Build >= 0) {
        text += "." + std::to_string(Build);
        if (Revision >= 0)
            text += "." + std::to_string(Revision);
    }
    return text;
}

// ---- Manifest::ScriptInfo ----

std::strong_ordering operator<=>(const Manifest::ScriptInfo& a, const Manifest::ScriptInfo& b) noexcept
{
    // The comparison gives an integer whose sign matters; comparing it with 0 turns it into a
    // strong ordering. The guid decides only between equal type names.
    if (const int order = Sys::CompareOrdinal(a.typeName, b.typeName); order != 0)
        return order <=> 0;
    return Sys::CompareOrdinal(a.guid, b.guid) <=> 0;
}

std::size_t Manifest::ScriptInfo::GetHashCode() const noexcept
{
    // Uses the same two members as the equality operator, so equal records hash alike. The factor
    // makes the order of the two texts count.
    return std::hash<std::string>{}(guid) * 31 + std::hash<std::string>{}(typeName);
}

// ---- Manifest::ManifestData ----

std::string Manifest::ManifestData::Serialize(const ManifestData& data)
{
    // The ordered JSON type keeps keys in insertion order; the plain one would sort them and put
    // "ReferencedTypes" before "Scripts".
    nlohmann::ordered_json scripts = nlohmann::ordered_json::array();
    // Each inner pair starts with a text, so the library builds an object with two keys here
    // rather than an array of arrays.
    for (const auto& script : data.Scripts)
        scripts.push_back({{"typename", script.typeName}, {"guid", script.guid}});
    nlohmann::ordered_json types = nlohmann::ordered_json::array();
    for (const auto& name : data.ReferencedTypes)
        types.push_back(name);
    nlohmann::ordered_json root;
    root["Scripts"] = std::move(scripts);
    root["ReferencedTypes"] = std::move(types);
    root["TypeTreeHash"] = data.TypeTreeHash;
    root["Version"] = data.Version;
    try {
        // Dumping throws when a text is not valid UTF-8, which is why writing needs a handler too.
        return root.dump(4);
    } catch (const nlohmann::json::exception& e) {
        throw Sys::FormatException(e.what());
    }
}

Manifest::ManifestData Manifest::ManifestData::Deserialize(std::string_view text)
{
    nlohmann::json root;
    try {
        root = Sys::ParseJson<nlohmann::json>(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw Sys::FormatException(std::string("Manifest.json: ") + e.what());
    }
    // Valid JSON such as "[]" or "3" gets past the parser and is stopped here, before any key is
    // looked up.
    if (!root.is_object())
        throw Sys::FormatException("Manifest.json: the document is not a JSON object");
    ManifestData data;
    if (const auto* scripts = ReadArray(root, "Scripts")) {
        data.Scripts = Sys::Array<ScriptInfo>(scripts->size());
        for (std::size_t i = 0; i < scripts->size(); ++i) {
            const auto& item = (*scripts)[i];
            if (!item.is_object())
                ThrowKind("Scripts", "an array of objects");
            data.Scripts[i] = {ReadText(item, "typename"), ReadText(item, "guid")};
        }
    }
    if (const auto* types = ReadArray(root, "ReferencedTypes")) {
        data.ReferencedTypes = Sys::Array<std::string>(types->size());
        for (std::size_t i = 0; i < types->size(); ++i) {
            // A null element is refused here, although a null in place of the whole array counts
            // as absent.
            if (!(*types)[i].is_string())
                ThrowKind("ReferencedTypes", "an array of texts");
            data.ReferencedTypes[i] = (*types)[i].get<std::string>();
        }
    }
    data.TypeTreeHash = ReadText(root, "TypeTreeHash");
    // A missing version passes as an empty text at this point; StaticData::CheckVersion is what
    // refuses it.
    data.Version = ReadText(root, "Version");
    return data;
}

// ---- IncompatibleVersionException ----

IncompatibleVersionException::IncompatibleVersionException(DataVersion configVersion, DataVersion runtimeVersion)
    : Sys::Exception("IncompatibleVersionException Incompatible versions: runtimeVersion: " + runtimeVersion.ToString() +
                    ", configVersion: " + configVersion.ToString()),
      _configVersion(configVersion),
      _runtimeVersion(runtimeVersion)
{
}

} // namespace Platform::Configs
