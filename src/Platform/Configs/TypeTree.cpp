/*
 * Turns type metadata into a schema that can be hashed, stored and compared.
 * GetSerializedTypeFields picks and orders the fields of a type; both the schema text and the
 * TypeDescr records are built from it, so a change there alters the hash and the stored JSON
 * together. GetReferencedTypes finds the types to describe, GetTypeTreeHash hashes their text, and
 * TypeTreeData carries the records to JSON and back. For a comparison, CompareWithRuntime looks
 * each stored record up again by name, collects missing types and differing fields, and
 * GetDifferenceDescription writes them out. No state is kept between calls, so the order of the
 * results rests on the sorts made here.
 */
#include "Platform/Configs/TypeTree.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Configs {

namespace {

// A fixed set of characters, independent of the locale; std::isspace would also need a cast, since
// a negative char is not a valid argument for it.
bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) noexcept
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits at every occurrence of the separator, keeping empty parts.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator)
{
    // There is one part more than there are separators: "a:Int32,b:Single," split at "," gives
    // "a:Int32", "b:Single" and an empty last part, and an empty text gives one empty part.
    // Callers therefore skip empty parts themselves. The parts are views into the input and live
    // no longer than it does.
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) {
            parts.push_back(text);
            return parts;
        }
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
}

// The lines of a text, split at "\r\n", "\n" or "\r" as a line reader does.
std::vector<std::string_view> Lines(std::string_view text)
{
    // Blank lines are kept, but a line break at the very end adds no extra line: "a\r\n\r\nb\r\n"
    // gives "a", "" and "b".
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the second half of "\r\n"; without this the pair would count as two breaks
        // and yield an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line break still counts.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The prefixes end in a dot, so "System.Int32" is ignored while "Systems.Card" is not.
bool IsIgnoredName(std::string_view fullName) noexcept
{
    return std::any_of(TypeTreeUtils::IgnoredTypenamePrefixes.begin(), TypeTreeUtils::IgnoredTypenamePrefixes.end(),
                       [&](std::string_view prefix) { return fullName.starts_with(prefix); });
}

bool CultureLessByFullName(const Sys::TypeInfo* a, const Sys::TypeInfo* b)
{
    // Culture order can rank two different names as equal. The ordinal comparison then decides, so
    // that differently named types have one fixed order whatever order they arrive in.
    const int order = Sys::CompareCulture(a->FullName(), b->FullName());
    return order != 0 ? order < 0 : Sys::CompareOrdinal(a->FullName(), b->FullName()) < 0;
}

// An absent name and an empty one read the same in the log text.
std::string OrMissing(const std::optional<std::string>& name)
{
    return name && !name->empty() ? *name : std::string("<missing>");
}

std::string JoinOrMissing(const TypeTreeUtils::TextSet& entries)
{
    if (entries.empty())
        return "<missing>";
    std::string text;
    for (const auto& entry : entries) {
        if (!text.empty())
            text += ", ";
        text += entry;
    }
    return text;
}

// Replaces each run of four blanks in a line's indentation with one tab. Only the indentation is
// touched, so a text value that happens to hold four blanks is written as it is.
std::string IndentWithTabs(const std::string& text)
{
    // lineStart stays true while whole groups of four are consumed, so eight leading blanks become
    // two tabs. JSON output escapes line breaks inside text values, hence a raw '\n' comes only
    // from the layout.
    std::string out;
    out.reserve(text.size());
    bool lineStart = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (lineStart && text.compare(i, 4, "    ") == 0) {
            out += '\t';
            i += 4;
            continue;
        }
        // The first character that is not part of a group of four ends the indentation; only a
        // line break starts it again.
        lineStart = text[i] == '\n';
        out += text[i++];
    }
    return out;
}

// A JSON null is treated like an absent key, so callers have a single "not given" case to handle.
const nlohmann::json* Member(const nlohmann::json& json, const char* key)
{
    const auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

// An absent or null value reads as empty text, while a value of another kind, such as a number, is
// an error.
std::string ReadText(const nlohmann::json& json, const char* key)
{
    const auto* value = Member(json, key);
    if (!value)
        return {};
    if (!value->is_string())
        throw Sys::FormatException(std::string("TypeTreeData: \"") + key + "\" is not a text");
    return value->get<std::string>();
}

} // namespace

