#pragma once
// The abstract field writer and reader behind every field table. The binary writer and reader
// implement them, and so does the JSON form of the worlds, so one field table serves both forms.
// A table sets `Field` before each field it hands over, for writers and readers that name their
// values.
//
// Values whose type is known only at run time travel as a type and an address: `type` is the
// value's exact type and `value` its storage (for a class instance, the instance of exactly that
// type, as Sys::Box::Data() gives it); a null type is no value. Containers are passed by the
// address of a container of exactly the given container type.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Shared/Base/Sys/Math/MathFwd.h"
#include "Shared/Base/Sys/Time/TimeFwd.h"
#include "Shared/Base/Sys/Types/Box.h"

namespace Tidewell::Binary {

class ISerializer {
public:
    // The field being written (set by the full-form writer), or null.
    const Sys::FieldInfo* Field = nullptr;

    virtual ~ISerializer() = default;

    // Bytes written.
    virtual std::int32_t Position() const = 0;
    virtual void Write(bool value) = 0;
    virtual void Write(std::uint8_t value) = 0;
    // The low 8 bits of the UTF-16 code unit.
    virtual void Write(char16_t value) = 0;
    virtual void Write(std::int32_t value) = 0;
    virtual void Write(std::uint32_t value) = 0;
    virtual void Write(std::int64_t value) = 0;
    virtual void Write(std::uint64_t value) = 0;
    virtual void Write(double value) = 0;
    virtual void Write(std::int16_t value) = 0;
    virtual void Write(std::uint16_t value) = 0;
    virtual void Write(std::string_view value) = 0;
    // A text literal is a string, never a boolean.
    void Write(const char* value) { Write(std::string_view(value)); }
    void Write(const std::string& value) { Write(std::string_view(value)); }
    virtual void WriteAsSingle(float value) = 0;
    virtual void WriteAsHalf(float value) = 0;
    virtual void WriteAsSingle(const Sys::Vector4& value) = 0;
    virtual void WriteAsHalf(const Sys::Vector4& value) = 0;
    virtual void WriteAsSingle(const Sys::Vector3& value) = 0;
    virtual void WriteAsHalf(const Sys::Vector3& value) = 0;
    virtual void WriteAsSingle(const Sys::Vector2& value) = 0;
    virtual void WriteAsHalf(const Sys::Vector2& value) = 0;
    virtual void WriteAsSingle(const Sys::Quaternion& value) = 0;
    virtual void WriteAsHalf(const Sys::Quaternion& value) = 0;
    virtual void Write(const Sys::Vector2Int& value) = 0;
    virtual void Write(const Sys::Guid& value) = 0;
    // A reference to a data asset (null: none).
    virtual void Write(const Resource* value) = 0;
    virtual void Write(const Sys::DateTime& value) = 0;
    virtual void Write(const SerializableByteSpan& value) = 0;
    // A value of a type marked serializable, written with its own type.
    virtual void WriteSerializable(const Sys::TypeInfo* type, const void* value, bool useFullPrecision) = 0;
    void WriteSerializable(const Sys::Box& value, bool useFullPrecision)
    {
        WriteSerializable(value.Type(), value.Data(), useFullPrecision);
    }
    // The value of an untyped (System.Object) field: any value, its own type travelling with it.
    // The binary form writes it as any polymorphic value.
    virtual void WriteObject(const Sys::Box& value, bool useFullPrecision) { WriteSerializable(value, useFullPrecision); }
    // A protected number (PInt, PFloat, PLong) as its plain value.
    virtual void WriteProtected(const Sys::TypeInfo* type, const void* value, bool useFullPrecision) = 0;
    // A reference to a world object (null: none).
    virtual void Write(const WorldObject* value) = 0;
    virtual void WriteList(const void* list, const Sys::TypeInfo& listType, bool useFullPrecision) = 0;
    virtual void WriteDictionary(const void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision) = 0;
    virtual void WriteHashset(const void* set, const Sys::TypeInfo& setType, bool useFullPrecision) = 0;
    virtual void WriteArray(const void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision) = 0;
};

// Every operation returns true when it read a value and delivers it through its reference
// argument; on false the destination's content is unspecified and the caller drops it.
class IDeserializer {
public:
    // The field being read (set by the full-form reader), or null.
    const Sys::FieldInfo* Field = nullptr;

