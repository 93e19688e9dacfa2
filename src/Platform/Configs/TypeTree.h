#pragma once
// The schema of the static-data types. A static data set can only be read by a program whose data
// types have the same serialized fields as the program that exported it, so the exporter writes the
// schema as text, one line per type:
//
//   Full.TypeName=>fieldA:Int32,fieldB:Single,\r\n
//
// hashes that text (SHA-256, lowercase hex) into the data set's manifest, and stores the schema
// itself as a JSON file (`TypeTreeData`). A loading program rebuilds the text from its own type
// metadata and compares hashes; on a mismatch the stored schema explains the difference type by
// type and field by field (`IncompatibleTypeTreeException`).
//
// Type information comes from the registration tables (docs/type-metadata.md): a type's full name,
// simple name and module, and per field its declared type, the public flag and the serialize-field
// and non-serialized markers. The metadata records no difference between protected and private
// fields, so an inherited non-public field counts as a private field of its base and is left out.
//
// Everything here is stateless and may run on any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {
class FieldInfo;
class TypeInfo;
} // namespace Sys

namespace Platform::Configs {

// One serialized field of a stored schema.
struct FieldDescr {
    std::string name;
    // The simple name of the declared type ("Int32", "List`1", "Card[]").
    std::string type;

    static FieldDescr FromFieldInfo(const Sys::FieldInfo& field);

    // "name: " + name + ", type: " + type
    std::string ToString() const;
    // name + ":" + type
    std::string ShortDescr() const;
    // Combines name, then type.
    std::size_t GetHashCode() const noexcept;

    friend bool operator==(const FieldDescr&, const FieldDescr&) = default;
};

// One type of a stored schema, or the running program's view of a type.
struct TypeDescr {
    std::string typeName;
    // The module that defines the type; empty in records parsed from schema text.
    std::string assemblyName;
    // The type was found in the running program (or the record was parsed from schema text).
    bool exists = false;
    // The serialized fields, ordered by name (ordinal) when built from a type.
    std::vector<FieldDescr> fields;

    // The empty record: no name, no module, no fields, not existing.
    TypeDescr() = default;
    // From a type; null gives the empty record.
    explicit TypeDescr(const Sys::TypeInfo* type);
    // Looks the type up by name and module. Found: the type's own names and fields, exists true.
    // Not found: a Warning whose text is typeName + ", " + assemblyName, and the empty record.
    TypeDescr(std::string_view typeName, std::string_view assemblyName);

    // From an assembly-qualified name ("Ns.Type, Module"); an unknown type gives the empty record
    // without a log line.
    static TypeDescr FromAssemblyQualifiedName(std::string_view qualifiedName);
    // A new lookup of a stored record's type in the running program.
    static TypeDescr CreateFromRuntimeData(const TypeDescr& stored);
    static TypeDescr CreateFromRuntimeData(const Sys::TypeInfo* type);
    // The FieldDescr of every serialized field, ordered by name (ordinal).
    static std::vector<FieldDescr> GetTypeFields(const Sys::TypeInfo& type);

    // The running program's type of that full name whose module is assemblyName (any module when
    // assemblyName is empty, as for records parsed from schema text), or null.
    static const Sys::TypeInfo* FindType(std::string_view typeName, std::string_view assemblyName);
};

// The stored schema file of a data set (`Manifest::TypeFieldsInfoFilename`):
//   {"types": [{"typeName": ..., "assemblyName": ..., "exists": ..., "fields": [{"name": ..., "type": ...}]}]}
struct TypeTreeData {
    static constexpr std::string_view TypeTreeDataExtension = ".json";

    std::vector<TypeDescr> types;

    // One running record per type, ordered by typeName in the platform's default (culture) order.
    static TypeTreeData CreateFromRuntimeData(std::span<const Sys::TypeInfo* const> types);
    // Indented JSON whose indentation uses one tab per level.
    static std::string Serialize(const TypeTreeData& data);
    // Sys::FormatException for text that is not such a document.
    static TypeTreeData Deserialize(std::string_view text);
};

class TypeTreeUtils {
public:
    TypeTreeUtils() = delete;

    using TextSet = std::set<std::string, Sys::OrdinalLess>;

    struct TypeDifferenceDescription {
        // Per type present on both sides with different fields: the field entries only in the
        // stored schema (first) and only in the running program (second).
        std::map<std::string, std::pair<TextSet, TextSet>, Sys::OrdinalLess> fieldsDiff;
        // Per type present on one side only: (stored name, none) or (none, running name).
        std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> missingTypes;

        bool HasDiffs() const noexcept { return !fieldsDiff.empty() || !missingTypes.empty(); }
    };

