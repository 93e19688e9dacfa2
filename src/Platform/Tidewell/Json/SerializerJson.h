#pragma once
// `SerializerJson`: the JSON twin of the binary field writer. It implements the abstract field
// writer, so the field tables of the type registry drive it exactly as they drive the binary
// writer: for each field the table sets `Field` and calls the operation of the field's kind, and
// the writer turns that call into one member of the innermost open object, keyed by the field's
// name ("named" form). Every kind also has a "brief" form, the bare value, used for elements of
// arrays, lists and sets, dictionary keys and values, and the anonymous objects of a document.
//
// The text is compact JSON (the only blanks are the ", " between vector components), built in one
// buffer that is reused from document to document:
//
//     SerializerJson writer(registry->FieldsFunc(), registry->CrcFunc());
//     writer.Start(id, "A", crc);  FieldsInfoBinaryExtensions::Serialize(info, obj, writer);  writer.EndObject();
//     std::int32_t length = writer.Finalize(payload, step, flags);      // {"...","step":7,"flags":4}
//
// Value forms: integers in decimal (a uint64 as the int64 of the same bits, a char as its code),
// doubles with 15 significant digits and floats with 7 in the runtime's general format ("1E-05",
// "1.677722E+07"; floats written as list, set or array elements are widened and get 15), the
// non-finite values as the strings "NaN", "+INF", "-INF", vectors as [x, y, z], GUIDs in their
// hyphenated text, asset references as the "N" text of the GUID or null, world-object references
// as the id (0 for none), byte spans in Base64, date-times as the ticks of their UTC form,
// protected numbers as their plain value, records as objects with a "__code"/"__crc" header,
// containers as {"__code":c,"__crc":n,"v":[...]} and dictionaries as
// {"ktype":{...},"vtype":{...},"v":[[k,v],...]}.
//
// Positions and lengths are counted in UTF-16 code units of the text, as the format's limits are.
// Failures are exceptions and end the document being built; the next one starts with Reset().

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Tidewell/Binary/ISerializer.h"
#include "Platform/Tidewell/Binary/TypeInfoCode.h"

namespace Tidewell::Json {

using Binary::Resource;

class SerializerJson final : public Binary::ISerializer {
public:
    // The keys of a dictionary's key-type and value-type headers.
    static constexpr std::array<std::string_view, 2> DictNames{"ktype", "vtype"};
    // "__crc" is left out of a change entry's header for this value.
    static constexpr std::uint32_t NoCrc = 4294967295u;
    // Values nested deeper than this (a record graph with a cycle) fail the write.
    static constexpr std::int32_t MaxNestingDepth = 256;

    // `usePrettyPrint` is kept for the callers' sake; the text is compact whatever its value.
    SerializerJson(Binary::GetFieldsByTypeFunc getFieldsFunc, Binary::GetCrcByTypeFunc getCrcByTypeFunc,
                   bool usePrettyPrint = false);

    bool UsePrettyPrint() const noexcept { return _usePrettyPrint; }

    // ---- Document frame ----

    // Empties the text and opens the root object: the text is "{" with one open container.
    void Reset();
    // The length of the text so far, in UTF-16 code units.
    std::int32_t Position() const override;
    // The text so far (UTF-8).
    std::string_view Text() const noexcept { return _content; }
    // Opens a change entry: a bare object with "__id", "__op" and, unless crc is NoCrc, "__crc".
    // Closed with EndObject().
    void Start(std::uint32_t objId, std::string_view op, std::uint32_t crc);
    // Appends "step" and "flags", closes the root and copies the UTF-8 text into `payload` from
    // index 0, first growing it to (n + 1) * 3 bytes when it is shorter (n: the text's length in
    // UTF-16 units). Returns the number of bytes written; the bytes after them are not part of the
    // document. Sys::InvalidOperationException when a container other than the root is still open.
    std::int32_t Finalize(std::vector<std::uint8_t>& payload, std::uint32_t step, std::uint8_t flags);

    void StartObject();
    void StartObject(std::string_view name);
    void StartArray();
    void StartArray(std::string_view name);
    void EndObject();
    void EndArray();
    // The one primitive that emits an element (no name) or a member: the comma when the container
    // already holds something, the key, the value (as a JSON string literal when `quote`).
    void AppendField(std::string_view value, bool quote);
    void AppendField(std::string_view name, std::string_view value, bool quote);

