/*
 * Turns live data assets into indented JSON text by walking their reflected fields. One asset
 * becomes a document and a span of assets becomes a pack, both with the format version ahead of
 * the data. The walk is recursive: each field goes through a storage step, then a value or
 * reference step, which returns to the field walk for nested objects and structs. A location
 * string grows along the way so that a failure can name its place. Referenced assets are written
 * as GUIDs, which keeps the walk inside one asset.
 */
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Platform/Configs/DataAssetCallbacks.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Configs/Detail/DataAssetFields.h"
#include "Platform/Logic/IProtected.h"
#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Logic/PLong.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Configs {

using Json = nlohmann::ordered_json;
using Logic::Resources::Resource;

namespace {

// Joins a parent location and a name with a dot. An empty parent adds no dot, so a top-level field
// reads "speed" and a nested one "waves[2].speed".
std::string Member(const std::string& location, std::string_view key)
{
    return location.empty() ? std::string(key) : location + "." + std::string(key);
}

// Both callers create a new instance for each asset, since _source holds the one name that error
// reports use. Trouble is reported by throwing, so a caller gets a complete JSON value or none.
class Writer {
public:
    // The GUID check and all entries come after OnBeforeStore, so changes the callback makes to
    // the asset are the ones written. The type key is unconditional here, unlike in
    // WriteReference, because no declared field type tells a reader what to create.
    Json WriteAsset(const std::shared_ptr<Resource>& asset, const std::string& location)
    {
        if (!asset)
            throw DataAssetFormatException("<none>", location, "no asset to write");
        // Set before the callback and the checks, so that Fail has a name to report from here on.
        _source = asset->Name();
        if (auto* callbacks = dynamic_cast<IDataAssetCallbacks*>(asset.get()))
            callbacks->OnBeforeStore();
        if (asset->Guid() == Sys::Guid::Empty)
            Fail(location, "the asset has no GUID");
        Json json = Json::object();
        json[std::string(Detail::kTypeKey)] = asset->GetType().FullName();
        json[std::string(Detail::kGuidKey)] = asset->Guid().ToString("N");
        json[std::string(Detail::kNameKey)] = asset->Name();
        const Sys::Box box = Sys::Box::From(asset);
        WriteFields(json, box.Data(), *box.Type(), location);
        return json;
    }

private:
    // Marked noreturn because WriteStorage, KeyText and WriteValue end with this call and have no
    // return after it.
    [[noreturn]] void Fail(const std::string& location, std::string problem) const
    {
        throw DataAssetFormatException(_source, location, std::move(problem));
    }

    void WriteFields(Json& json, const void* instance, const Sys::TypeInfo& type, const std::string& location)
    {
        for (const auto* field : Detail::DataFields(type)) {
            const auto& declaring = field->DeclaringType();
            // The field's address is computed from an object of its declaring type. For an
            // inherited field the pointer is first cast to that base, because a base part need not
            // start at the same address as the whole object.
            const void* owner = &declaring == &type ? instance : type.CastTo(const_cast<void*>(instance), declaring);
            json[field->Name()] = WriteStorage(field->Address(owner), field->Ops(), Member(location, field->Name()));
        }
    }

    // Values are read in place, while shared and weak pointers are first turned into a box through
    // ops.get. Elements of arrays, lists, sets and maps also come through here, so a list of
    // pointers follows the same rules as a pointer field.
    Json WriteStorage(const void* storage, const Sys::StorageOps& ops, const std::string& location)
    {
        switch (ops.storage) {
        case Sys::FieldStorage::Value:
            return WriteValue(storage, ops.type(), location);
        case Sys::FieldStorage::Shared:
        case Sys::FieldStorage::Weak:
            return WriteReference(ops.get(storage), ops.type(), location);
        case Sys::FieldStorage::Boxed:
            break;
        }
        Fail(location, "untyped values (System.Object) cannot be written to a document");
    }