    virtual ~IDeserializer() = default;

    virtual bool Read(bool& value) = 0;
    // One byte, 0 to 255.
    virtual bool ReadByte(std::int32_t& value) = 0;
    virtual bool Read(std::uint8_t& value) = 0;
    virtual bool Read(char16_t& value) = 0;
    // A value of a type marked serializable (or any polymorphic value), of the type the data
    // names; `declaredType` is the type the caller expects, for readers that need it.
    virtual bool ReadSerializable(Sys::Box& value, const Sys::TypeInfo* declaredType, bool useFullPrecision) = 0;
    // The value of an untyped (System.Object) field, of the type the data names.
    virtual bool ReadObject(Sys::Box& value, bool useFullPrecision) { return ReadSerializable(value, nullptr, useFullPrecision); }
    // A protected number of the requested type.
    virtual bool ReadProtected(Sys::Box& value, const Sys::TypeInfo& requestedType, bool useFullPrecision) = 0;
    // A reference to a world object; `fieldName` and `declaredType` name it in log lines.
    virtual bool Read(std::shared_ptr<WorldObject>& value, std::string_view fieldName, const Sys::TypeInfo& declaredType) = 0;
    virtual bool ReadAsSingle(Sys::Vector4& value) = 0;
    virtual bool ReadAsHalf(Sys::Vector4& value) = 0;
    virtual bool ReadAsSingle(Sys::Vector3& value) = 0;
    virtual bool ReadAsHalf(Sys::Vector3& value) = 0;
    virtual bool ReadAsSingle(Sys::Vector2& value) = 0;
    virtual bool ReadAsHalf(Sys::Vector2& value) = 0;
    virtual bool ReadAsSingle(Sys::Quaternion& value) = 0;
    virtual bool ReadAsHalf(Sys::Quaternion& value) = 0;
    virtual bool Read(Sys::Vector2Int& value) = 0;
    virtual bool Read(Sys::Guid& value) = 0;
    virtual bool Read(std::int32_t& value) = 0;
    virtual bool Read(std::uint32_t& value) = 0;
    virtual bool Read(std::int16_t& value) = 0;
    virtual bool Read(std::uint16_t& value) = 0;
    virtual bool Read(std::int64_t& value) = 0;
    virtual bool Read(std::uint64_t& value) = 0;
    virtual bool ReadAsSingle(float& value) = 0;
    virtual bool ReadAsHalf(float& value) = 0;
    virtual bool Read(double& value) = 0;
    // A null string in the data reads as the empty string.
    virtual bool Read(std::string& value) = 0;
    // Replaces the content of the list at `list` (of exactly `listType`); data that holds no list
    // leaves it as it is.
    virtual bool ReadList(void* list, const Sys::TypeInfo& listType, bool useFullPrecision) = 0;
    // Appends to the list at `list`.
    virtual bool ReadListAppend(void* list, const Sys::TypeInfo& listType, bool useFullPrecision) = 0;
    virtual bool ReadDictionary(void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision) = 0;
    virtual bool ReadHashSet(void* set, const Sys::TypeInfo& setType, bool useFullPrecision) = 0;
    virtual bool ReadArray(void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision) = 0;
    // A reference to a data asset expected to be a `declaredType`; the value is left as the
    // caller set it when the data names no asset.
    virtual bool Read(std::shared_ptr<Resource>& value, const Sys::TypeInfo& declaredType) = 0;
    virtual bool ReadSerializableByteSpan(SerializableByteSpan& value) = 0;
    virtual bool Read(Sys::DateTime& value) = 0;
};

} // namespace Tidewell::Binary