// ---- FieldDescr ----

FieldDescr FieldDescr::FromFieldInfo(const Sys::FieldInfo& field) { return {field.Name(), field.FieldType().Name()}; }

std::string FieldDescr::ToString() const { return "name: " + name + ", type: " + type; }

std::string FieldDescr::ShortDescr() const { return name + ":" + type; }

std::size_t FieldDescr::GetHashCode() const noexcept
{
    // Consistent with the defaulted equality: equal records hash alike. Multiplying the first hash
    // makes the order of the two parts count. std::hash values may differ between programs, so the
    // result is not fit for storing.
    const std::size_t first = std::hash<std::string>{}(name);
    return first * 31 + std::hash<std::string>{}(type);
}

// ---- TypeDescr ----

TypeDescr::TypeDescr(const Sys::TypeInfo* type)
{
    // Null leaves the member defaults in place, with exists false, which is how callers recognize
    // a type that was not found.
    if (!type)
        return;
    typeName = type->FullName();
    assemblyName = type->Module();
    exists = true;
    fields = GetTypeFields(*type);
}

TypeDescr::TypeDescr(std::string_view typeNameText, std::string_view assemblyNameText)
{
    // Once found, the type is described by the pointer constructor, so the names in the record
    // come from the metadata and not from the arguments.
    const auto* type = FindType(typeNameText, assemblyNameText);
    if (!type) {
        Core::Log::Warning(std::string(typeNameText) + ", " + std::string(assemblyNameText));
        return;
    }
    *this = TypeDescr(type);
}

TypeDescr TypeDescr::FromAssemblyQualifiedName(std::string_view qualifiedName)
{
    // The type name ends at the first comma outside generic argument brackets; the module name is
    // the next part (version and other details after it are not used here).
    int depth = 0;
    // Example: in "Ns.Box`1[[Ns.A, M1]], M2, Version=1" the comma after Ns.A is at depth 2 and is
    // passed over. The type name becomes "Ns.Box`1[[Ns.A, M1]]" and the module "M2".
    std::size_t comma = std::string_view::npos;
    for (std::size_t i = 0; i < qualifiedName.size() && comma == std::string_view::npos; ++i) {
        if (qualifiedName[i] == '[')
            ++depth;
        else if (qualifiedName[i] == ']')
            --depth;
        else if (qualifiedName[i] == ',' && depth == 0)
            comma = i;
    }
    // Without a comma the count is npos and substr takes the whole text; the module then stays
    // empty, which FindType accepts as any module.
    const auto typeNameText = Trim(qualifiedName.substr(0, comma));
    std::string_view module;
    if (comma != std::string_view::npos) {
        module = qualifiedName.substr(comma + 1);
        module = Trim(module.substr(0, module.find(',')));
    }
    // Goes through the pointer constructor, because the constructor taking two names would log a
    // Warning for an unknown type.
    return TypeDescr(FindType(typeNameText, module));
}

// Only the two names of the stored record are used; its fields and exists flag play no part in the
// lookup. An unknown type logs a Warning here.
TypeDescr TypeDescr::CreateFromRuntimeData(const TypeDescr& stored) { return TypeDescr(stored.typeName, stored.assemblyName); }

TypeDescr TypeDescr::CreateFromRuntimeData(const Sys::TypeInfo* type) { return TypeDescr(type); }

// Keeps the order of GetSerializedTypeFields. CompareWithRuntime compares field lists position by
// position and depends on it.
std::vector<FieldDescr> TypeDescr::GetTypeFields(const Sys::TypeInfo& type)
{
    std::vector<FieldDescr> result;
    for (const auto* field : TypeTreeUtils::GetSerializedTypeFields(type))
        result.push_back(FieldDescr::FromFieldInfo(*field));
    return result;
}

const Sys::TypeInfo* TypeDescr::FindType(std::string_view typeNameText, std::string_view assemblyNameText)
{
    if (typeNameText.empty())
        return nullptr;
    const auto* type = Sys::TypeCatalog::FindByName(typeNameText);
    // The catalog is asked by name alone and the module is checked afterwards, so a type of the
    // right name in another module counts as not found.
    if (!type || (!assemblyNameText.empty() && type->Module() != assemblyNameText))
        return nullptr;
    return type;
}

