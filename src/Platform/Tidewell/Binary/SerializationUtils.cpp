/*
 * Classifies runtime types into the codes that describe values on the wire, and maps codes back to
 * types. GetElementType makes every classification; CodeOf is its form without an id, and the
 * element and descriptor checks build on that. The functions keep no state of their own, so a
 * result depends on the type, the code and the id function passed in. Failed checks throw before
 * the caller goes on with a mismatched value.
 */
#include "Platform/Tidewell/Binary/SerializationUtils.h"

#include <string>

#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary {

std::string_view TypeInfoCodeName(TypeInfoCode code) noexcept
{
    switch (code) {
    case TypeInfoCode::Empty: return "Empty";
    case TypeInfoCode::Object: return "Object";
    case TypeInfoCode::Serializable: return "Serializable";
    case TypeInfoCode::Resource: return "Resource";
    case TypeInfoCode::ResourceSuccessor: return "ResourceSuccessor";
    case TypeInfoCode::SingleInstance: return "SingleInstance";
    case TypeInfoCode::Array: return "Array";
    case TypeInfoCode::List: return "List";
    case TypeInfoCode::TypeMask: return "TypeMask";
    case TypeInfoCode::FlagsMask: return "FlagsMask";
    default:
        // The remaining names come from the kinds table. A code it does not know gives an empty
        // name, which callers can test for to show the number instead.
        return Sys::VisitValueKind(static_cast<int>(code), std::string_view(), []<class K>(K) { return K::Name; });
    }
}