    // ---- Named writes (the current field's name is the key) ----

    using ISerializer::Write;
    using ISerializer::WriteSerializable;
    void Write(bool value) override;
    void Write(std::uint8_t value) override;
    void Write(char16_t value) override;
    void Write(std::int32_t value) override;
    void Write(std::uint32_t value) override;
    void Write(std::int64_t value) override;
    void Write(std::uint64_t value) override;
    void Write(double value) override;
    void Write(std::int16_t value) override;
    void Write(std::uint16_t value) override;
    void Write(std::string_view value) override;
    void WriteAsSingle(float value) override;
    void WriteAsHalf(float value) override;
    void WriteAsSingle(const Sys::Vector4& value) override;
    void WriteAsHalf(const Sys::Vector4& value) override;
    void WriteAsSingle(const Sys::Vector3& value) override;
    void WriteAsHalf(const Sys::Vector3& value) override;
    void WriteAsSingle(const Sys::Vector2& value) override;
    void WriteAsHalf(const Sys::Vector2& value) override;
    void WriteAsSingle(const Sys::Quaternion& value) override;
    void WriteAsHalf(const Sys::Quaternion& value) override;
    void Write(const Sys::Vector2Int& value) override;
    void Write(const Sys::Guid& value) override;
    void Write(const Resource* value) override;
    void Write(const Sys::DateTime& value) override;
    void Write(const Binary::SerializableByteSpan& value) override;
    // A record with its header: {"__code":2,"__crc":n, fields...}; a null one {"__code":2}.
    void WriteSerializable(const Sys::TypeInfo* type, const void* value, bool useFullPrecision) override;
    // {"__code":own code,"__crc":own id,"v":value}, as an untyped container element.
    void WriteObject(const Sys::Box& value, bool useFullPrecision) override;
    void WriteProtected(const Sys::TypeInfo* type, const void* value, bool useFullPrecision) override;
    void Write(const WorldObject* value) override;
    void WriteList(const void* list, const Sys::TypeInfo& listType, bool useFullPrecision) override;
    void WriteDictionary(const void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision) override;
    // Sets of booleans, characters, the integers, floats, doubles, strings and enumerations over
    // the integers (what the JSON reader reads back); any other element type is an
    // Sys::NotSupportedException naming the set's type.
    void WriteHashset(const void* set, const Sys::TypeInfo& setType, bool useFullPrecision) override;
    void WriteArray(const void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision) override;
    // The member with the value null.
    void WriteNull();

    // ---- Brief writes (the bare value) ----

    void WriteBrief(bool value);
    void WriteBrief(std::uint8_t value);
    void WriteBrief(char16_t value);
    void WriteBrief(std::int32_t value);
    void WriteBrief(std::uint32_t value);
    void WriteBrief(std::int64_t value);
    void WriteBrief(std::uint64_t value);
    void WriteBrief(double value);
    void WriteBrief(std::int16_t value);
    void WriteBrief(std::uint16_t value);
    void WriteBrief(std::string_view value);
    void WriteBrief(const char* value) { WriteBrief(std::string_view(value)); }
    void WriteBrief(const std::string& value) { WriteBrief(std::string_view(value)); }
    void WriteBrief(const Sys::Vector2Int& value);
    void WriteBrief(const Sys::Guid& value);
    void WriteBrief(const Resource* value);
    void WriteBrief(const Sys::DateTime& value);
    void WriteBrief(const Binary::SerializableByteSpan& value);
    void WriteBrief(const WorldObject* value);
    // Element forms of a float: widened to 64 bits, 15 significant digits. The precision flag of a
    // field never changes the JSON text, so the two are the same.
    void WriteAsSingleBrief(float value);
    void WriteAsHalfBrief(float value);
    void WriteAsSingleBrief(const Sys::Vector4& value);
    void WriteAsHalfBrief(const Sys::Vector4& value);
    void WriteAsSingleBrief(const Sys::Vector3& value);
    void WriteAsHalfBrief(const Sys::Vector3& value);
    void WriteAsSingleBrief(const Sys::Vector2& value);
    void WriteAsHalfBrief(const Sys::Vector2& value);
    void WriteAsSingleBrief(const Sys::Quaternion& value);
    void WriteAsHalfBrief(const Sys::Quaternion& value);
    void WriteNullBrief();
    // A record's fields alone, without header; null for a null one.
    void WriteSerializableBrief(const Sys::TypeInfo* type, const void* value, bool useFullPrecision);