// ---- TypeTreeData ----

TypeTreeData TypeTreeData::CreateFromRuntimeData(std::span<const Sys::TypeInfo* const> types)
{
    TypeTreeData data;
    for (const auto* type : types)
        data.types.push_back(TypeDescr::CreateFromRuntimeData(type));
    // Records whose names compare equal keep their input order. This order is separate from the
    // ordinal one used for the hashed text and does not affect the hash.
    std::stable_sort(data.types.begin(), data.types.end(), [](const TypeDescr& a, const TypeDescr& b) {
        return Sys::CompareCulture(a.typeName, b.typeName) < 0;
    });
    return data;
}

std::string TypeTreeData::Serialize(const TypeTreeData& data)
{
    // ordered_json writes keys in the order they are added; the plain json type would sort them by
    // name.
    nlohmann::ordered_json types = nlohmann::ordered_json::array();
    for (const auto& type : data.types) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (const auto& field : type.fields)
            fields.push_back({{"name", field.name}, {"type", field.type}});
        types.push_back({{"typeName", type.typeName},
                         {"assemblyName", type.assemblyName},
                         {"exists", type.exists},
                         {"fields", std::move(fields)}});
    }
    nlohmann::ordered_json root;
    root["types"] = std::move(types);
    // dump throws for text that is not valid UTF-8; callers see this as the same exception type
    // that Deserialize uses.
    try {
        return IndentWithTabs(root.dump(4));
    } catch (const nlohmann::json::exception& e) {
        throw Sys::FormatException(e.what());
    }
}

