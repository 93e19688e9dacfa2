#include "Platform/Tidewell/Binary/SerializationUtils.h"

#include <string>

#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary {

std::string_view TypeInfoCodeName(TypeInfoCode code) noexcept
{
    switch (code) {
    case TypeInfoCode::Empty: return "Empty";
    case TypeInfoCode::Object: return "Object";
    case TypeInfoCode::Serializable: return "Serializable";
    case TypeInfoCode::Boolean: return "Boolean";
    case TypeInfoCode::Char: return "Char";
    case TypeInfoCode::SByte: return "SByte";
    case TypeInfoCode::Byte: return "Byte";
    case TypeInfoCode::Int16: return "Int16";
    case TypeInfoCode::UInt16: return "UInt16";
    case TypeInfoCode::Int32: return "Int32";
    case TypeInfoCode::UInt32: return "UInt32";
    case TypeInfoCode::Int64: return "Int64";
    case TypeInfoCode::UInt64: return "UInt64";
    case TypeInfoCode::Single: return "Single";
    case TypeInfoCode::Double: return "Double";
    case TypeInfoCode::Resource: return "Resource";
    case TypeInfoCode::DateTime: return "DateTime";
    case TypeInfoCode::String: return "String";
    case TypeInfoCode::UVector4: return "UVector4";
    case TypeInfoCode::UQuaternion: return "UQuaternion";
    case TypeInfoCode::ResourceSuccessor: return "ResourceSuccessor";
    case TypeInfoCode::UVector3: return "UVector3";
    case TypeInfoCode::UVector2: return "UVector2";
    case TypeInfoCode::Vector2Int: return "Vector2Int";
    case TypeInfoCode::Guid: return "Guid";
    case TypeInfoCode::SingleInstance: return "SingleInstance";
    case TypeInfoCode::Array: return "Array";
    case TypeInfoCode::List: return "List";
    case TypeInfoCode::TypeMask: return "TypeMask";
    case TypeInfoCode::FlagsMask: return "FlagsMask";
    default: return {};
    }
}