    Json WriteReference(const Sys::Box& value, const Sys::TypeInfo& declared, const std::string& location)
    {
        if (value.IsNull())
            return nullptr;
        const auto& exact = *value.Type();
        // Tests the exact type, not the declared one, so an asset held in a field of a base type
        // still becomes a GUID. Its fields are not followed, so two assets that refer to each
        // other cause no endless recursion.
        if (Detail::IsResourceType(exact)) {
            const auto asset = value.GetShared<Resource>();
            // A destroyed asset counts as missing, as everywhere a data asset is referred to.
            if (!Logic::Resources::IsAlive(asset.get()))
                return nullptr;
            if (asset->Guid() == Sys::Guid::Empty)
                Fail(location, "the referenced asset '" + asset->Name() + "' has no GUID");
            return asset->Guid().ToString("N");
        }
        // Must run before the fields are read. Plain objects are written inline, so one that two
        // fields share is called back and written twice.
        if (auto* callbacks = dynamic_cast<IDataAssetCallbacks*>(value.GetObject().get()))
            callbacks->OnBeforeStore();
        Json json = Json::object();
        // Added only when the declared type would mislead a reader: a field declared as Base needs
        // the key when it holds a Derived, but not when it holds a Base.
        if (&exact != &declared)
            json[std::string(Detail::kTypeKey)] = exact.FullName();
        WriteFields(json, value.Data(), exact, location);
        return json;
    }

    // JSON has no infinities: they are written as the runtime's invariant texts, which the reader
    // accepts for number fields (curve tangents are infinite by default).
    static Json NonFinite(double value)
    {
        // NaN has to be tested first: it compares false with 0 and would otherwise come out as
        // "-Infinity".
        if (std::isnan(value))
            return "NaN";
        return value > 0 ? "Infinity" : "-Infinity";
    }

    Json WriteSingle(float value, const std::string& location) const
    {
        (void)location;
        if (!std::isfinite(value))
            return NonFinite(value);
        // The shortest text that reads back as the same float, carried as the double it denotes,
        // so the document shows 0.1 rather than the float's exact binary value.
        char text[32];
        // For 0.1f this gives the text "0.1", which parses to the double 0.1. Converting the float
        // directly would give about 0.10000000149. The end pointer bounds the parse, so the buffer
        // needs no terminator.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        double number = 0;
        std::from_chars(text, end, number);
        return number;
    }

    // JSON object names must be strings, so the key is written as a value first and then reduced
    // to text. A string is used as it is and the integer 7 becomes "7", while a bool or a plain
    // struct fails. An enum key passes only if its formatted value is a string.
    std::string KeyText(const void* key, const Sys::TypeInfo& type, const std::string& location)
    {
        const Json json = WriteValue(key, type, location);
        if (json.is_string())
            return json.get<std::string>();
        if (json.is_number_integer() && !type.IsEnum())
            return json.dump();
        Fail(location, "map keys of type " + type.FullName() + " cannot be written to a document");
    }