TypeTreeData TypeTreeData::Deserialize(std::string_view text)
{
    nlohmann::json root;
    try {
        root = Sys::ParseJson<nlohmann::json>(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw Sys::FormatException(e.what());
    }
    // Checked first because the member lookups below are meant for objects.
    if (!root.is_object())
        throw Sys::FormatException("TypeTreeData: the document is not a JSON object");
    TypeTreeData data;
    const auto* types = Member(root, "types");
    // A document without "types", or with null there, is an empty schema and not an error.
    if (!types)
        return data;
    if (!types->is_array())
        throw Sys::FormatException("TypeTreeData: \"types\" is not an array");
    for (const auto& item : *types) {
        if (!item.is_object())
            throw Sys::FormatException("TypeTreeData: a type is not a JSON object");
        TypeDescr type;
        type.typeName = ReadText(item, "typeName");
        type.assemblyName = ReadText(item, "assemblyName");
        // Without this key the record keeps the default, false.
        if (const auto* exists = Member(item, "exists")) {
            if (!exists->is_boolean())
                throw Sys::FormatException("TypeTreeData: \"exists\" is not a boolean");
            type.exists = exists->get<bool>();
        }
        if (const auto* fields = Member(item, "fields")) {
            if (!fields->is_array())
                throw Sys::FormatException("TypeTreeData: \"fields\" is not an array");
            // Fields keep the order of the document, which matters when they are later compared
            // with the running type's ordered list.
            for (const auto& field : *fields) {
                if (!field.is_object())
                    throw Sys::FormatException("TypeTreeData: a field is not a JSON object");
                type.fields.push_back({ReadText(field, "name"), ReadText(field, "type")});
            }
        }
        data.types.push_back(std::move(type));
    }
    return data;
}

// ---- TypeTreeUtils ----

bool TypeTreeUtils::IsSerializable(const Sys::FieldInfo& field)
{
    // The non-serialized marker wins over both other conditions, so a public field that carries it
    // is still left out.
    if (field.IsNonSerialized())
        return false;
    return field.IsPublic() || field.IsSerializeField();
}

std::vector<const Sys::FieldInfo*> TypeTreeUtils::GetInstanceFields(const Sys::TypeInfo& type)
{
    std::vector<const Sys::FieldInfo*> fields;
    for (const auto& field : type.Fields())
        if (!field.IsStatic())
            fields.push_back(&field);
    // Bases are walked from the nearest upwards. The public test has to be made here:
    // IsSerializable would let through an inherited non-public field marked serialize-field, and
    // afterwards nothing tells inherited fields from own ones.
    for (const auto* base = type.BaseType(); base; base = base->BaseType())
        for (const auto& field : base->Fields())
            if (!field.IsStatic() && field.IsPublic())
                fields.push_back(&field);
    return fields;
}

std::vector<const Sys::FieldInfo*> TypeTreeUtils::GetSerializedTypeFields(const Sys::TypeInfo& type)
{
    auto fields = GetInstanceFields(type);
    // A stable sort, because an own field and an inherited one may share a name; the own field
    // then stays first and the schema text does not vary.
    std::stable_sort(fields.begin(), fields.end(), [](const Sys::FieldInfo* a, const Sys::FieldInfo* b) {
        return Sys::CompareOrdinal(a->Name(), b->Name()) < 0;
    });
    std::erase_if(fields, [](const Sys::FieldInfo* field) { return !IsSerializable(*field); });
    return fields;
}

const Sys::TypeInfo* TypeTreeUtils::GetUnderlyingType(const Sys::TypeInfo* type)
{
    if (!type || type->IsGenericType())
        return nullptr;
    // The checks below see the element type, so Card[] leads to Card while Int32[] leads to null.
    if (type->IsArray())
        type = type->ElementType();
    // Null is tested again because type may just have been replaced by the element type.
    if (!type || type->IsPrimitive() || type->IsEnum() || type->Code() == Sys::TypeCode::String)
        return nullptr;
    if (type->FullName().empty() || IsIgnoredName(type->FullName()))
        return nullptr;
    return type;
}

std::vector<const Sys::TypeInfo*> TypeTreeUtils::GetReferencedTypes(std::span<const Sys::TypeInfo* const> startingTypes,
                                                                    bool excludeStartingTypes)
{
    // visited holds every declared type already handled, including arrays and generic types that
    // are not described themselves; result holds only described types.
    std::unordered_set<const Sys::TypeInfo*> visited;
    std::unordered_set<const Sys::TypeInfo*> result;
    std::vector<const Sys::TypeInfo*> stack(startingTypes.begin(), startingTypes.end());
    while (!stack.empty()) {
        const auto* type = stack.back();
        stack.pop_back();
        // Each type is expanded from the stack at most once, so types that refer to each other, or
        // to themselves, do not loop forever.
        if (!visited.insert(type).second)
            continue;
        const auto* described = GetUnderlyingType(type);
        if (!described)
            continue;
        // When Card[] is popped, Card is marked as well, so a later field of type Card is not
        // pushed again.
        visited.insert(described);
        result.insert(described);
        for (const auto* field : GetSerializedTypeFields(*described)) {
            const auto* fieldType = &field->FieldType();
            if (!visited.contains(fieldType))
                stack.push_back(fieldType);
        }
    }
    result.erase(nullptr);
    // Removal is by the exact pointer given. Starting from Card[] leaves Card in the result,
    // whereas a starting Card is removed even if another type refers to it.
    if (excludeStartingTypes)
        for (const auto* type : startingTypes)
            result.erase(type);
    // The set's iteration order is unspecified, so it must not reach the caller.
    std::vector<const Sys::TypeInfo*> ordered(result.begin(), result.end());
    std::sort(ordered.begin(), ordered.end(), CultureLessByFullName);
    return ordered;
}

std::string TypeTreeUtils::GetTypeTreeText(std::span<const Sys::TypeInfo*> types)
{
    // Reorders the caller's own array, making the text independent of the order the types were
    // passed in. Entries must not be null.
    std::stable_sort(types.begin(), types.end(), [](const Sys::TypeInfo* a, const Sys::TypeInfo* b) {
        return Sys::CompareOrdinal(a->FullName(), b->FullName()) < 0;
    });
    std::string text;
    text.reserve(TypeTreeTextCapacity);
    for (const auto* type : types) {
        text += type->FullName();
        text += TypeFieldsSeparator;
        // Every field is followed by a separator, the last one too:
        // "Ns.Card=>cost:Int32,name:String,". A type without fields gives "Ns.Empty=>". Any change
        // to this layout changes the hash of an unchanged schema.
        for (const auto* field : GetSerializedTypeFields(*type)) {
            text += field->Name();
            text += FieldTypeSeparator;
            text += field->FieldType().Name();
            text += FieldsSeparator;
        }
        text += NewLine;
    }
    return text;
}

std::string TypeTreeUtils::GetTypeTreeHash(std::span<const Sys::TypeInfo*> types, std::string& typeTreeText)
{
    typeTreeText = GetTypeTreeText(types);
    return ManifestHelper::GetHumanReadableHash(typeTreeText);
}

std::vector<TypeDescr> TypeTreeUtils::ParseTextInfo(std::string_view configString)
{
    std::vector<TypeDescr> result;
    for (auto line : Lines(configString)) {
        line = Trim(line);
        if (line.empty())
            continue;
        const auto parts = Split(line, TypeFieldsSeparator);
        // Skips lines with no "=>", with more than one, or with nothing before it.
        if (parts.size() != 2 || parts[0].empty())
            continue;
        TypeDescr type;
        type.typeName = std::string(parts[0]);
        // Set without any lookup. The module stays empty, so a later FindType matches the type by
        // name alone.
        type.exists = true;
        if (!parts[1].empty()) {
            for (const auto entry : Split(parts[1], std::string_view(&FieldsSeparator, 1))) {
                // The separator after the last field leaves an empty part, which is not a field.
                if (entry.empty())
                    continue;
                const auto nameAndType = Split(entry, std::string_view(&FieldTypeSeparator, 1));
                FieldDescr field;
                // For "cost:Int32,bad," this gives cost with Int32, then one empty record for
                // "bad", so the number of entries is kept.
                if (nameAndType.size() == 2)
                    field = {std::string(nameAndType[0]), std::string(nameAndType[1])};
                type.fields.push_back(std::move(field));
            }
        }
        result.push_back(std::move(type));
    }
    return result;
}

std::string TypeTreeUtils::TypeFieldToString(const FieldDescr& field) { return field.name + FieldTypeSeparator + field.type; }

std::vector<std::string> TypeTreeUtils::ToTypeDescrString(const TypeDescr& typeDescr)
{
    std::vector<std::string> entries;
    entries.reserve(typeDescr.fields.size());
    for (const auto& field : typeDescr.fields)
        entries.push_back(TypeFieldToString(field));
    return entries;
}

void TypeTreeUtils::GetFieldsDiff(const TypeDescr& configTypeDescr, const TypeDescr& runtimeTypeDescr,
                                  TextSet& configSet, TextSet& runtimeSet)
{
    const auto configEntries = ToTypeDescrString(configTypeDescr);
    const auto runtimeEntries = ToTypeDescrString(runtimeTypeDescr);
    configSet = TextSet(configEntries.begin(), configEntries.end());
    runtimeSet = TextSet(runtimeEntries.begin(), runtimeEntries.end());
    // Entries found on both sides are removed from both. A field whose type changed remains on
    // each side: stored "cost:Int32" against running "cost:Int64" leaves one entry in each set.
    // The iterator advances only when nothing was erased, since erase already returns the next
    // position.
    for (auto it = configSet.begin(); it != configSet.end();) {
        if (runtimeSet.erase(*it) != 0)
            it = configSet.erase(it);
        else
            ++it;
    }
}

void TypeTreeUtils::CompareWithRuntime(std::span<const TypeDescr> config, TypeDifferenceDescription& description,
                                       TextSet* runtimeNames)
{
    for (const auto& stored : config) {
        const auto running = TypeDescr::CreateFromRuntimeData(stored);
        // The name is deliberately not taken out of runtimeNames on this path. If the running type
        // has the same name but another module, TypeFieldsInfoDiff reports it twice, once as
        // missing on each side.
        if (!running.exists) {
            description.missingTypes.emplace_back(stored.typeName, std::nullopt);
            continue;
        }
        // Names, types and order must all agree for the lists to be equal.
        if (stored.fields != running.fields) {
            auto& sets = description.fieldsDiff[stored.typeName];
            GetFieldsDiff(stored, running, sets.first, sets.second);
        }
        if (runtimeNames)
            runtimeNames->erase(stored.typeName);
    }
}

TypeTreeUtils::TypeDifferenceDescription TypeTreeUtils::GetRuntimeDiff(std::span<const TypeDescr> config)
{
    TypeDifferenceDescription description;
    CompareWithRuntime(config, description, nullptr);
    return description;
}

TypeTreeUtils::TypeDifferenceDescription TypeTreeUtils::TypeFieldsInfoDiff(std::span<const TypeDescr> config,
                                                                           std::span<const TypeDescr> runtime)
{
    TextSet runtimeNames;
    for (const auto& type : runtime)
        runtimeNames.insert(type.typeName);
    TypeDifferenceDescription description;
    CompareWithRuntime(config, description, &runtimeNames);
    // What is left are the running names that no stored record matched.
    for (const auto& name : runtimeNames)
        description.missingTypes.emplace_back(std::nullopt, name);
    return description;
}

std::string TypeTreeUtils::GetCountStr(std::int32_t count, std::int32_t limit)
{
    // The note appears as soon as the limit is reached: with limit 20, a count of 19 gives nothing
    // and 20 gives " [count=20,limit=20]".
    if (limit < 1 || count < limit)
        return {};
    return " [count=" + std::to_string(count) + ",limit=" + std::to_string(limit) + "]";
}

std::string TypeTreeUtils::GetDifferenceDescription(const TypeDifferenceDescription& description, std::int32_t limit)
{
    // A limit of zero or less means no cap.
    const auto capped = [limit](std::size_t count) {
        return limit > 0 ? std::min(count, static_cast<std::size_t>(limit)) : count;
    };
    std::string text;
    if (!description.missingTypes.empty()) {
        // Sorted in a copy, as the description belongs to the caller.
        auto pairs = description.missingTypes;
        const auto key = [](const auto& pair) -> const std::string& {
            // Static because the lambda returns a reference, which must outlive the call.
            static const std::string none;
            return pair.first ? *pair.first : pair.second ? *pair.second : none;
        };
        std::stable_sort(pairs.begin(), pairs.end(),
                         [&](const auto& a, const auto& b) { return Sys::CompareOrdinal(key(a), key(b)) < 0; });
        // The heading gives the full count, even when fewer lines follow.
        text += "Types diff: <config> <=> <runtime>:" +
                GetCountStr(static_cast<std::int32_t>(pairs.size()), limit) + "\n";
        for (std::size_t i = 0; i < capped(pairs.size()); ++i)
            text += OrMissing(pairs[i].first) + " != " + OrMissing(pairs[i].second) + "\n";
    }
    if (!description.fieldsDiff.empty()) {
        text += "Type fields diff: <config> <=> <runtime>:" +
                GetCountStr(static_cast<std::int32_t>(description.fieldsDiff.size()), limit) + "\n";
        std::size_t written = 0;
        for (const auto& [name, sets] : description.fieldsDiff) {
            // Compared before counting up: with three types and a limit of 2, the entries at 0 and
            // 1 are written and the loop stops at the third.
            if (written++ == capped(description.fieldsDiff.size()))
                break;
            text += name + ": " + JoinOrMissing(sets.first) + " != " + JoinOrMissing(sets.second) + "\n";
        }
    }
    return text;
}

// ---- ManifestHelper ----

std::string ManifestHelper::GetHumanReadableHash(std::string_view typesText)
{
    // The hasher and the hex form together fix the hash text; changing either would make hashes
    // already stored differ for the same schema.
    const auto hasher = Core::Util::Hash::GetHasher();
    return Core::Util::HexUtils::ToHumanReadable(Core::Util::Hash::CalculateHash(*hasher, typesText));
}

// ---- IncompatibleTypeTreeException ----

IncompatibleTypeTreeException::IncompatibleTypeTreeException(std::string configTypeHash, std::string runtimeTypeHash,
                                                             TypeTreeUtils::TypeDifferenceDescription difference)
    : Sys::Exception("IncompatibleTypeTreeException runtimeTypeHash: " + runtimeTypeHash +
                    " != configTypeHash: " + configTypeHash),
      _configTypeHash(std::move(configTypeHash)),
      _runtimeTypeHash(std::move(runtimeTypeHash)),
      _difference(std::move(difference))
{
}

} // namespace Platform::Configs
