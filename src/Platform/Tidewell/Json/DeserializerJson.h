#pragma once
// `DeserializerJson`: reads the JSON forms that SerializerJson writes back into field values. It
// implements the abstract field reader, so the field tables drive it exactly as they drive the
// binary reader. Named reads look the current field's name up in the current JSON object (the top
// of a stack that the world form and every record read push and pop); brief reads take a token
// the caller has picked out (an element, a dictionary key or value, a member).
//
//     DeserializerJson reader(registry->FieldsFunc(), registry->TypesFunc(), resources, objects);
//     reader.PushValue(entry);                                   // a parsed JSON object
//     bool ok = FieldsInfoBinaryExtensions::Deserialize(info, obj, reader, false);
//     reader.PopValue();
//
// A member that is absent reads as success and leaves the destination as the field table set it
// (the zero value), so fields a document does not have come back as 0, false, empty, none. Header
// members ("__id", "__op", "__crc", "__code") and members of fields a type no longer has are never
// looked at.
//
// Results: false for data of the wrong shape (a token of the wrong JSON kind, a string float other
// than "NaN", "+INF", "-INF", a text that is no GUID, a header whose type id names no type, an
// element that fails); exceptions for values the JSON cannot give the destination (a number out of
// range, Base64 that does not decode, ticks out of range, unsupported codes). A reference to a
// world object or data asset that is not found is a warning and reads as none.
//
// Containers are read into the container the caller passes, which must be of exactly the type
// given; a list read that fails keeps the elements read before the failing one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Tidewell/Binary/ISerializer.h"
#include "Platform/Tidewell/Binary/TypeInfoCode.h"

namespace Tidewell::Json {

using Binary::Resource;

// A parsed JSON value: objects keep their members in document order.
using JsonValue = nlohmann::ordered_json;

class DeserializerJson final : public Binary::IDeserializer {
public:
    // Values nested deeper than this fail the read: legitimate data is far shallower, and a crafted
    // document must not exhaust the stack.
    static constexpr std::int32_t MaxNestingDepth = 256;

    // `resourcesFunc` and `worldObjFunc` may be empty: references then read as none.
    DeserializerJson(Binary::GetFieldsByTypeFunc fieldsFunc, Binary::GetTypeByCrcFunc typesFunc,
                     Binary::ResourceFunc resourcesFunc, Binary::WorldObjectFunc worldObjFunc);

    // The object named reads look in: pushed by the caller around a field-table read.
    void PushValue(const JsonValue& object);
    void PopValue();
    // The current object, or null when the stack is empty.
    const JsonValue* Value() const noexcept { return _valueLast; }
    // The document the values come from, for the JSON paths in warnings (may be null).
    void SetDocument(const JsonValue* document) noexcept { _document = document; }

    // ---- Named reads (the current field's member of the current object) ----

    using IDeserializer::Read;
    bool Read(bool& value) override;
    bool ReadByte(std::int32_t& value) override;
    bool Read(std::uint8_t& value) override;
    bool Read(char16_t& value) override;
    bool ReadSerializable(Sys::Box& value, const Sys::TypeInfo* declaredType, bool useFullPrecision) override;
    bool ReadObject(Sys::Box& value, bool useFullPrecision) override;
    // Sys::Exception "Wrong type (type=...)" for a requested type that is no protected number.
    bool ReadProtected(Sys::Box& value, const Sys::TypeInfo& requestedType, bool useFullPrecision) override;
    bool Read(std::shared_ptr<WorldObject>& value, std::string_view fieldName, const Sys::TypeInfo& declaredType) override;
    bool ReadAsSingle(Sys::Vector4& value) override;
    bool ReadAsHalf(Sys::Vector4& value) override;
    bool ReadAsSingle(Sys::Vector3& value) override;
    bool ReadAsHalf(Sys::Vector3& value) override;
    bool ReadAsSingle(Sys::Vector2& value) override;
    bool ReadAsHalf(Sys::Vector2& value) override;
    bool ReadAsSingle(Sys::Quaternion& value) override;
    bool ReadAsHalf(Sys::Quaternion& value) override;
    bool Read(Sys::Vector2Int& value) override;
    bool Read(Sys::Guid& value) override;
    bool Read(std::int32_t& value) override;
    bool Read(std::uint32_t& value) override;
    bool Read(std::int16_t& value) override;
    bool Read(std::uint16_t& value) override;
    bool Read(std::int64_t& value) override;
    bool Read(std::uint64_t& value) override;
    bool ReadAsSingle(float& value) override;
    bool ReadAsHalf(float& value) override;
    bool Read(double& value) override;
    bool Read(std::string& value) override;
    // Replaces the content of the list (data that holds no list leaves it as it is).
    bool ReadList(void* list, const Sys::TypeInfo& listType, bool useFullPrecision) override;
    // The JSON form has no appending read: the given list is cleared and filled, like ReadList.
    bool ReadListAppend(void* list, const Sys::TypeInfo& listType, bool useFullPrecision) override;
    bool ReadDictionary(void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision) override;
    bool ReadHashSet(void* set, const Sys::TypeInfo& setType, bool useFullPrecision) override;
    bool ReadArray(void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision) override;
    bool Read(std::shared_ptr<Resource>& value, const Sys::TypeInfo& declaredType) override;
    // An absent member reads as the empty span.
    bool ReadSerializableByteSpan(Binary::SerializableByteSpan& value) override;
    // The ticks, as a UTC value; Sys::ArgumentOutOfRangeException for ticks outside the range.
    bool Read(Sys::DateTime& value) override;

    // ---- Brief reads of a token (null: no token) ----