namespace SerializationUtils {

namespace {

bool IsListType(const Sys::TypeInfo& type) noexcept
{
    const auto* c = type.Container();
    return c && c->Kind() == Sys::ContainerKind::List;
}

} // namespace

void GetElementType(const Sys::TypeInfo* type, const GetCrcByTypeFunc& crcFunc, TypeInfoCode& code, std::uint32_t& crc)
{
    // Both outputs are set before any return, so callers may pass uninitialised variables, as
    // CodeOf does.
    code = TypeInfoCode::Empty;
    crc = 0;
    if (!type)
        return;
    // The branches only note which type the id belongs to; the id itself is asked for once, at the
    // end.
    const Sys::TypeInfo* crcOf = nullptr;
    // The kinds table's types, the engine vectors and GUIDs among them, and enumerations over its
    // integers; no such type is an array, a generic type, an asset or serializable.
    if (const int kind = Sys::ValueKindCodeOf(*type); kind != 0) {
        code = static_cast<TypeInfoCode>(kind);
        if (type->IsEnum()) {
            // An enumeration keeps the kind of its underlying integer. The flag sets it apart from
            // the plain integer and makes the code carry the enumeration's own id.
            code = code | TypeInfoCode::SingleInstance;
            crcOf = type;
        }
    } else if (type->IsArray()) {
        code = TypeInfoCode::Object | TypeInfoCode::Array;
        // The id is that of the direct element type: for an array of lists it is asked of the list
        // type, not of what the lists hold.
        crcOf = type->ElementType();
    } else if (type->IsGenericType()) {
        if (IsListType(*type)) {
            code = TypeInfoCode::Object | TypeInfoCode::List;
            crcOf = type->GenericArguments()[0];
        } else {
            // Generic types other than lists get the bare Object code with no id, the same code as
            // the root object type. IsElementCarried therefore has to compare the type itself to
            // tell them apart.
            code = TypeInfoCode::Object;
        }
    } else if (type == &Detail::ResourceType()) {
        code = TypeInfoCode::Resource;
    } else if (type->IsSubclassOf(Detail::ResourceType())) {
        // Subclasses need their id to be told apart, while the base class tested just before is
        // fully named by its code.
        code = TypeInfoCode::ResourceSuccessor;
        crcOf = type;
    } else if (type == &Detail::ObjectType()) {
        code = TypeInfoCode::Object;
    } else if (type->IsSerializable()) {
        code = TypeInfoCode::Serializable;
        crcOf = type;
    } else {
        code = TypeInfoCode::Object | TypeInfoCode::SingleInstance;
        crcOf = type;
    }
    // An empty function leaves the id at 0, which lets CodeOf classify without a registry.
    if (crcOf && crcFunc)
        crc = crcFunc(*crcOf);
}

TypeInfoCode CodeOf(const Sys::TypeInfo& type)
{
    TypeInfoCode code;
    std::uint32_t crc;
    GetElementType(&type, nullptr, code, crc);
    return code;
}

bool IsElementCarried(const Sys::TypeInfo& element)
{
    const TypeInfoCode code = CodeOf(element);
    switch (KindOf(code)) {
    case TypeInfoCode::Object:
        // Nested containers are judged by their innermost element: a list of lists of int32
        // recurses twice and ends at the scalar test, while a list of dictionaries ends at a bare
        // Object code and is refused.
        if (EnumExtension::IsAnySet(code, TypeInfoCode::Array | TypeInfoCode::List))
            return IsElementCarried(element.Container()->ElementType());
        // A single instance that is no world object fails on writing, and an empty container of
        // it reads back; a value that names its own type exists for the untyped values only.
        return EnumExtension::IsAnySet(code, TypeInfoCode::SingleInstance) || &element == &Detail::ObjectType();
    case TypeInfoCode::Serializable:
    case TypeInfoCode::Resource:
    case TypeInfoCode::ResourceSuccessor: return true;
    default: return IsScalarKind(KindOf(code));
    }
}

bool IsSetElementCarried(const Sys::TypeInfo& element, Format format) noexcept
{
    // Enumerations have a set form in JSON only. In the binary format they get None, so the answer
    // is false before the kinds table is visited.
    const std::uint8_t form = element.IsEnum() ? (format == Format::Json ? Sys::ValueKind::JsonEnumSet : Sys::ValueKind::None)
                                               : (format == Format::Json ? Sys::ValueKind::JsonSet : Sys::ValueKind::BinarySet);
    return form != Sys::ValueKind::None &&
           Sys::VisitValueKind(Sys::ValueKindCodeOf(element), false, [form]<class K>(K) { return K::Has(form); });
}

void CheckDescribes(TypeInfoCode code, const Sys::TypeInfo& type)
{
    const TypeInfoCode expected = CodeOf(type);
    // The whole code is compared, flags included, so an enumeration's code does not pass for its
    // underlying integer type. Type ids are not compared here.
    if (code != expected)
        throw Sys::InvalidDataException(Sys::Format("Value code {0} does not describe type '{1}' (its code is {2})",
                                                  static_cast<std::int32_t>(code), type.FullName(),
                                                  static_cast<std::int32_t>(expected)));
}

void CheckRecordOfElementType(TypeInfoCode code, const Sys::TypeInfo* exact, const Sys::TypeInfo& element)
{
    // Only records of a serializable kind are held to the exact class, and an absent value passes.
    if (KindOf(code) == TypeInfoCode::Serializable && exact && exact != &element)
        throw Sys::NotSupportedException(Sys::Format("A record of type '{0}' can't be written as an element of type '{1}'",
                                                   exact->FullName(), element.FullName()));
}

void ThrowUnfit(const Sys::TypeInfo* described, const Sys::TypeInfo& destination)
{
    throw Sys::InvalidDataException(Sys::Format("Data of type '{0}' can't be stored in '{1}'",
                                              described ? described->FullName() : std::string("none"),
                                              destination.FullName()));
}

const Sys::TypeInfo* FindTypeOfCode(TypeInfoCode code) noexcept
{
    // With the flags masked off, an enumeration's code yields its underlying integer type, and an
    // array's or list's code yields the root object type.
    switch (KindOf(code)) {
    case TypeInfoCode::Object: return &Detail::ObjectType();
    case TypeInfoCode::Resource: return &Detail::ResourceType();
    default:
        return VisitScalarKind(KindOf(code), static_cast<const Sys::TypeInfo*>(nullptr),
                               []<class K>(K) { return &Sys::TypeOf<typename K::Type>(); });
    }
}

const Sys::TypeInfo& GetTypeOfCode(TypeInfoCode code)
{
    const Sys::TypeInfo* type = FindTypeOfCode(code);
    if (!type)
        throw Sys::NotSupportedException("Type code is not supported (code=" +
                                        std::to_string(static_cast<std::int32_t>(KindOf(code))) + ")");
    return *type;
}

Sys::Box CreateList(const Sys::TypeInfo& elementType)
{
    // The list type must already be in the catalog; callers have to test for the null box before
    // they fill it.
    const Sys::TypeInfo* listType = Sys::TypeCatalog::ListOf(elementType);
    return listType ? listType->Create() : Sys::Box();
}

} // namespace SerializationUtils

} // namespace Tidewell::Binary
