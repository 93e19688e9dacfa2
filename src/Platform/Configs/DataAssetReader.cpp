/*
 * Builds data assets from JSON in two passes over shared state. The first parses a document,
 * creates its assets with GUID and name but no fields, and queues their JSON; the second walks
 * that JSON along the type metadata, FillFields passing values to ReadInto and from there to the
 * value, container and reference readers, which call each other for nested data. Because the
 * objects exist before their fields are read, references can point forward or in circles. Errors
 * take their document name from one shared member, which both passes set before reading.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "Platform/Configs/DataAssetCallbacks.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Configs/Detail/DataAssetFields.h"
#include "Platform/Logic/IProtected.h"
#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Logic/PLong.h"
#include "Platform/Logic/Resources/IResourceManager.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Configs {

using Json = nlohmann::ordered_json;
using Logic::Resources::Resource;

namespace {

std::string Compose(const std::string& source, const std::string& location, const std::string& problem)
{
    return location.empty() ? source + ": " + problem : source + ": " + location + ": " + problem;
}

// Locations grow step by step while descending: "$assets[2]" with the key Cards gives
// "$assets[2].Cards", and Element with index 1 then gives "$assets[2].Cards[1]". An empty location
// is the document itself and puts no dot before the key.
std::string Member(const std::string& location, std::string_view key)
{
    return location.empty() ? std::string(key) : location + "." + std::string(key);
}

std::string Element(const std::string& location, std::size_t index)
{
    return location + "[" + std::to_string(index) + "]";
}

const char* KindOf(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    default:
        return "a value of another kind";
    }
}

// The pointer leads into the object and lasts only until that object is changed or moved. A key
// present with null still gives a pointer; only an absent key gives nullptr.
const Json* FindKey(const Json& object, std::string_view key)
{
    const auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

} // namespace

// The base class is constructed first, so Compose reads the three strings before the member
// initialisers move them away.
DataAssetFormatException::DataAssetFormatException(std::string source, std::string location, std::string problem,
                                                   std::exception_ptr inner)
    : Sys::FormatException(Compose(source, location, problem), std::move(inner)),
      _source(std::move(source)),
      _location(std::move(location)),
      _problem(std::move(problem))
{
}

struct DataAssetReader::Impl {
    // An asset that exists but has no fields yet. It owns its part of the JSON, since the parsed
    // document is gone by the time Load runs.
    struct Pending {
        std::shared_ptr<Resource> asset;
        Json json;
        std::string source;
        std::string location;
    };
    struct Known {
        std::shared_ptr<Resource> asset;
        std::string source;
    };
    // The place is copied because the callback runs after all filling, when the shared source
    // names the last document filled. The Box keeps the object alive until then.
    struct Created {
        Sys::Box object;
        std::string source;
        std::string location;
    };

    // Not owned, so the manager must live for as long as the reader loads.
    const Logic::Resources::IResourceManager* external = nullptr;
    std::vector<Pending> pending;
    // Entries are made by AddDocument, before fields are read, so one may be an asset that is
    // still empty. A failed Load takes the entries of its batch out again.
    std::unordered_map<Sys::Guid, Known> known;
    std::vector<std::pair<std::string, std::shared_ptr<Resource>>> roots;
    // Objects made inline during a load whose class takes the after-load callback.
    std::vector<Created> created;
    // The document being read, for error messages.
    std::string source;

    [[noreturn]] void Fail(const std::string& location, std::string problem) const
    {
        throw DataAssetFormatException(source, location, std::move(problem));
    }

    void CheckFormat(const Json& object, const std::string& location) const
    {
        const auto* format = FindKey(object, Detail::kFormatKey);
        if (!format)
            return;
        if (!format->is_number_integer() || format->get<std::int64_t>() != FormatVersion)
            Fail(Member(location, Detail::kFormatKey), "unsupported format version " + format->dump() +
                                                            " (this program reads version " +
                                                            std::to_string(FormatVersion) + ")");
    }

    std::string HeaderText(const Json& object, const std::string& location, std::string_view key, bool required) const
    {
        const auto* value = FindKey(object, key);
        // A null header counts as absent. A missing required key is reported at the asset itself,
        // as there is no value to point at.
        if (!value || value->is_null()) {
            if (required)
                Fail(location, "an asset needs \"" + std::string(key) + "\"");
            return {};
        }
        if (!value->is_string())
            Fail(Member(location, key), std::string("expected a text, found ") + KindOf(*value));
        return value->get<std::string>();
    }

    // Makes its checks before it creates the object and changes no state of the reader, so a
    // failure leaves nothing to undo. The header keys stay in the JSON, which is moved into the
    // result; FillFields skips them later.
    Pending MakeAsset(Json& json, const std::string& location) const
    {
        if (!json.is_object())
            Fail(location, std::string("an asset is an object, found ") + KindOf(json));
        CheckFormat(json, location);
        const std::string typeName = HeaderText(json, location, Detail::kTypeKey, true);
        const std::string guidText = HeaderText(json, location, Detail::kGuidKey, true);
        const std::string name = HeaderText(json, location, Detail::kNameKey, false);

        const auto* type = Sys::TypeCatalog::FindByName(typeName);
        if (!type)
            Fail(Member(location, Detail::kTypeKey), "unknown type '" + typeName + "'");
        if (!Detail::IsResourceType(*type))
            Fail(Member(location, Detail::kTypeKey), "'" + typeName + "' is not a data asset (a Resource)");
        if (type->IsAbstract() || !(type->CanCreate() || type->CanCreateBlank()))
            Fail(Member(location, Detail::kTypeKey), "'" + typeName + "' cannot be instantiated");
        Sys::Guid guid;
        if (!Sys::Guid::TryParse(guidText, guid))
            Fail(Member(location, Detail::kGuidKey), "'" + guidText + "' is not a GUID");
        if (guid == Sys::Guid::Empty)
            Fail(Member(location, Detail::kGuidKey), "the empty GUID names no asset");

        // CreateBlank is used only for types that do not allow Create. Fields the document omits
        // keep whatever this step gave them.
        const Sys::Box box = type->CanCreate() ? type->Create() : type->CreateBlank();
        auto asset = box.GetShared<Resource>();
        asset->SetGuid(guid);
        asset->SetName(name.empty() ? guid.ToString("N") : name);
        return {std::move(asset), std::move(json), source, location};
    }

    // ---- values ----

    template <class I>
    I ReadInteger(const Json& value, const std::string& location) const
    {
        if (!value.is_number_integer())
            Fail(location, std::string("expected an integer, found ") + KindOf(value));
        // An empty result means the number does not fit I: 300 for std::uint8_t is reported as out
        // of range instead of wrapping to 44.
        if (const auto number = Sys::JsonWholeNumber<I>(value))
            return *number;
        Fail(location, value.dump() + " is out of the range of " + Sys::TypeOf<I>().FullName());
    }

    double ReadNumber(const Json& value, const std::string& location) const
    {
        // JSON has no literals for these three values, so they are written as text. The match is
        // exact: "infinity" falls through to the error below.
        if (value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            if (text == "Infinity")
                return std::numeric_limits<double>::infinity();
            if (text == "-Infinity")
                return -std::numeric_limits<double>::infinity();
            if (text == "NaN")
                return std::numeric_limits<double>::quiet_NaN();
        }
        if (!value.is_number())
            Fail(location, std::string("expected a number, found ") + KindOf(value));
        // Integers are accepted too, but beyond 2^53 they may be rounded: 9007199254740993 becomes
        // 9007199254740992.
        return value.get<double>();
    }

    float ReadSingle(const Json& value, const std::string& location) const
    {
        const double number = ReadNumber(value, location);
        // A finite double too large for float, such as 1e39, is refused because C++ does not
        // define its cast. Infinities and NaN were asked for by name and pass, and tiny numbers
        // such as 1e-50 become 0.
        if (std::isfinite(number) && std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
            Fail(location, value.dump() + " is out of the range of System.Single");
        return static_cast<float>(number);
    }

    std::string ReadText(const Json& value, const std::string& location) const
    {
        if (!value.is_string())
            Fail(location, std::string("expected a text, found ") + KindOf(value));
        return value.get<std::string>();
    }

    // An integer is turned into its text, so that numbers and names go through the same
    // TryParseEnum, which decides what is valid.
    void ReadEnum(const Json& value, void* address, const Sys::TypeInfo& type, const std::string& location) const
    {
        std::string text;
        if (value.is_string())
            text = value.get<std::string>();
        else if (value.is_number_integer())
            text = value.dump();
        else
            Fail(location, std::string("expected a member name of ") + type.FullName() + ", found " + KindOf(value));
        if (!type.IsFlagsEnum() && text.find(',') != std::string::npos)
            Fail(location, "'" + text + "' lists several names, but " + type.FullName() +
                               " is not a flags enumeration");
        std::uint64_t bits = 0;
        if (!type.TryParseEnum(text, bits))
            Fail(location, "'" + text + "' is not a value of " + type.FullName());
        type.WriteEnum(address, bits);
    }

    // Writes into an already constructed value at the address, which must be exactly of the given
    // type, since the casts below are unchecked. The special types are tested before the general
    // struct case at the end, so that a GUID or a date is read from its text and not as an object
    // with fields.
    void ReadValueAt(const Json& value, void* address, const Sys::TypeInfo& type, const std::string& location)
    {
        if (type.IsEnum())
            return ReadEnum(value, address, type, location);
        switch (Logic::ProtectedKindOf(type)) {
        case Logic::EProtectedKind::Int:
            *static_cast<Logic::PInt*>(address) = Logic::PInt(ReadInteger<std::int32_t>(value, location));
            return;
        case Logic::EProtectedKind::Long:
            *static_cast<Logic::PLong*>(address) = Logic::PLong(ReadInteger<std::int64_t>(value, location));
            return;
        case Logic::EProtectedKind::Float:
            *static_cast<Logic::PFloat*>(address) = Logic::PFloat(ReadSingle(value, location));
            return;
        case Logic::EProtectedKind::None:
            break;
        }
        if (const auto* container = type.Container())
            return ReadContainer(value, address, type, *container, location);
        if (&type == &Sys::TypeOf<Sys::Guid>()) {
            const auto text = ReadText(value, location);
            if (!Sys::Guid::TryParse(text, *static_cast<Sys::Guid*>(address)))
                Fail(location, "'" + text + "' is not a GUID");
            return;
        }
        if (&type == &Sys::TypeOf<Sys::DateTime>()) {
            const auto text = ReadText(value, location);
            if (!Sys::DateTime::TryParse(text, *static_cast<Sys::DateTime*>(address), Sys::DateTimeStyles::RoundtripKind))
                Fail(location, "'" + text + "' is not a date and time");
            return;
        }
        if (&type == &Sys::TypeOf<Sys::TimeSpan>()) {
            const auto text = ReadText(value, location);
            if (!Sys::TimeSpan::TryParse(text, *static_cast<Sys::TimeSpan*>(address)))
                Fail(location, "'" + text + "' is not a time span");
            return;
        }
        switch (type.Code()) {
        case Sys::TypeCode::Boolean:
            if (!value.is_boolean())
                Fail(location, std::string("expected true or false, found ") + KindOf(value));
            *static_cast<bool*>(address) = value.get<bool>();
            return;
        case Sys::TypeCode::SByte:
            *static_cast<std::int8_t*>(address) = ReadInteger<std::int8_t>(value, location);
            return;
        case Sys::TypeCode::Byte:
            *static_cast<std::uint8_t*>(address) = ReadInteger<std::uint8_t>(value, location);
            return;
        case Sys::TypeCode::Int16:
            *static_cast<std::int16_t*>(address) = ReadInteger<std::int16_t>(value, location);
            return;
        case Sys::TypeCode::UInt16:
            *static_cast<std::uint16_t*>(address) = ReadInteger<std::uint16_t>(value, location);
            return;
        case Sys::TypeCode::Int32:
            *static_cast<std::int32_t*>(address) = ReadInteger<std::int32_t>(value, location);
            return;
        case Sys::TypeCode::UInt32:
            *static_cast<std::uint32_t*>(address) = ReadInteger<std::uint32_t>(value, location);
            return;
        case Sys::TypeCode::Int64:
            *static_cast<std::int64_t*>(address) = ReadInteger<std::int64_t>(value, location);
            return;
        case Sys::TypeCode::UInt64:
            *static_cast<std::uint64_t*>(address) = ReadInteger<std::uint64_t>(value, location);
            return;
        case Sys::TypeCode::Single:
            *static_cast<float*>(address) = ReadSingle(value, location);
            return;
        case Sys::TypeCode::Double:
            *static_cast<double*>(address) = ReadNumber(value, location);
            return;
        case Sys::TypeCode::String:
            *static_cast<std::string*>(address) = ReadText(value, location);
            return;
        default:
            break;
        }
        // A record is filled in place and may carry no "$" key, because its type is fixed by
        // whatever holds it. A primitive without a case above goes on to the error.
        if (type.Kind() == Sys::TypeKind::Struct && !type.IsPrimitive())
            return FillFields(value, address, type, location, Header::Record);
        Fail(location, "values of type " + type.FullName() + " cannot be read from a document");
    }

    void ReadContainer(const Json& value, void* address, const Sys::TypeInfo& type, const Sys::ContainerInfo& container,
                       const std::string& location)
    {
        switch (container.Kind()) {
        case Sys::ContainerKind::Array:
        case Sys::ContainerKind::List:
        case Sys::ContainerKind::HashSet: {
            const auto& element = container.Element();
            if (value.is_null()) {
                container.Clear(address);
                return;
            }
            if (!value.is_array())
                Fail(location, std::string("expected an array, found ") + KindOf(value));
            if (container.Kind() == Sys::ContainerKind::Array) {
                // Shrinking to 0 first throws away elements set by a constructor. With the second
                // Resize alone, a default array of 3 records read from a document with 2 would
                // keep old values in the fields that the document omits.
                container.Resize(address, 0);
                container.Resize(address, value.size());
                for (std::size_t i = 0; i < value.size(); ++i)
                    ReadInto(value[i], container.At(address, i), element, Element(location, i));
                return;
            }
            container.Clear(address);
            for (std::size_t i = 0; i < value.size(); ++i) {
                const auto at = Element(location, i);
                // List elements are read in place, except bools: a list of bools has no element
                // addresses (AddDefault appends but gives none).
                if (container.Kind() == Sys::ContainerKind::List && element.storage == Sys::FieldStorage::Value &&
                    &element.type() != &Sys::TypeOf<bool>()) {
                    // The address is used up before the next AddDefault, which may move the
                    // elements.
                    ReadValueAt(value[i], container.AddDefault(address), element.type(), at);
                    continue;
                }
                // Sets need the finished value, because its place in a hash set depends on it;
                // references and bools of a list come this way too. A set refuses an equal
                // element, so [1, 1] fails at index 1.
                if (!container.AddValue(address, ReadBox(value[i], element, at)))
                    Fail(at, "repeats an element of the set");
            }
            return;
        }
        case Sys::ContainerKind::Dictionary: {
            container.Clear(address);
            if (value.is_null())
                return;
            if (!value.is_object())
                Fail(location, std::string("expected an object, found ") + KindOf(value));
            for (auto it = value.begin(); it != value.end(); ++it) {
                const auto at = Member(location, it.key());
                const Sys::Box key = ReadKey(it.key(), container.KeyType(), at);
                // Different texts can give the same key: in a map with integer keys, "1" and " 1"
                // both parse to 1. The second is an error and does not overwrite the first.
                if (!container.TryAddValues(address, key, ReadBox(it.value(), container.Value(), at)))
                    Fail(at, "repeats a key of the map");
            }
            return;
        }
        case Sys::ContainerKind::Nullable:
            // AddDefault makes the inner value present, so it is called only when the document has
            // one. The location stays the same, as the value stands in the document where the
            // Nullable does.
            container.Clear(address);
            if (!value.is_null())
                ReadValueAt(value, container.AddDefault(address), container.ElementType(), location);
            return;
        case Sys::ContainerKind::None:
            break;
        }
        Fail(location, "values of type " + type.FullName() + " cannot be read from a document");
    }

    Sys::Box ReadKey(const std::string& text, const Sys::TypeInfo& type, const std::string& location)
    {
        Sys::Box key = type.Create();
        if (type.Code() == Sys::TypeCode::String || type.IsEnum() || &type == &Sys::TypeOf<Sys::Guid>()) {
            ReadValueAt(Json(text), key.Data(), type, location);
            return key;
        }
        // Relies on TypeCode listing the integer types in one unbroken run from SByte to UInt64;
        // no other kind of type may be placed among them.
        if (type.IsPrimitive() && type.Code() >= Sys::TypeCode::SByte && type.Code() <= Sys::TypeCode::UInt64) {
            // Starts as null, so text that fails to parse, like "abc", meets the same refusal as
            // "1.5", which parses but is no integer.
            Json number;
            try {
                number = Sys::ParseJson<Json>(text);
            } catch (const nlohmann::json::exception&) {
                // Not a number either; refused below.
            }
            if (!number.is_number_integer())
                Fail(location, "'" + text + "' is not an integer key");
            ReadValueAt(number, key.Data(), type, location);
            return key;
        }
        Fail(location, "map keys of type " + type.FullName() + " cannot be read from a document");
    }

    Sys::Box ReadBox(const Json& value, const Sys::StorageOps& ops, const std::string& location)
    {
        if (ops.storage == Sys::FieldStorage::Shared || ops.storage == Sys::FieldStorage::Weak)
            return ReadReference(value, ops.type(), ops.storage == Sys::FieldStorage::Weak, location);
        // A document value does not say which run-time type an untyped slot should get, so there
        // is nothing to create.
        if (ops.storage == Sys::FieldStorage::Boxed)
            Fail(location, "untyped values (System.Object) cannot be read from a document");
        Sys::Box box = ops.type().Create();
        ReadValueAt(value, box.Data(), ops.type(), location);
        return box;
    }

    // Value storage is filled in place, so a record keeps the members that the document does not
    // mention. References are built first and then stored through ops.set, where null arrives as
    // an empty Box.
    void ReadInto(const Json& value, void* storage, const Sys::StorageOps& ops, const std::string& location)
    {
        switch (ops.storage) {
        case Sys::FieldStorage::Value:
            return ReadValueAt(value, storage, ops.type(), location);
        case Sys::FieldStorage::Shared:
        case Sys::FieldStorage::Weak:
            return ops.set(storage, ReadReference(value, ops.type(), ops.storage == Sys::FieldStorage::Weak, location));
        case Sys::FieldStorage::Boxed:
            break;
        }
        Fail(location, "untyped values (System.Object) cannot be read from a document");
    }

    // An asset known to the reader wins over one of the same GUID in the external manager. The
    // declared type is only passed on to the manager; a known asset is returned whatever its type,
    // so the caller has to check it.
    std::shared_ptr<Resource> Lookup(const Sys::Guid& guid, const Sys::TypeInfo& declared) const
    {
        if (const auto it = known.find(guid); it != known.end())
            return it->second.asset;
        return external ? external->GetResource(guid, declared) : nullptr;
    }

    Sys::Box ReadReference(const Json& value, const Sys::TypeInfo& declared, bool weak, const std::string& location)
    {
        if (value.is_null())
            return {};
        if (value.is_string()) {
            const auto text = value.get<std::string>();
            Sys::Guid guid;
            if (!Sys::Guid::TryParse(text, guid))
                Fail(location, "'" + text + "' is not a GUID");
            // The asset found may not be filled yet, so only what AddDocument has already settled,
            // its type and name, is used here.
            const auto asset = Lookup(guid, declared);
            if (!asset)
                Fail(location, "no asset has the GUID " + guid.ToString("N"));
            if (!asset->GetType().IsAssignableTo(declared))
                Fail(location, "the asset '" + asset->Name() + "' (" + asset->GetType().FullName() + ") is not a " +
                                   declared.FullName());
            return Sys::Box::From(asset);
        }
        if (!value.is_object())
            Fail(location, std::string("expected an asset GUID, an object or null, found ") + KindOf(value));
        // Nothing else would own an object made here, so a weak reference to it would be empty as
        // soon as the Box was gone.
        if (weak)
            Fail(location, "a weak reference names an asset by its GUID");

        // The declared type is the default, and "$type" may only replace it with a type assignable
        // to it. The checks that follow look at the final type, so a data asset or an abstract
        // class is refused whichever way it was named.
        const Sys::TypeInfo* type = &declared;
        if (const auto* typeName = FindKey(value, Detail::kTypeKey)) {
            const auto name = ReadText(*typeName, Member(location, Detail::kTypeKey));
            type = Sys::TypeCatalog::FindByName(name);
            if (!type)
                Fail(Member(location, Detail::kTypeKey), "unknown type '" + name + "'");
            if (!type->IsAssignableTo(declared))
                Fail(Member(location, Detail::kTypeKey), "'" + name + "' is not a " + declared.FullName());
        }
        if (Detail::IsResourceType(*type))
            Fail(location, "data assets are documents of their own: refer to the " + type->FullName() +
                               " by its GUID");
        if (type->Storage() != Sys::TypeStorage::Shared || type->IsAbstract() ||
            !(type->CanCreate() || type->CanCreateBlank()))
            Fail(location, type->FullName() + " cannot be instantiated (name a class with \"$type\")");
        Sys::Box object = type->CanCreate() ? type->Create() : type->CreateBlank();
        FillFields(value, object.Data(), *object.Type(), location, Header::Inline);
        // Recorded after its own fields are filled, so inner objects come first: if an asset holds
        // A, A holds B and both take callbacks, B is pushed before A and called before it.
        if (dynamic_cast<IDataAssetCallbacks*>(object.GetObject().get()))
            created.push_back({object, source, location});
        return object;
    }

    // ---- objects ----

    // Which header keys an object may carry besides its fields.
    enum class Header { Asset, Inline, Record };

    // Walks the document, not the type: a field the document leaves out keeps its present value,
    // and a key without a field is an error.
    void FillFields(const Json& value, void* instance, const Sys::TypeInfo& type, const std::string& location,
                    Header header)
    {
        if (!value.is_object())
            Fail(location, std::string("expected an object with the fields of ") + type.FullName() + ", found " +
                               KindOf(value));
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            const auto at = Member(location, key);
            if (key.starts_with('$')) {
                // An asset may carry the type, GUID, name and format keys, an inline object only
                // its type, a record none. Allowed keys were used before this call and are just
                // skipped.
                const bool known = (header != Header::Record && key == Detail::kTypeKey) ||
                                   (header == Header::Asset && (key == Detail::kGuidKey || key == Detail::kNameKey ||
                                                                key == Detail::kFormatKey));
                if (!known)
                    Fail(at, "unknown key");
                continue;
            }
            const auto* field = Detail::FindDataField(type, key);
            if (!field)
                Fail(at, type.FullName() + " has no serialized field '" + key + "'");
            const auto& declaring = field->DeclaringType();
            // An inherited field is addressed from the part of the object that declares it. With
            // several bases that part need not start where the object starts, so using instance
            // directly could write to the wrong memory.
            void* owner = &declaring == &type ? instance : type.CastTo(instance, declaring);
            ReadInto(it.value(), field->Address(owner), field->Ops(), at);
        }
    }

    static void Call(IDataAssetCallbacks& callbacks, const std::string& source, const std::string& location)
    {
        try {
            callbacks.OnAfterLoad();
        } catch (const std::exception& e) {
            // The document error keeps the callback's exception as its inner one. An exception not
            // derived from std::exception passes through without a place.
            throw DataAssetFormatException(source, location, e.what(), std::current_exception());
        }
    }

    std::vector<std::shared_ptr<Resource>> Load()
    {
        // The queue is emptied at once, so the next Load does not retry a failed batch; its
        // documents must be added anew.
        auto batch = std::move(pending);
        pending.clear();
        created.clear();
        std::vector<std::shared_ptr<Resource>> assets;
        try {
            for (auto& item : batch) {
                // AddDocument left this member at the last document added, so it is set again for
                // each item to make Fail name the right one.
                source = item.source;
                Sys::Box box = Sys::Box::From(item.asset);
                FillFields(item.json, box.Data(), *box.Type(), item.location, Header::Asset);
                assets.push_back(item.asset);
            }
            // Objects made inside the assets first, so an asset's callback finds its parts ready.
            for (const auto& object : created)
                Call(*dynamic_cast<IDataAssetCallbacks*>(object.object.GetObject().get()), object.source,
                     object.location);
            // Runs in a loop of its own, after all filling, so that a callback can follow
            // references to assets later in the batch. Callbacks that ran before a failing one are
            // not undone.
            for (const auto& item : batch)
                if (auto* callbacks = dynamic_cast<IDataAssetCallbacks*>(item.asset.get()))
                    Call(*callbacks, item.source, item.location);
        } catch (...) {
            // The half-read assets of this load must not be found by later loads.
            for (const auto& item : batch) {
                // This also frees the GUID, so a corrected document can be added to the same
                // reader.
                known.erase(item.asset->Guid());
                std::erase_if(roots, [&](const auto& root) { return root.second == item.asset; });
            }
            created.clear();
            throw;
        }
        created.clear();
        return assets;
    }

    void AddDocument(std::string_view text, std::string documentSource)
    {
        // Set before parsing, because a syntax error is already reported through Fail.
        source = std::move(documentSource);
        Json document;
        try {
            document = Sys::ParseJson<Json>(text.begin(), text.end());
        } catch (const nlohmann::json::exception& e) {
            Fail("", e.what());
        }

        std::vector<Pending> added;
        // The assets key makes the document a pack. Anything else, even a number or an array, is
        // handed to MakeAsset as a single asset and refused there if it is no object.
        const auto* assets = document.is_object() ? FindKey(document, Detail::kAssetsKey) : nullptr;
        if (assets) {
            // Checked before the other keys, so a pack of a newer version is refused for its
            // version and not for a key this reader does not know.
            CheckFormat(document, "");
            for (auto it = document.begin(); it != document.end(); ++it)
                if (it.key() != Detail::kAssetsKey && it.key() != Detail::kFormatKey)
                    Fail(it.key(), "unknown key of an asset pack");
            if (!assets->is_array())
                Fail(std::string(Detail::kAssetsKey), std::string("expected an array, found ") + KindOf(*assets));
            // Looked up again without const, because MakeAsset moves the JSON out of each element.
            auto& items = document[std::string(Detail::kAssetsKey)];
            // An empty array is accepted and adds neither assets nor a root.
            for (std::size_t i = 0; i < items.size(); ++i)
                added.push_back(MakeAsset(items[i], Element(std::string(Detail::kAssetsKey), i)));
        } else {
            added.push_back(MakeAsset(document, ""));
        }

        // Nothing of the document is kept unless all of it is sound.
        std::unordered_map<Sys::Guid, const Pending*> own;
        // Repeats are looked for both among earlier documents and within this one. The map own
        // points into added, so added must not grow during this loop.
        for (const auto& item : added) {
            const auto& guid = item.asset->Guid();
            const auto at = Member(item.location, Detail::kGuidKey);
            if (const auto it = known.find(guid); it != known.end())
                Fail(at, "the GUID " + guid.ToString("N") + " is already used by '" + it->second.asset->Name() +
                             "' in " + it->second.source);
            if (const auto it = own.find(guid); it != own.end())
                Fail(at, "the GUID " + guid.ToString("N") + " is already used by '" + it->second->asset->Name() +
                             "' in this document");
            own.emplace(guid, &item);
        }
        for (auto& item : added) {
            known.emplace(item.asset->Guid(), Known{item.asset, item.source});
            if (&item == &added.front())
                roots.emplace_back(item.source, item.asset);
            // Moved last, since the statements above still read the item.
            pending.push_back(std::move(item));
        }
    }
};

DataAssetReader::DataAssetReader(const Logic::Resources::IResourceManager* external) : _impl(std::make_unique<Impl>())
{
    _impl->external = external;
}

// Defined here because unique_ptr can destroy Impl only where that struct is complete.
DataAssetReader::~DataAssetReader() = default;

void DataAssetReader::AddDocument(std::string_view text, std::string source)
{
    _impl->AddDocument(text, std::move(source));
}

std::vector<std::shared_ptr<Resource>> DataAssetReader::Load() { return _impl->Load(); }

// Also finds assets that were added but not loaded yet, whose fields are still unread.
std::shared_ptr<Resource> DataAssetReader::Find(const Sys::Guid& guid) const
{
    const auto it = _impl->known.find(guid);
    return it == _impl->known.end() ? nullptr : it->second.asset;
}

std::shared_ptr<Resource> DataAssetReader::RootOf(std::string_view source) const
{
    // If two documents were added under the same name, the root of the earlier one is returned.
    for (const auto& [name, root] : _impl->roots)
        if (name == source)
            return root;
    return nullptr;
}

std::vector<std::shared_ptr<Resource>> DataAssetReader::Read(std::string_view text, std::string source,
                                                             const Logic::Resources::IResourceManager* external)
{
    DataAssetReader reader(external);
    reader.AddDocument(text, std::move(source));
    // The reader ends here, and with it its own references to the assets. The caller must keep the
    // returned list, or assets that are reached only through weak references go away.
    return reader.Load();
}

} // namespace Platform::Configs