    static constexpr std::string_view TypeFieldsSeparator = "=>";
    static constexpr char FieldTypeSeparator = ':';
    static constexpr char FieldsSeparator = ',';
    static constexpr std::string_view NewLine = "\r\n";
    // The engine's runtime types, the engine's editor types and the base library: never described.
    static constexpr std::array<std::string_view, 3> IgnoredTypenamePrefixes = {"Engine.", "Editor.", "System."};
    // The schema text is built in one buffer of this many characters, grown only when needed.
    static constexpr std::size_t TypeTreeTextCapacity = 16384;

    // Not marked non-serialized, and public or marked serialize-field.
    static bool IsSerializable(const Sys::FieldInfo& field);
    // The type's own instance fields, public or not, plus the public instance fields of its bases.
    static std::vector<const Sys::FieldInfo*> GetInstanceFields(const Sys::TypeInfo& type);
    // The instance fields that pass IsSerializable, ordered by name (ordinal).
    static std::vector<const Sys::FieldInfo*> GetSerializedTypeFields(const Sys::TypeInfo& type);
    // The type a schema line describes for a declared type: none for generic types, numbers,
    // booleans, enumerations, text and the ignored namespaces; an array's element type.
    static const Sys::TypeInfo* GetUnderlyingType(const Sys::TypeInfo* type);
    // Every described type reachable from the starting types through serialized fields (generic
    // containers are not entered, arrays are), ordered by full name in culture order.
    static std::vector<const Sys::TypeInfo*> GetReferencedTypes(std::span<const Sys::TypeInfo* const> startingTypes,
                                                               bool excludeStartingTypes);
    // The schema text; sorts `types` itself by full name (ordinal).
    static std::string GetTypeTreeText(std::span<const Sys::TypeInfo*> types);
    // The SHA-256 of the schema text as 64 lowercase hex digits; the text comes back through
    // typeTreeText. Sorts `types` as GetTypeTreeText does.
    static std::string GetTypeTreeHash(std::span<const Sys::TypeInfo*> types, std::string& typeTreeText);
    // The records of a schema text, in line order. Malformed lines are skipped; malformed field
    // entries stay as empty records.
    static std::vector<TypeDescr> ParseTextInfo(std::string_view configString);

    // name + ":" + type
    static std::string TypeFieldToString(const FieldDescr& field);
    static std::vector<std::string> ToTypeDescrString(const TypeDescr& typeDescr);
    // The field entries only in the stored record and only in the running record.
    static void GetFieldsDiff(const TypeDescr& configTypeDescr, const TypeDescr& runtimeTypeDescr, TextSet& configSet,
                              TextSet& runtimeSet);
    // Compares each stored record with the running program's type of its name.
    static TypeDifferenceDescription GetRuntimeDiff(std::span<const TypeDescr> config);
    // GetRuntimeDiff, plus (none, name) for every record of `runtime` that no stored record names.
    // The running fields always come from a new lookup; only the names of `runtime` are used.
    static TypeDifferenceDescription TypeFieldsInfoDiff(std::span<const TypeDescr> config,
                                                        std::span<const TypeDescr> runtime);

    // "" when limit < 1 or count < limit, else " [count={count},limit={limit}]".
    static std::string GetCountStr(std::int32_t count, std::int32_t limit);
    // The difference as lines ended by "\n"; a positive limit caps the entries of each section.
    static std::string GetDifferenceDescription(const TypeDifferenceDescription& description, std::int32_t limit);

private:
    static void CompareWithRuntime(std::span<const TypeDescr> config, TypeDifferenceDescription& description,
                                   TextSet* runtimeNames);
};

class ManifestHelper {
public:
    ManifestHelper() = delete;
    // The SHA-256 of the text's UTF-8 bytes as 64 lowercase hex digits.
    static std::string GetHumanReadableHash(std::string_view typesText);
};

// The running program's schema differs from the data set's.
class IncompatibleTypeTreeException : public Sys::Exception {
public:
    // "IncompatibleTypeTreeException runtimeTypeHash: " + runtime + " != configTypeHash: " + config
    IncompatibleTypeTreeException(std::string configTypeHash, std::string runtimeTypeHash,
                                  TypeTreeUtils::TypeDifferenceDescription difference);

    const std::string& ConfigTypeHash() const noexcept { return _configTypeHash; }
    const std::string& RuntimeTypeHash() const noexcept { return _runtimeTypeHash; }
    const TypeTreeUtils::TypeDifferenceDescription& Difference() const noexcept { return _difference; }
    std::string_view TypeName() const noexcept override { return "Platform.Configs.IncompatibleTypeTreeException"; }

private:
    std::string _configTypeHash;
    std::string _runtimeTypeHash;
    TypeTreeUtils::TypeDifferenceDescription _difference;
};

} // namespace Platform::Configs

template <>
struct std::hash<Platform::Configs::FieldDescr> {
    std::size_t operator()(const Platform::Configs::FieldDescr& field) const noexcept { return field.GetHashCode(); }
};
