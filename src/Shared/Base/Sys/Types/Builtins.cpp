// The base library's types: the root object type, the scalars, the string, and the abstract bases
// that have no C++ form. Their names are the runtime's own.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

namespace Detail {

namespace {

template <class T>
void DescribePrimitive(TypeBuilder<T>& t)
{
    TypeInfo& info = MetadataAccess::InfoOf(t);
    MetadataAccess::AddFlags(info, MetadataAccess::kTypePrimitive | MetadataAccess::kTypeBaseLibrary);
    MetadataAccess::SetModule(info, "System");
    // The code comes from the compile-time value kind of T, so the kind list and the metadata
    // cannot disagree on it.
    MetadataAccess::SetCode(info, static_cast<TypeCode>(ValueKindOf<T>::Kind::Code));
}

void DescribeString(TypeBuilder<std::string>& t)
{
    TypeInfo& info = MetadataAccess::InfoOf(t);
    MetadataAccess::AddFlags(info, MetadataAccess::kTypeBaseLibrary);
    MetadataAccess::SetModule(info, "System");
    MetadataAccess::SetCode(info, TypeCode::String);
    // A class of the runtime, held by value here.
    MetadataAccess::SetKind(info, TypeKind::Class);
    // Passes the address of the function, not its result, so this line does not request Object's
    // metadata while the string's is being filled in.
    MetadataAccess::SetBase(info, &TypeOf<Object>);
}

void DescribeObject(TypeBuilder<Object>& t) { t.BaseLibrary().Module("System"); }

} // namespace

const TypeInfo& ValueTypeInfo()
{
    // Built on the first call and kept in a function-local static, so later calls return the same
    // address.
    static const TypeInfo* const info = MetadataAccess::NewAbstract(
        "System.ValueType", TypeKind::Class, &TypeOf<Object>, MetadataAccess::kTypeAbstract | MetadataAccess::kTypeBaseLibrary);
    return *info;
}

const TypeInfo& EnumTypeInfo()
{
    // The base is ValueTypeInfo, not Object, which gives the chain System.Enum, System.ValueType,
    // System.Object.
    static const TypeInfo* const info = MetadataAccess::NewAbstract(
        "System.Enum", TypeKind::Class, &ValueTypeInfo, MetadataAccess::kTypeAbstract | MetadataAccess::kTypeBaseLibrary);
    return *info;
}

const TypeInfo& ArrayTypeInfo()
{
    static const TypeInfo* const info = MetadataAccess::NewAbstract(
        "System.Array", TypeKind::Class, &TypeOf<Object>, MetadataAccess::kTypeAbstract | MetadataAccess::kTypeBaseLibrary);
    return *info;
}

// Hands `info` back only when the dynamic type of `self` is exactly the class that answered. A
// subclass without its own GetType arrives with its parent's `declared`, and the process ends
// instead of going on with the parent's metadata.
const TypeInfo& CheckExactType(const Object& self, const std::type_info& declared, const TypeInfo& info)
{
    if (typeid(self) != declared) {
        std::fprintf(stderr, "type metadata: an instance of C++ class %s reports the registration of %s; "
                             "the class needs its own SYS_OBJECT and registration table\n",
                     typeid(self).name(), declared.name());
        std::abort();
    }
    return info;
}

void ThrowParameterCount() { throw ArgumentException("Parameter count mismatch."); }

// The argument must not be a null box, since its type is dereferenced for the message. A string
// box for an int parameter is reported as type 'System.String' not convertible to 'System.Int32'.
void ThrowArgumentType(const Box& argument, const TypeInfo& parameter)
{
    throw ArgumentException("Object of type '" + argument.Type()->FullName() + "' cannot be converted to type '" +
                            parameter.FullName() + "'.");
}

void ThrowNullTarget() { throw ArgumentNullException("target", "Non-static method requires a target."); }

void ThrowNullArgument() { throw ArgumentNullException("args", "A parameter taken by reference cannot be null."); }

} // namespace Detail