    bool ReadBrief(const JsonValue* token, bool& value);
    bool ReadBrief(const JsonValue* token, std::int32_t& value);
    // uint8, int16, uint16 and char take the token as an int32 narrowed to their width.
    bool ReadBrief(const JsonValue* token, std::uint8_t& value);
    bool ReadBrief(const JsonValue* token, char16_t& value);
    bool ReadBrief(const JsonValue* token, std::uint32_t& value);
    // The token as an int64 with the same bits (the writer's form of large values).
    bool ReadBrief(const JsonValue* token, std::uint64_t& value);
    bool ReadBrief(const JsonValue* token, std::int64_t& value);
    bool ReadBrief(const JsonValue* token, std::int16_t& value);
    bool ReadBrief(const JsonValue* token, std::uint16_t& value);
    bool ReadBrief(const JsonValue* token, double& value);
    // JSON null reads as the empty string (strings are never null here).
    bool ReadBrief(const JsonValue* token, std::string& value);
    bool ReadBrief(const JsonValue* token, Sys::DateTime& value);
    // The hyphenated or the 32-digit text; JSON null is the empty GUID.
    bool ReadBrief(const JsonValue* token, Sys::Guid& value);
    bool ReadBrief(const JsonValue* token, Sys::Vector2Int& value);
    bool ReadBrief(const JsonValue* token, std::shared_ptr<Resource>& value, const Sys::TypeInfo& declaredType);
    bool ReadBrief(const JsonValue* token, std::shared_ptr<WorldObject>& value, std::string_view fieldName,
                   const Sys::TypeInfo& declaredType);
    bool ReadAsSingleBrief(const JsonValue* token, float& value);
    bool ReadAsHalfBrief(const JsonValue* token, float& value) { return ReadAsSingleBrief(token, value); }
    bool ReadAsSingleBrief(const JsonValue* token, Sys::Vector4& value);
    bool ReadAsHalfBrief(const JsonValue* token, Sys::Vector4& value) { return ReadAsSingleBrief(token, value); }
    bool ReadAsSingleBrief(const JsonValue* token, Sys::Vector3& value);
    bool ReadAsHalfBrief(const JsonValue* token, Sys::Vector3& value) { return ReadAsSingleBrief(token, value); }
    bool ReadAsSingleBrief(const JsonValue* token, Sys::Vector2& value);
    bool ReadAsHalfBrief(const JsonValue* token, Sys::Vector2& value) { return ReadAsSingleBrief(token, value); }
    bool ReadAsSingleBrief(const JsonValue* token, Sys::Quaternion& value);
    bool ReadAsHalfBrief(const JsonValue* token, Sys::Quaternion& value) { return ReadAsSingleBrief(token, value); }
    // A record with its header: the type comes from its own "__crc" (a derived type comes back as
    // itself); {"__code":2} reads as no record.
    bool ReadSerializableBrief(const JsonValue* token, Sys::Box& value, const Sys::TypeInfo* declaredType,
                               bool useFullPrecision);
    bool ReadSerializableByteSpanBrief(const JsonValue* token, Binary::SerializableByteSpan& value);
    // Containers into a container of exactly the given type.
    bool ReadListBrief(const JsonValue* token, void* list, const Sys::TypeInfo& listType, bool useFullPrecision);
    bool ReadArrayBrief(const JsonValue* token, void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision);
    bool ReadHashSetBrief(const JsonValue* token, void* set, const Sys::TypeInfo& setType, bool useFullPrecision);
    bool ReadDictionaryBrief(const JsonValue* token, void* dictionary, const Sys::TypeInfo& dictionaryType,
                             bool useFullPrecision);

    // ---- Headers and boxed values ----

    // A header object: its "__code" and the type it names (through "__crc" where the code carries
    // one). False for no object or a type id that names no type.
    bool ReadType(const JsonValue* object, Binary::TypeInfoCode& code, const Sys::TypeInfo*& type);
    // Any value whose kind is given by a code; `expectedType` is the type the code stands for (the
    // element type of a container, the type of a header). On failure `value` is left as it was.
    bool ReadBoxed(const JsonValue* token, Binary::TypeInfoCode code, Sys::Box& value, const Sys::TypeInfo* expectedType,
                   bool useFullPrecision);

private:
    class Nesting;
    class Scope;

    const JsonValue* Member() const;
    template <class T>
    bool ReadToken(const JsonValue* token, T& value);
    template <class T>
    bool ReadMember(T& value);
    bool ReadRecord(const JsonValue& object, Sys::Box& value, const Sys::TypeInfo& type);
    bool ReadReference(const JsonValue* token, Sys::Box& value, const Sys::TypeInfo* declaredType);
    bool CheckHeader(const JsonValue& object, const Sys::TypeInfo& declared, Binary::TypeInfoCode& code);
    bool FillSequence(const JsonValue& object, const Sys::ContainerInfo& c, void* container, bool isArray,
                      bool useFullPrecision);
    bool ReadElement(const JsonValue& token, const Sys::ContainerInfo& c, void* container, std::size_t index,
                     Binary::TypeInfoCode code, bool useFullPrecision);
    bool ReadScalarInto(Binary::TypeInfoCode kind, const JsonValue& token, void* destination);
    std::string PathOf(const JsonValue& token) const;

    std::vector<const JsonValue*> _values;
    const JsonValue* _valueLast = nullptr;
    const JsonValue* _document = nullptr;
    std::int32_t _depth = 0;
    Binary::GetFieldsByTypeFunc _fieldsFunc;
    Binary::GetTypeByCrcFunc _typesFunc;
    Binary::ResourceFunc _resourcesFunc;
    Binary::WorldObjectFunc _worldObjFunc;
};

} // namespace Tidewell::Json