namespace SerializationUtils {

namespace {

// The scalar code of a runtime type code (also an enumeration's underlying code); Empty when the
// type code is not one of the scalars of the binary form.
TypeInfoCode ScalarCode(Sys::TypeCode code) noexcept
{
    switch (code) {
    case Sys::TypeCode::Boolean: return TypeInfoCode::Boolean;
    case Sys::TypeCode::Char: return TypeInfoCode::Char;
    case Sys::TypeCode::SByte: return TypeInfoCode::SByte;
    case Sys::TypeCode::Byte: return TypeInfoCode::Byte;
    case Sys::TypeCode::Int16: return TypeInfoCode::Int16;
    case Sys::TypeCode::UInt16: return TypeInfoCode::UInt16;
    case Sys::TypeCode::Int32: return TypeInfoCode::Int32;
    case Sys::TypeCode::UInt32: return TypeInfoCode::UInt32;
    case Sys::TypeCode::Int64: return TypeInfoCode::Int64;
    case Sys::TypeCode::UInt64: return TypeInfoCode::UInt64;
    case Sys::TypeCode::Single: return TypeInfoCode::Single;
    case Sys::TypeCode::Double: return TypeInfoCode::Double;
    case Sys::TypeCode::DateTime: return TypeInfoCode::DateTime;
    case Sys::TypeCode::String: return TypeInfoCode::String;
    default: return TypeInfoCode::Empty;
    }
}

bool IsListType(const Sys::TypeInfo& type) noexcept
{
    const auto* c = type.Container();
    return c && c->Kind() == Sys::ContainerKind::List;
}

} // namespace

void GetElementType(const Sys::TypeInfo* type, const GetCrcByTypeFunc& crcFunc, TypeInfoCode& code, std::uint32_t& crc)
{
    code = TypeInfoCode::Empty;
    crc = 0;
    if (!type)
        return;
    const Sys::TypeInfo* crcOf = nullptr;
    if (const TypeInfoCode scalar = ScalarCode(type->Code()); scalar != TypeInfoCode::Empty) {
        code = scalar;
        if (type->IsEnum()) {
            code = code | TypeInfoCode::SingleInstance;
            crcOf = type;
        }
    } else if (type->IsArray()) {
        code = TypeInfoCode::Object | TypeInfoCode::Array;
        crcOf = type->ElementType();
    } else if (type->IsGenericType()) {
        if (IsListType(*type)) {
            code = TypeInfoCode::Object | TypeInfoCode::List;
            crcOf = type->GenericArguments()[0];
        } else {
            code = TypeInfoCode::Object;
        }
    } else if (type == &Detail::ResourceType()) {
        code = TypeInfoCode::Resource;
    } else if (type->IsSubclassOf(Detail::ResourceType())) {
        code = TypeInfoCode::ResourceSuccessor;
        crcOf = type;
    } else if (type == &Detail::GuidType()) {
        code = TypeInfoCode::Guid;
    } else if (type == &Detail::ObjectType()) {
        code = TypeInfoCode::Object;
    } else if (type->IsSerializable()) {
        code = TypeInfoCode::Serializable;
        crcOf = type;
    } else if (type == &Detail::Vector3Type()) {
        code = TypeInfoCode::UVector3;
    } else if (type == &Detail::Vector2Type()) {
        code = TypeInfoCode::UVector2;
    } else if (type == &Detail::Vector2IntType()) {
        code = TypeInfoCode::Vector2Int;
    } else if (type == &Detail::Vector4Type()) {
        code = TypeInfoCode::UVector4;
    } else if (type == &Detail::QuaternionType()) {
        code = TypeInfoCode::UQuaternion;
    } else {
        code = TypeInfoCode::Object | TypeInfoCode::SingleInstance;
        crcOf = type;
    }
    if (crcOf && crcFunc)
        crc = crcFunc(*crcOf);
}

const Sys::TypeInfo* FindTypeOfCode(TypeInfoCode code) noexcept
{
    switch (KindOf(code)) {
    case TypeInfoCode::Object: return &Detail::ObjectType();
    case TypeInfoCode::Boolean: return &Sys::TypeOf<bool>();
    case TypeInfoCode::Char: return &Sys::TypeOf<char16_t>();
    case TypeInfoCode::Byte: return &Sys::TypeOf<std::uint8_t>();
    case TypeInfoCode::Int16: return &Sys::TypeOf<std::int16_t>();
    case TypeInfoCode::UInt16: return &Sys::TypeOf<std::uint16_t>();
    case TypeInfoCode::Int32: return &Sys::TypeOf<std::int32_t>();
    case TypeInfoCode::UInt32: return &Sys::TypeOf<std::uint32_t>();
    case TypeInfoCode::Int64: return &Sys::TypeOf<std::int64_t>();
    case TypeInfoCode::UInt64: return &Sys::TypeOf<std::uint64_t>();
    case TypeInfoCode::Single: return &Sys::TypeOf<float>();
    case TypeInfoCode::Double: return &Sys::TypeOf<double>();
    case TypeInfoCode::Resource: return &Detail::ResourceType();
    case TypeInfoCode::DateTime: return &Detail::DateTimeType();
    case TypeInfoCode::String: return &Detail::StringType();
    case TypeInfoCode::UVector4: return &Detail::Vector4Type();
    case TypeInfoCode::UQuaternion: return &Detail::QuaternionType();
    case TypeInfoCode::UVector3: return &Detail::Vector3Type();
    case TypeInfoCode::UVector2: return &Detail::Vector2Type();
    case TypeInfoCode::Vector2Int: return &Detail::Vector2IntType();
    case TypeInfoCode::Guid: return &Detail::GuidType();
    default: return nullptr;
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
    const Sys::TypeInfo* listType = Sys::TypeCatalog::ListOf(elementType);
    return listType ? listType->Create() : Sys::Box();
}

} // namespace SerializationUtils

} // namespace Tidewell::Binary