// Each use defines the SysTypeOf overload for one scalar plus a static registrar constructed
// during static initialisation. The registrar's name is built from the line number, so two uses
// must not share a line.
#define SYS_DETAIL_PRIMITIVE(T, NAME)                                                                 \
    const TypeInfo& SysTypeOf(TypeTag<T>)                                                             \
    {                                                                                                \
        return Detail::Registration<T>::Info(NAME, &Detail::DescribePrimitive<T>);                   \
    }                                                                                                \
    static const Detail::AutoRegister<T> SYS_DETAIL_CAT(rtAutoRegister_, __LINE__);

SYS_DETAIL_PRIMITIVE(bool, "System.Boolean")
SYS_DETAIL_PRIMITIVE(char16_t, "System.Char")
SYS_DETAIL_PRIMITIVE(std::int8_t, "System.SByte")
SYS_DETAIL_PRIMITIVE(std::uint8_t, "System.Byte")
SYS_DETAIL_PRIMITIVE(std::int16_t, "System.Int16")
SYS_DETAIL_PRIMITIVE(std::uint16_t, "System.UInt16")
SYS_DETAIL_PRIMITIVE(std::int32_t, "System.Int32")
SYS_DETAIL_PRIMITIVE(std::uint32_t, "System.UInt32")
SYS_DETAIL_PRIMITIVE(std::int64_t, "System.Int64")
SYS_DETAIL_PRIMITIVE(std::uint64_t, "System.UInt64")
SYS_DETAIL_PRIMITIVE(float, "System.Single")
SYS_DETAIL_PRIMITIVE(double, "System.Double")

#undef SYS_DETAIL_PRIMITIVE

const TypeInfo& SysTypeOf(TypeTag<std::string>)
{
    return Detail::Registration<std::string>::Info("System.String", &Detail::DescribeString);
}
static const Detail::AutoRegister<std::string> rtAutoRegisterString;

const TypeInfo& SysTypeOf(TypeTag<Object>)
{
    return Detail::Registration<Object>::Info("System.Object", &Detail::DescribeObject);
}
static const Detail::AutoRegister<Object> rtAutoRegisterObject;

// A Box can hold values of differing types, so a place declared as Box is described as
// System.Object and has no registration of its own.
const TypeInfo& SysTypeOf(TypeTag<Box>) { return TypeOf<Object>(); }

// The abstract bases have no AutoRegister object, so the comma expression calls the three
// functions to create their metadata during static initialisation; the trailing true merely gives
// the variable a value.
[[maybe_unused]] static const bool rtAutoRegisterBases = (Detail::ValueTypeInfo(), Detail::EnumTypeInfo(), Detail::ArrayTypeInfo(), true);

std::string_view TypeCodeMember(TypeCode code) noexcept
{
    switch (code) {
    case TypeCode::Empty: return "Empty";
    case TypeCode::Object: return "Object";
    case TypeCode::DBNull: return "DBNull";
    case TypeCode::Decimal: return "Decimal";
    default:
        // Kinds that are not the runtime's own give an empty view, not their name.
        return VisitValueKind(static_cast<int>(code), std::string_view(),
                              []<class K>(K) { return K::IsRuntime ? K::Name : std::string_view(); });
    }
}

// A type whose code is a runtime kind is answered at once; otherwise its metadata address is
// compared with that of each non-runtime kind. Zero means that no kind matched.
int ValueKindCodeOf(const TypeInfo& type) noexcept
{
    const int code = static_cast<int>(type.Code());
    if (IsRuntimeValueKind(code))
        return code;
    int found = 0;
    ForEachValueKind([&]<class K>(K) {
        if constexpr (!K::IsRuntime) {
            if (&type == &TypeOf<typename K::Type>())
                found = K::Code;
        }
    });
    return found;
}

// Only a plain Object passes this check; a subclass instance that reaches this version aborts.
const TypeInfo& Object::GetType() const { return Detail::CheckExactType(*this, typeid(Object), TypeOf<Object>()); }

// The text is the type's full name, "System.Object" for a plain Object.
std::string Object::ToString() const { return GetType().FullName(); }

} // namespace Sys

SYS_DEFINE_TYPE(Sys::Attribute, "System.Attribute")
{
    t.Abstract().BaseLibrary().Module("System");
}