    // ---- Pair forms: brief when `isBrief`, named otherwise ----

    // A protected number (PInt, PFloat, PLong) as its plain value (a PFloat widened, 15 digits);
    // any other value is an Sys::Exception "Wrong type (type=...)".
    void WriteProtected(const Sys::TypeInfo* type, const void* value, bool useFullPrecision, bool isBrief);
    void WriteList(const void* list, const Sys::TypeInfo& listType, bool useFullPrecision, bool isBrief);
    void WriteDictionary(const void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision,
                         bool isBrief);
    void WriteHashset(const void* set, const Sys::TypeInfo& setType, bool useFullPrecision, bool isBrief);
    void WriteArray(const void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision, bool isBrief);

    // Which objects a reference may name: one the filter refuses is written as no object (0).
    // Without a filter every reference is written as its object's id.
    using ReferenceFilter = std::function<bool(const WorldObject&)>;
    void SetReferenceFilter(ReferenceFilter filter) { _referenceFilter = std::move(filter); }

    // ---- Boxed values ----

    // The members "__code" and, unless crc is 0, "__crc".
    void WriteType(Binary::TypeInfoCode code, std::uint32_t crc);
    // Any value whose kind is given by a code: `type` is the value's exact type and `value` its
    // storage (for a class instance, the instance of exactly that type); a null type is no value.
    // Code 1 without flags writes {"__code":c,"__crc":n,"v":value} from the value's own type.
    void WriteBoxed(const Sys::TypeInfo* type, const void* value, Binary::TypeInfoCode code, std::uint32_t crc,
                    bool useFullPrecision, bool isBrief);
    void WriteBoxed(const Sys::Box& value, Binary::TypeInfoCode code, std::uint32_t crc, bool useFullPrecision,
                    bool isBrief)
    {
        WriteBoxed(value.Type(), value.Data(), code, crc, useFullPrecision, isBrief);
    }

private:
    class Nesting;

    // What a reference to `object` is written as: its id, or 0 where the filter refuses it.
    std::uint32_t NamedId(const WorldObject& object) const;

    // The key of the next named write: the pending override ("v" of a boxed value), else the
    // current field's name.
    std::string_view TakeName();
    void Begin(bool isBrief);
    void BeginNamed(std::string_view name);
    void BeginBare();
    void End() noexcept;
    void StartContainer(bool isBrief, char opener);
    void EndContainer(char closer);

    void AppendName(std::string_view name);
    void AppendQuoted(std::string_view text);
    void AppendInt(std::int64_t value);
    void AppendUInt(std::uint64_t value);
    void AppendDouble(double value);
    void AppendFloat(float value);
    void AppendGuid(const Sys::Guid& value);
    void AppendResource(const Resource* value);
    void AppendTicks(const Sys::DateTime& value);
    void AppendByteSpan(const Binary::SerializableByteSpan& value);
    void AppendVector(const float* components, int count);

    // One value of a scalar kind, a reference or a byte span as its text.
    template <class T>
    void AppendValue(const T& value);
    template <class T>
    void Put(const T& value, bool isBrief);
    void WriteRecord(const Sys::TypeInfo* type, const void* value, Binary::TypeInfoCode code, std::uint32_t crc,
                     bool isBrief);
    void WriteElements(const Sys::ContainerInfo& c, const void* container, Binary::TypeInfoCode code,
                       std::uint32_t crc, bool useFullPrecision);
    void WriteContainer(const Sys::ContainerInfo& c, const void* container, const Sys::TypeInfo& elementType,
                        bool useFullPrecision, bool isBrief);
    void WriteScalar(Binary::TypeInfoCode code, const void* value, bool useFullPrecision, bool isBrief);

    std::string _content;
    // One count of members or elements per open container, innermost last.
    std::vector<std::int32_t> _counts;
    // Bytes of the text beyond its UTF-16 length (the second to fourth bytes of sequences, less
    // one per surrogate pair).
    std::int64_t _extraBytes = 0;
    const char* _nameOverride = nullptr;
    std::int32_t _depth = 0;
    Binary::GetFieldsByTypeFunc _getFieldsFunc;
    Binary::GetCrcByTypeFunc _getCrcByTypeFunc;
    bool _usePrettyPrint;
    ReferenceFilter _referenceFilter;
};

} // namespace Tidewell::Json