    // The order of tests matters: enums, protected numbers, containers and the three special types
    // are taken out before the type code and the struct branch get a say. What matches nothing
    // fails instead of being dropped.
    Json WriteValue(const void* address, const Sys::TypeInfo& type, const std::string& location)
    {
        if (type.IsEnum())
            return type.FormatEnum(type.ReadEnum(address));
        switch (Logic::ProtectedKindOf(type)) {
        case Logic::EProtectedKind::Int:
            return static_cast<const Logic::PInt*>(address)->Value();
        case Logic::EProtectedKind::Long:
            return static_cast<const Logic::PLong*>(address)->Value();
        case Logic::EProtectedKind::Float:
            return WriteSingle(static_cast<const Logic::PFloat*>(address)->Value(), location);
        case Logic::EProtectedKind::None:
            break;
        }
        if (const auto* container = type.Container()) {
            switch (container->Kind()) {
            case Sys::ContainerKind::Array:
            case Sys::ContainerKind::List:
            case Sys::ContainerKind::HashSet: {
                const auto& element = container->Element();
                Json items = Json::array();
                container->ForEach(address, [&](const void* item) {
                    // The array's size before the push is the index of the new item, so the third
                    // element is reported as "[2]".
                    items.push_back(WriteStorage(item, element, location + "[" + std::to_string(items.size()) + "]"));
                });
                return items;
            }
            case Sys::ContainerKind::Dictionary: {
                Json entries = Json::object();
                container->ForEachEntry(address, [&](const void* key, const void* item) {
                    const auto name = KeyText(key, container->KeyType(), location);
                    entries[name] = WriteStorage(item, container->Value(), Member(location, name));
                });
                return entries;
            }
            case Sys::ContainerKind::Nullable: {
                // ForEach calls back only when a value is present, so an empty nullable keeps this
                // initial null.
                Json result = nullptr;
                const auto& element = container->Element();
                container->ForEach(address, [&](const void* item) { result = WriteValue(item, element.type(), location); });
                return result;
            }
            case Sys::ContainerKind::None:
                break;
            }
        }
        // Types are compared by the address of their TypeInfo. These three become single strings
        // here, before the struct branch could break them into fields.
        if (&type == &Sys::TypeOf<Sys::Guid>())
            return static_cast<const Sys::Guid*>(address)->ToString("N");
        if (&type == &Sys::TypeOf<Sys::DateTime>())
            return static_cast<const Sys::DateTime*>(address)->ToString("o");
        if (&type == &Sys::TypeOf<Sys::TimeSpan>())
            return static_cast<const Sys::TimeSpan*>(address)->ToString("c");
        switch (type.Code()) {
        case Sys::TypeCode::Boolean:
            return *static_cast<const bool*>(address);
        case Sys::TypeCode::SByte:
            return *static_cast<const std::int8_t*>(address);
        case Sys::TypeCode::Byte:
            return *static_cast<const std::uint8_t*>(address);
        case Sys::TypeCode::Int16:
            return *static_cast<const std::int16_t*>(address);
        case Sys::TypeCode::UInt16:
            return *static_cast<const std::uint16_t*>(address);
        case Sys::TypeCode::Int32:
            return *static_cast<const std::int32_t*>(address);
        case Sys::TypeCode::UInt32:
            return *static_cast<const std::uint32_t*>(address);
        case Sys::TypeCode::Int64:
            return *static_cast<const std::int64_t*>(address);
        case Sys::TypeCode::UInt64:
            return *static_cast<const std::uint64_t*>(address);
        case Sys::TypeCode::Single:
            return WriteSingle(*static_cast<const float*>(address), location);
        case Sys::TypeCode::Double: {
            const double value = *static_cast<const double*>(address);
            // The JSON library would print a non-finite number as null, losing which one it was.
            if (!std::isfinite(value))
                return NonFinite(value);
            return value;
        }
        case Sys::TypeCode::String:
            return *static_cast<const std::string*>(address);
        default:
            break;
        }
        // A struct is held by value, so its type is already known from the field and no type key
        // is added.
        if (type.Kind() == Sys::TypeKind::Struct && !type.IsPrimitive()) {
            Json json = Json::object();
            WriteFields(json, address, type, location);
            return json;
        }
        Fail(location, "values of type " + type.FullName() + " cannot be written to a document");
    }

    std::string _source;
};

// Serialising can still fail after the walk, for example on a string that is not valid UTF-8. The
// library's exception is turned into the format exception, with an empty location because the
// place is no longer known.
std::string Dump(const Json& json, const std::string& source)
{
    try {
        return json.dump(2);
    } catch (const nlohmann::json::exception& e) {
        throw DataAssetFormatException(source, "", e.what());
    }
}

} // namespace

std::string DataAssetWriter::WriteDocument(const std::shared_ptr<Resource>& asset)
{
    Json document = Json::object();
    document[std::string(Detail::kFormatKey)] = DataAssetReader::FormatVersion;
    Json body = Writer().WriteAsset(asset, "");
    // Entries are moved across in order behind the format key. Since ordered_json keeps insertion
    // order, the version stays the first entry of the text.
    for (auto it = body.begin(); it != body.end(); ++it)
        document[it.key()] = std::move(it.value());
    return Dump(document, asset->Name());
}

std::string DataAssetWriter::WritePack(std::span<const std::shared_ptr<Resource>> assets)
{
    Json items = Json::array();
    // One asset that cannot be written aborts the whole pack. The index goes into the location, so
    // errors tell the assets apart.
    for (std::size_t i = 0; i < assets.size(); ++i)
        items.push_back(Writer().WriteAsset(assets[i], std::string(Detail::kAssetsKey) + "[" + std::to_string(i) + "]"));
    Json document = Json::object();
    document[std::string(Detail::kFormatKey)] = DataAssetReader::FormatVersion;
    document[std::string(Detail::kAssetsKey)] = std::move(items);
    // An empty span still gives a document, with an empty array. Otherwise front() is not null
    // here, as WriteAsset would have thrown for it.
    return Dump(document, assets.empty() ? std::string("<pack>") : assets.front()->Name());
}

} // namespace Platform::Configs
