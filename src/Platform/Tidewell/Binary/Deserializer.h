#pragma once
// The binary reader: reads the binary form from a byte range, in place from the caller's array
// (Fill) or from a buffer of its own (FillContent, Fill from a stream) that it reuses. A read that
// runs out of data, meets an unknown type id or code, or cannot create the container the data
// describes returns false; a composite read returns false as soon as a part fails, with the
// position after the bytes already consumed, and the caller drops the whole packet. Data whose
// descriptor contradicts itself or the place its value goes (a code that is not the named type's,
// elements of another type than the container's) is damaged or forged: the read throws
// Sys::InvalidDataException naming both, before anything is stored.
//
// A world object or data asset that the resolvers cannot supply is not a failure: the value is
// none, the read succeeds, and a warning ("Object not found ...") or an error ("Resource not
// found ...") is logged.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/HalfFloat.h"
#include "Platform/Tidewell/Binary/ISerializer.h"
#include "Platform/Tidewell/Binary/TypeInfoCode.h"

namespace Sys {
class Guid;
class Stream;
struct StorageOps;
} // namespace Sys

namespace Tidewell::Binary {

class Deserializer final : public IDeserializer {
public:
    // Nesting of values inside values beyond this depth fails the read: legitimate data is far
    // shallower, and a crafted packet must not exhaust the stack.
    static constexpr std::int32_t MaxNestingDepth = 256;

    Deserializer(GetFieldsByTypeFunc fieldsFunc, GetTypeByCrcFunc typesFunc, ResourceFunc resourcesFunc,
                 WorldObjectFunc worldObjFunc, bool supportDefaultReferenceValuesInContainers = true);
    // A copy reads its own copy of the reader's own buffer.
    Deserializer(const Deserializer& other);
    Deserializer& operator=(const Deserializer& other);
    Deserializer(Deserializer&&) noexcept = default;
    Deserializer& operator=(Deserializer&&) noexcept = default;

    // Reads [offset, offset + length) of the caller's bytes in place; they must outlive the reads.
    void Fill(std::span<const std::uint8_t> buffer, std::int32_t offset, std::int32_t length);
    // Copies `size` bytes from `offset` into the reader's own buffer and reads them from 0.
    void FillContent(std::span<const std::uint8_t> source, std::int32_t offset, std::int32_t size);
    // One read request of `size` bytes; true only when all of them came (those that came are
    // readable either way).
    bool Fill(Sys::Stream& stream, std::int32_t size);

    std::int32_t Position() const noexcept { return _position; }
    std::int32_t Remaining() const noexcept { return _limit - _position; }
    // The bytes read from (the caller's array or the reader's own buffer).
    std::span<const std::uint8_t> Memory() const noexcept { return _buffer; }
    const WorldObjectFunc& GetWorldObjectFunc() const noexcept { return _worldObjFunc; }
    // Learns descriptors from, and teaches them to, the other readers of the registry whose
    // types this reader's functions name (null: alone). The tables outlive the reader.
    void ShareReadTables(SharedReadTables* shared) noexcept { _sharedTables = shared; }
    // Resolves ids against another world from now on.
    void SetWorldObjectFunc(WorldObjectFunc func)
    {
        _worldObjFunc = std::move(func);
        _resolve = nullptr;
        _resolveObject = nullptr;
        _resolveContext = nullptr;
    }
    // The same answers as the world-object function, called directly and stored straight into
    // the reference being read (owning nothing on entry): a reader owned by what answers its ids
    // (a world serializer) skips the call through the function object and the moves of its
    // result, which every reference read makes. The function stays what GetWorldObjectFunc hands
    // out; the next SetWorldObjectFunc drops the resolver. `context` must outlive the reads.
    // `resolveObject`, when given, answers the same as a reference to the root object class: the
    // form the store of a reference into a field of another class takes, which a world object's
    // reference would be converted to, through a temporary, at every such field read.
    using WorldObjectResolver = void (*)(const void* context, std::uint32_t id, std::shared_ptr<WorldObject>& object);
    using ObjectResolver = void (*)(const void* context, std::uint32_t id, std::shared_ptr<Sys::Object>& object);
    void SetWorldObjectResolver(WorldObjectResolver resolve, const void* context,
                                ObjectResolver resolveObject = nullptr) noexcept
    {
        _resolve = resolve;
        _resolveObject = resolveObject;
        _resolveContext = context;
    }
    bool SupportDefaultReferenceValuesInContainers() const noexcept { return _supportDefaultReferenceValues; }

    // Skips `count` bytes when that many remain; otherwise false, position unchanged.
    bool Shift(std::int32_t count) noexcept;
    // Copies `length` bytes out when that many remain.
    bool ReadBuffer(std::span<std::uint8_t> destination, std::int32_t offset, std::int32_t length);
    bool ReadUShort(std::int32_t& value);

    // A type descriptor: the code and the type it names (null for Empty). Sys::InvalidDataException
    // for a code that is not the descriptor of the type it names.
    bool ReadType(TypeInfoCode& code, const Sys::TypeInfo*& type);
    // A value in the value form of `code`; `declaredType` is the type the code stands for (the
    // descriptor's type, or a container's declared element type).
    bool ReadBoxed(TypeInfoCode code, Sys::Box& value, const Sys::TypeInfo* declaredType, bool useFullPrecision);

    // Reads every field of `info` (the full form) into `instance`, an instance of exactly
    // info.Type() that nothing else holds yet, a new object or value: its containers are filled
    // in place, as a failed read drops the whole instance.
    bool ReadNew(const FieldsInfo& info, void* instance);
    // The same, appending where each field ends, counted from where the first one starts: what a
    // snapshot of the bytes read needs to take in a later diff of some of the fields.
    bool ReadNew(const FieldsInfo& info, void* instance, std::vector<std::int32_t>& fieldEnds);
    // The number of a read plan's step whose op is a number's (IsNumber), stored at `storage`,
    // the field's storage, only when it was read whole.
    bool ReadNumberAt(const FieldsInfo::ReadStep& step, void* storage) noexcept;

    // The plain numbers are read here, in line: a packet's headers and every number field of an
    // update are read one by one from outside the reader.
    using IDeserializer::Read;
    bool Read(bool& value) override
    {
        std::uint8_t v;
        if (!ReadLittleEndian(v))
            return false;
        value = v != 0;
        return true;
    }
    bool ReadByte(std::int32_t& value) override
    {
        std::uint8_t v;
        if (!ReadLittleEndian(v))
            return false;
        value = v;
        return true;
    }
    bool Read(std::uint8_t& value) override { return ReadLittleEndian(value); }
    bool Read(char16_t& value) override;
    bool ReadSerializable(Sys::Box& value, const Sys::TypeInfo* declaredType, bool useFullPrecision) override;
    // Sys::Exception "Wrong type (type=...)" for a requested type that is no protected number.
    bool ReadProtected(Sys::Box& value, const Sys::TypeInfo& requestedType, bool useFullPrecision) override;
    bool Read(std::shared_ptr<WorldObject>& value, std::string_view fieldName, const Sys::TypeInfo& declaredType) override
    {
        return ReadWorldObject(value, fieldName, declaredType);
    }
    // The same read in line, for the readers of reference fields, which read every reference of
    // every record: the id, then the resolver's answer stored straight into `value`.
    bool ReadWorldObject(std::shared_ptr<WorldObject>& value, std::string_view fieldName,
                         const Sys::TypeInfo& declaredType)
    {
        return ReadWorldObjectNamed(value, NamedByArguments{fieldName, declaredType});
    }
    // The same for the field of a read plan's step, which names the field and its declared type.
    bool ReadWorldObject(std::shared_ptr<WorldObject>& value, const FieldsInfo::ReadStep& step)
    {
        return ReadWorldObjectNamed(value, NamedByStep{step});
    }
    // The same into a field that owns nothing (a new record's), asked for no owner to let go of.
    bool ReadUnownedWorldObject(std::shared_ptr<WorldObject>& value, const FieldsInfo::ReadStep& step)
    {
        return ReadWorldObjectNamed<true>(value, NamedByStep{step});
    }
    // As a reference to the root object class, as a field of a narrower class stores it.
    [[gnu::always_inline]] bool ReadWorldObject(std::shared_ptr<Sys::Object>& value, const FieldsInfo::ReadStep& step)
    {
        return ReadWorldObjectNamed(value, NamedByStep{step});
    }
    // A plan step's reference of a narrower class, or held weakly, stored into the step's field:
    // read as the root object, the form the store takes, so that no temporary reference converts
    // it. The step's read (ReadWorldObjectAt) and the walk over a new record, which makes it in
    // line, are this one.
    [[gnu::always_inline]] bool ReadObjectAt(const FieldsInfo::ReadStep& step, void* storage)
    {
        std::shared_ptr<Sys::Object> value;
        return ReadWorldObject(value, step) && Detail::StoreObject(*step.Ops, storage, std::move(value), *step.Type);
    }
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
    // In line wherever it is called directly: a dictionary's counts by key read every value so, in
    // a loop the compiler otherwise left the call in.
    [[gnu::always_inline]] bool Read(std::int32_t& value) override
    {
        std::uint32_t raw;
        if (!ReadLittleEndian(raw))
            return false;
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    bool Read(std::uint32_t& value) override { return ReadLittleEndian(value); }
    bool Read(std::int16_t& value) override;
    bool Read(std::uint16_t& value) override { return ReadLittleEndian(value); }
    bool Read(std::int64_t& value) override;
    bool Read(std::uint64_t& value) override;
    bool ReadAsSingle(float& value) override
    {
        std::uint32_t raw;
        if (!ReadLittleEndian(raw))
            return false;
        value = std::bit_cast<float>(raw);
        return true;
    }
    bool ReadAsHalf(float& value) override
    {
        std::uint16_t raw;
        if (!ReadLittleEndian(raw))
            return false;
        value = HalfFloat::ToSingle(raw);
        return true;
    }
    bool Read(double& value) override;
    bool Read(std::string& value) override;
    bool ReadList(void* list, const Sys::TypeInfo& listType, bool useFullPrecision) override;
    bool ReadListAppend(void* list, const Sys::TypeInfo& listType, bool useFullPrecision) override;
    bool ReadDictionary(void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision) override;

    // The same reads with `prior`: a list, a dictionary or a record of the same type that holds
    // what the place being read held before (an updated object's field). An element or key read
    // that is the very world object or asset the prior holds at the same index is copied from
    // the prior, typed, instead of going through a box: an update mostly sends again what the
    // replica holds. An asset read whose GUID is that of the live asset the prior holds there is
    // that asset, without asking the resolver: the prior's assets are what the resolver answered
    // for their GUIDs, and it answers a GUID with the same asset for the reader's life (as a
    // resource manager does). What is read, stored and logged is exactly what the reads without
    // it give; a null prior is no prior. A record is read into `value` when it holds, on entry, a
    // value of exactly the declared type whose containers are empty (one read before, emptied):
    // its containers keep their room; every field the record's table names is read. A read into
    // it that fails leaves it as far as it came, for the caller to drop.
    //
    // `leftAsHeld`, for such a read into a record (its caller puts the record in the prior's place
    // part by part, and nothing changes the prior before): the bits of the record's fields (the
    // first 64) left empty because they read as exactly what the prior holds there, for the
    // caller to leave the prior's in place. Lists read whole: none or assets, each the very
    // asset the prior holds at its index, as many as it holds. Dictionaries (see `left` below).
    // Other records read as without it.
    //
    // `left`, for a dictionary read into an empty one (new, or emptied by its Clear) against a
    // prior whose place it is to take:
    // set, and the dictionary left empty, when the data is exactly the prior's entries in its
    // order and the prior holds no vacated slot, so that the prior is what the read would make:
    // none, or keys and values of a scalar kind, or asset keys that are the prior's live assets,
    // or record keys compared in place whose fields read as those of the prior's keys, with values
    // of a scalar kind (the keys of a scalar kind may be texts). While a log of prior writes is
    // kept (KeepPriorWrites), also when the data is the prior's text keys in its order, as many as
    // it holds, with untyped values each a number or a text of the type the prior's entry holds
    // (a text that differs goes into the entry, logged in the log of texts), and
    // when the data is the prior's keys in its order, as many as it holds, with other values:
    // those are written into the prior's entries in place (the prior is then what the read would
    // make), each entry's former bytes added to the log for the caller to put back should the
    // read not be taken over. A read that does not end so puts back what it wrote first.
    bool ReadList(void* list, const Sys::TypeInfo& listType, bool useFullPrecision, const void* prior);
    bool ReadDictionary(void* dictionary, const Sys::TypeInfo& dictionaryType, bool useFullPrecision,
                        const void* prior, bool* left = nullptr)
    {
        const std::size_t home = ScratchHomeOf(dictionaryType);
        if (!left)
            return ReadDictionaryFrom(home, dictionary, dictionaryType, useFullPrecision, prior);
        const EReadOrLeave read = ReadDictionaryOrLeave(home, dictionary, dictionaryType, useFullPrecision, prior);
        *left = read == EReadOrLeave::Left;
        return read != EReadOrLeave::Failed;
    }
    // A read against a prior told by its answer: failed, read, or left empty because the data is
    // what the prior holds. Not through a flag the caller would keep in memory: the answer keeps
    // every argument of the reads that give it in registers, so that their callers push none.
    enum class EReadOrLeave : std::uint8_t { Failed, Read, Left };
    // The dictionary read for a field, whose home slot (FieldMetaInfo::ScratchHome) its table
    // holds; the same telling by its answer whether it left the prior in place.
    bool ReadDictionaryFrom(std::size_t home, void* dictionary, const Sys::TypeInfo& dictionaryType,
                            bool useFullPrecision, const void* prior);
    EReadOrLeave ReadDictionaryOrLeave(std::size_t home, void* dictionary, const Sys::TypeInfo& dictionaryType,
                                       bool useFullPrecision, const void* prior);
    // The slots of the table of dictionary types (ScratchPair) where the look-up of a type starts.
    // The first PlacedScratchHomes are handed out by a registry, one to each dictionary type its
    // tables' fields hold, so that those types never take turns in a slot whatever their
    // addresses; ScratchHomeOf's, a function of the type's address alone, lie past them, for the
    // dictionaries that no field names (an element of a container) and the types past the last.
    static constexpr std::size_t PlacedScratchHomes = 64;
    static std::size_t ScratchHomeOf(const Sys::TypeInfo& dictionaryType) noexcept;
    // The home of the registry's `placed`th dictionary type (from 0).
    static std::size_t PlacedScratchHome(std::size_t placed, const Sys::TypeInfo& dictionaryType) noexcept
    {
        return placed < PlacedScratchHomes ? placed : ScratchHomeOf(dictionaryType);
    }
    bool ReadSerializable(Sys::Box& value, const Sys::TypeInfo& declaredType, bool useFullPrecision, const void* prior,
                          std::uint64_t* leftAsHeld = nullptr);
    // A record of `declaredType` (a value type) read into `record`, a value of that type, where
    // the read of a new one would give the same record: the data names exactly that type, the
    // record is present, and its table's read leaves nothing of what `record` held
    // (FieldsInfo::WholeReadPlanOf). `taken` tells whether it was read so; when it was not, nothing
    // was consumed and the caller reads the record its own way. A read taken that fails leaves the
    // record as far as it came, for the caller to drop.
    bool ReadRecordInPlace(const Sys::TypeInfo& declaredType, void* record, bool& taken);
    // A record held by reference in `storage` (of the form `ops`) whose data names exactly
    // `declaredType`, a class made by its parameterless constructor: read into a new instance,
    // stored as the owner it was made with, as ReadSerializable reads it into a box then stored.
    // `taken` as for ReadRecordInPlace: when false, nothing was consumed. A read taken that fails
    // leaves `storage` as it was.
    bool ReadSharedRecord(const Sys::TypeInfo& declaredType, const Sys::StorageOps& ops, void* storage, bool& taken);
    // A number a read wrote into a prior in place, and the bytes it held (Size of them, 8 at most).
    struct PriorWrite {
        void* Address = nullptr;
        std::uint64_t Former = 0;
        std::uint32_t Size = 0;
    };
    // A text a read wrote into a prior's untyped value in place, and the text it held.
    struct PriorText {
        std::string* Address = nullptr;
        std::string Former;
    };
    // Where the dictionary reads with `left` log what they write into their priors, or null (the
    // reads then leave their priors as they are), and where they log the texts they write so
    // (null: they write none). The caller's priors must be its own to change while it is set.
    // Not copied with the reader.
    void KeepPriorWrites(std::vector<PriorWrite>* log, std::vector<PriorText>* texts = nullptr) noexcept
    {
        _priorWrites = log;
        _priorTexts = texts;
    }
    // Puts back, last first, the bytes the entries of `log` past its first `kept` held, and drops
    // those entries.
    static void PutBack(std::vector<PriorWrite>& log, std::size_t kept) noexcept;
    static void PutBack(std::vector<PriorText>& log, std::size_t kept) noexcept;
    bool ReadHashSet(void* set, const Sys::TypeInfo& setType, bool useFullPrecision) override;
    bool ReadArray(void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision) override;
    bool Read(std::shared_ptr<Resource>& value, const Sys::TypeInfo& declaredType) override;
    bool ReadSerializableByteSpan(SerializableByteSpan& value) override;
    // Sys::ArgumentOutOfRangeException for ticks outside the valid range.
    bool Read(Sys::DateTime& value) override;

private:
    class Nesting;

    template <class T>
    [[gnu::always_inline]] bool ReadLittleEndian(T& value) noexcept;
    // The byte in front of a value where absent values are carried (0: absent); without them every
    // value is present. False when the data ends.
    [[gnu::always_inline]] bool ReadPresence(bool& present)
    {
        present = true;
        if (!_supportDefaultReferenceValues)
            return true;
        std::uint8_t presence;
        if (!Read(presence))
            return false;
        present = presence != 0;
        return true;
    }
    // What a list read does with what the list holds: clears it first, appends to it, or leaves it
    // as it is, known to hold nothing (a read plan's, which asks, and ReadListOrLeave's).
    enum class ListStart : std::uint8_t { Clear, Append, Empty };
    bool ReadListInternal(void* list, const Sys::TypeInfo& listType, bool useFullPrecision, ListStart from,
                          const void* prior = nullptr);
    // ReadArray into an array known to be empty (a read plan's, which asks), left as it is rather
    // than cleared first.
    bool ReadArrayInto(void* array, const Sys::TypeInfo& arrayType, bool useFullPrecision, bool empty);
    // Which values of `code` the read of a reference resolves (see Reference, below); Unknown:
    // found here.
    enum class Reference : std::uint8_t { None, WorldObject, Asset, Unknown };
    // `element`: the container's element type, as the descriptor's read found it.
    bool ReadElements(const Sys::ContainerInfo& c, const Sys::TypeInfo& element, void* container, std::size_t start,
                      std::int32_t count, TypeInfoCode code, bool useFullPrecision, const void* prior = nullptr,
                      Reference reference = Reference::Unknown);
    // ReadElements for elements that are references to world objects, called straight by the
    // reads that know it from the descriptor: the general read's frame and its tests of the other
    // kinds cost about as much as a short list's elements.
    bool ReadObjectElements(const Sys::ContainerInfo& c, const Sys::TypeInfo& element, void* container,
                            std::size_t start, std::int32_t count);
    // Every field of `info` into `instance` (see ReadNew), each read against the same field of
    // `prior` when there is one (an update's): by the table's read plan when it has one, else
    // field by field; the fields' ends appended to `fieldEnds` when KeepEnds. Emptied: the
    // instance is a record read before whose containers were emptied since, so none of them
    // needs its count asked.
    template <bool KeepEnds, bool Emptied = false>
    bool ReadWhole(const FieldsInfo& info, void* instance, const void* prior, std::vector<std::int32_t>* fieldEnds);
    template <bool KeepEnds, bool Emptied>
    [[gnu::noinline]] bool ReadUnplanned(const FieldsInfo& info, void* instance, const void* prior,
                                         std::vector<std::int32_t>* fieldEnds);
    bool ReadFieldByField(const FieldsInfo& info, void* instance, const void* prior,
                          std::vector<std::int32_t>* fieldEnds);
    template <bool KeepEnds, bool Emptied>
    bool ReadPlannedSteps(const FieldsInfo::ReadStep* steps, void* instance,
                          const void* prior, std::vector<std::int32_t>* fieldEnds, std::int32_t start,
                          std::uint64_t* leftAsHeld = nullptr);
    // A list read into `list` (empty) against `prior` that leaves it empty (Left) when the data is
    // what `prior` holds (see ReadSerializable's leftAsHeld); otherwise read as ReadList reads it,
    // from the start.
    EReadOrLeave ReadListOrLeave(void* list, const Sys::TypeInfo& listType, bool useFullPrecision, const void* prior);
    // The dictionary reads' one body, in line in each: where `left` is null or a local of the
    // caller, its tests of it are made once, when it is compiled.
    bool ReadDictionaryIn(std::size_t home, void* dictionary, const Sys::TypeInfo& dictionaryType,
                          bool useFullPrecision, const void* prior, bool* left);
    // Which values of `code` the read of a reference resolves (the others: None), for storage of
    // the form `ops` whose held instance can be compared with what was read.
    static Reference ReferenceOf(TypeInfoCode code, const Sys::StorageOps& ops, const Sys::TypeInfo& declaredType);
    // What a reference's read found: whether it is the held instance, and when it is not, the
    // instance read (null for none). One out-value, so that the read's arguments all go in
    // registers and its callers keep no frame pointer.
    struct ReadReferenceResult {
        std::shared_ptr<Sys::Object> Value;
        bool Same = false;
    };
    // Reads a reference one level deeper, as ReadBoxed does, and tells whether it is the instance
    // `held` (storage of the form `ops`, or null for none) refers to.
    bool ReadReference(Reference kind, const Sys::TypeInfo& declaredType, const Sys::StorageOps& ops, const void* held,
                       ReadReferenceResult& result);
    bool ReadScalarInto(TypeInfoCode code, void* destination, bool useFullPrecision);
    bool StoreElement(const Sys::ContainerInfo& c, void* container, std::size_t index, const Sys::Box& value);
    // A record's read against a prior: `Box`, a value of exactly the declared record type to read
    // the record into. One argument, so that the read's arguments all go in registers.
    struct RecordInto {
        const void* Prior;
        Sys::Box* Box;
    };
    bool ReadValueOf(TypeInfoCode code, Sys::Box& value, const Sys::TypeInfo* declaredType, bool useFullPrecision,
                     const RecordInto* into = nullptr);
    // A value of `type` to read scalars of `code` into, or none when such values are not read as
    // scalars of that type.
    static Sys::Box ScratchFor(TypeInfoCode code, const Sys::TypeInfo* type);
    // Where the fields of a record key lie from its Sys::Object base, for records whose read
    // stores each field whole: a plain number (its bytes, Size) or a strong asset reference
    // (Size 0, compared by the asset it holds). A key read that equals the prior's key at the same
    // index field by field is that key: such records are keys by identity, and the read would
    // only have made another of the same fields. An asset field whose GUID is that of the asset
    // the prior's key holds is that asset, as in the containers' reads against a prior.
    struct RecordKeyField {
        std::uintptr_t Offset = 0;
        // Where the field's declaring class lies, which its read function takes.
        std::uintptr_t OwnerOffset = 0;
        std::uint8_t Size = 0;
        const Sys::StorageOps* Ops = nullptr;
    };
    struct RecordKeyLayout {
        static constexpr std::size_t MaxFields = 8;
        const FieldsInfo* Info = nullptr;
        const std::type_info* Class = nullptr;
        std::uintptr_t InstanceOffset = 0;
        std::size_t Count = 0;
        std::array<RecordKeyField, MaxFields> Fields{};
        // The key record the last read left unused, for the next read's first key: most reads find
        // every key the prior's, and would make one only to let it go.
        Sys::Box Spare;
    };
    std::size_t HoldPriorEntries(const Sys::ContainerInfo& c, const void* prior);
    // Whether the next text is the std::string at `held`, read past where it is.
    bool SameText(const void* held);
    // For a dictionary of untyped values by name read with `left` (see ReadDictionary): whether
    // the data is the prior's names in its order, each value a number or a text of the type its
    // entry holds, which then go into the prior's entries in place, logged. Otherwise nothing is
    // consumed or written.
    bool ReadValuesIntoPrior(const Sys::ContainerInfo& c, const void* prior, std::int32_t count,
                             bool useFullPrecision);
    // The layout of the record keys of `c` (keyType, as the descriptor names it) in `record`, a
    // new one of that type; false when they are not compared in place.
    bool LearnRecordKeys(const Sys::ContainerInfo& c, const Sys::TypeInfo& keyType, Sys::Box& record,
                         RecordKeyLayout& layout) const;
    // A read of a dictionary of such record keys and scalar values against `Prior`: `Record` is a
    // key record to read the first key into (a new one, or one a read left unused), left holding
    // the one no key took, or none; `Value` the value scratch. One argument, so that the read's
    // arguments all go in registers and its caller keeps no frame pointer.
    struct RecordKeysRead {
        const Sys::ContainerInfo& Container;
        void* Dictionary;
        const Sys::TypeInfo& DictionaryType;
        const Sys::TypeInfo& KeyType;
        const RecordKeyLayout& Layout;
        Sys::Box& Record;
        TypeInfoCode ValueCode;
        Sys::Box& Value;
        std::int32_t Count;
        bool UseFullPrecision;
        const void* Prior;
    };
    bool ReadRecordKeys(const RecordKeysRead& keys);
    // By the size of a dictionary's descriptors (at most ten bytes), the bits of those bytes in
    // the little-endian words of bytes 0-7 and 8-9.
    static constexpr std::array<std::uint64_t, 11> DescriptorHeadMasks = [] {
        std::array<std::uint64_t, 11> masks{};
        for (std::size_t size = 0; size < masks.size(); ++size)
            masks[size] = size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
        return masks;
    }();
    static constexpr std::array<std::uint16_t, 11> DescriptorTailMasks{0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00FF, 0xFFFF};
    // The scratch key and value of a dictionary type (each none when it is not read as a scalar),
    // made once and kept in a small table by dictionary type: a world's dictionaries are of a few
    // dozen types, read over and over. Lent to one read at a time.
    struct ScratchPair {
        const Sys::TypeInfo* Dictionary = nullptr;
        TypeInfoCode KeyCode{};
        TypeInfoCode ValueCode{};
        bool Lent = false;
        // The value code's scalar size (0 for other kinds) and reader (null for them), set with
        // the codes: every read of a record's counts by asset would look both up again.
        std::uint8_t ValueSize = 0;
        bool (*ValueReader)(Deserializer& reader, void* destination, bool useFullPrecision) = nullptr;
        Sys::Box Key;
        Sys::Box Value;
        // Keys that are records held by reference, read against a prior: whether their fields
        // can be told equal in place (KeyRecordFields), found once for the pair.
        bool KeyRecordChecked = false;
        bool KeyRecordsCompared = false;
        // How a read against a prior tells its keys apart (ReferenceOf of the key code), told on
        // the pair's first such read: the codes and the dictionary type decide it.
        Reference KeyReference = Reference::Unknown;
        // The bytes of the key and value descriptors last read for the pair: the same bytes name
        // the same types, so a read that starts with them takes the codes without reading them.
        // As bytes 0-7 and 8-9 of a little-endian word each, zero past the size: compared as two
        // words under the masks of the size, in the room a byte array of ten took.
        std::uint8_t DescriptorSize = 0;
        std::uint16_t DescriptorTail = 0;
        std::uint64_t DescriptorHead = 0;
        // Whether the bytes at `read` (`remaining` of them readable) start with the descriptors
        // (DescriptorSize bytes, not none). Every dictionary read asks it: with room for all ten,
        // the bytes are compared as two words; for so few bytes a library call costs more.
        // Whether a dictionary whose descriptors start at `read` can be read by the pair without
        // the general read: it holds descriptors, is not lent out, and they are those.
        bool Names(const std::uint8_t* read, std::int32_t remaining) const noexcept
        {
            return DescriptorSize != 0 && !Lent && StartsWithDescriptors(read, remaining);
        }
        bool StartsWithDescriptors(const std::uint8_t* read, std::int32_t remaining) const noexcept
        {
            if (std::endian::native != std::endian::little || remaining < 10) {
                std::uint8_t kept[10];
                std::memcpy(kept, &DescriptorHead, 8);
                std::memcpy(kept + 8, &DescriptorTail, 2);
                return remaining >= DescriptorSize && std::memcmp(read, kept, DescriptorSize) == 0;
            }
            std::uint64_t head;
            std::uint16_t tail;
            std::memcpy(&head, read, 8);
            std::memcpy(&tail, read + 8, 2);
            return (head & DescriptorHeadMasks[DescriptorSize]) == DescriptorHead &&
                   static_cast<std::uint16_t>(tail & DescriptorTailMasks[DescriptorSize]) == DescriptorTail;
        }
        // Made when first learned: few dictionaries have such keys, and the table is made with
        // every reader.
        std::unique_ptr<RecordKeyLayout> KeyRecord;
    };
    // The element descriptor last read for a list or array type, in a small table where a type
    // lies in the place its address mixes to or, when another type held that place first, in its
    // neighbour: the same bytes name the same element type, which fitted the container then, and
    // whose references the elements' read tells apart as it did then. Every record read names its
    // lists' descriptors, and every event its arrays'. 256 places: with 64, the list types of a
    // raid took turns in theirs, and about one read in ten looked its descriptor up again; with
    // one place per address, the few types whose addresses met still did, as the build laid them out.
    struct ListSlot {
        const Sys::TypeInfo* List = nullptr;
        // The descriptor's bytes (at most five: a code and a type id) where the word lies, zero
        // past the size, and the mask of the size over a little-endian word, both made once as
        // the descriptor is kept: every list and array read compares them.
        std::uint64_t Word = 0;
        std::uint64_t Mask = 0;
        std::uint8_t Size = 0;
        TypeInfoCode Code{};
        Reference Kind = Reference::Unknown;
        // The container's element type: the slot is the container type's, so it is always this.
        const Sys::TypeInfo* Element = nullptr;
    };
    static constexpr std::size_t ListSlotBits = 8;
    std::array<ListSlot, std::size_t{1} << ListSlotBits> _listSlots{};
    template <class Check>
    bool ReadElementDescriptor(const Sys::TypeInfo& type, const Sys::ContainerInfo& c, TypeInfoCode& code,
                               Reference& reference, const Sys::TypeInfo*& element, Check&& check);
    // A list's element descriptor: an element type other than the list's own is refused.
    bool ReadListDescriptor(const Sys::TypeInfo& listType, const Sys::ContainerInfo& c, TypeInfoCode& code,
                            Reference& reference, const Sys::TypeInfo*& element);
    // For a plan's Dictionary step read into its empty storage against `prior` with `left` (as
    // ReadDictionary): an empty dictionary named by the descriptors its type's pair holds (looked
    // up from the step's home slot) is read here, `left` told, and true returned; so is one of
    // asset keys (ReadHeldAssetKeys); anything else is left unread (false) for ReadDictionary.
    // Nearly half the dictionaries a replica reads are empty (a record's counts, read again at
    // each of its updates), and the general read's entry and exit cost several times the read.
    bool ReadEmptyDictionary(const FieldsInfo::ReadStep& step, void* storage, const void* prior, bool& left);
    // The same without a prior to leave in place, for a plan's step that reads a new object's or
    // an event's dictionary (mostly empty, as they are made): an empty one named by the pair's
    // descriptors is read here, the dictionary cleared as ReadDictionary clears it.
    bool ReadEmptyDictionary(const FieldsInfo::ReadStep& step, void* storage);
    // The same for `count` (not 0) entries whose descriptors, after the count at the position, are
    // those the type's pair holds (`pair`, the step's, which learned asset keys): asset keys with
    // number values against a prior of as many entries, read as the prior's keys in its order with
    // its values or, while prior writes are logged, with other values written into the prior's
    // entries, as ReadDictionary reads them; either way the prior is left in place, which true
    // tells (the caller's `left`: without a flag of its own, the call's arguments all go in
    // registers). Any other data is left unread, the position where it was: most of the other
    // dictionaries a replica reads are a record's counts by asset, its updates send them again,
    // and they mostly come out as the prior.
    [[gnu::noinline]] bool ReadHeldAssetKeys(const FieldsInfo::ReadStep& step, ScratchPair& pair, const void* storage,
                                             const void* prior, std::int32_t count);
    // The pair of a plan's Dictionary step, from its home slot on; null when it has none.
    ScratchPair* StepPair(const FieldsInfo::ReadStep& step) noexcept;
    // The table's pair for a dictionary type (from its home slot on), or null when it has none.
    ScratchPair* ScratchOf(const Sys::TypeInfo& dictionaryType, std::size_t home) noexcept;
    // A dictionary's key and value codes, in one register.
    struct PairCodes {
        TypeInfoCode Key;
        TypeInfoCode Value;
    };
    // The table's pair for the dictionary type (from its home slot on) and codes, lent; null while
    // it is lent out (a dictionary read inside one of the same type).
    ScratchPair* LendScratch(const Sys::TypeInfo& dictionaryType, std::size_t home, PairCodes codes,
                             const Sys::TypeInfo* keyType, const Sys::TypeInfo* valueType);
    // The pair, lent for a read, remembers the key and value descriptors read from `descriptors`
    // up to the position.
    void RememberDescriptors(ScratchPair& pair, std::int32_t descriptors) noexcept;
    // The descriptor code of a type's own values, remembered per type in a small direct-mapped
    // table: a world's packets name the same few types over and over.
    TypeInfoCode OwnCodeOf(const Sys::TypeInfo& type);
    // The type of a descriptor (its code, and its type id when it carries one) not remembered
    // yet, checked and then remembered; as ReadType.
    bool LearnType(TypeInfoCode code, std::uint32_t crc, const Sys::TypeInfo*& type);
    static std::size_t DescriptorSlotOf(std::uint32_t crc, std::uint8_t byte) noexcept;
    // The place of a field's declaring class inside `instance`, an instance of exactly info.Type()
    // (FieldsInfo::OwnerOf), remembered for the pair of types.
    void* LearnLevel(const FieldsInfo& info, void* instance, const FieldMetaInfo& field);
    static std::size_t LevelSlotOf(const Sys::TypeInfo* type, const Sys::TypeInfo* level) noexcept;
    static void LogObjectNotFound(std::uint32_t id, std::string_view fieldName, const Sys::TypeInfo& declaredType);
    // A reference (not of id 0) read without the resolver.
    [[gnu::noinline]] bool ReadUnresolved(std::shared_ptr<WorldObject>& value, std::uint32_t id,
                                          std::string_view fieldName, const Sys::TypeInfo& declaredType);
    // The same as a root object, for a reader given no resolver of those: the world object
    // resolver's answer when there is one.
    [[gnu::noinline]] bool ReadUnresolved(std::shared_ptr<Sys::Object>& value, std::uint32_t id,
                                          std::string_view fieldName, const Sys::TypeInfo& declaredType);
    // LogObjectNotFound for the reference just resolved, of the field named so.
    [[gnu::noinline, gnu::cold]] void LogMissed(std::string_view fieldName, const Sys::TypeInfo& declaredType);
    [[gnu::noinline, gnu::cold]] void LogMissed() { LogMissed(_missedName, *_missedType); }
    // What the log of a miss names. By arguments, it is put aside rather than kept across the
    // resolver's call: nearly every reference is found, and the call then keeps fewer registers.
    // A plan's step is at hand after the call anyway (its walk goes on with it), so the log takes
    // the name and type from there, and nothing is put aside.
    struct NamedByArguments {
        std::string_view Name;
        const Sys::TypeInfo& Type;
        std::string_view FieldName() const noexcept { return Name; }
        const Sys::TypeInfo& DeclaredType() const noexcept { return Type; }
        void PutAside(Deserializer& reader) const noexcept
        {
            reader._missedName = Name;
            reader._missedType = &Type;
        }
        void LogMissed(Deserializer& reader) const { reader.LogMissed(); }
    };
    struct NamedByStep {
        const FieldsInfo::ReadStep& Step;
        std::string_view FieldName() const noexcept { return Step.Name; }
        const Sys::TypeInfo& DeclaredType() const noexcept { return *Step.Type; }
        void PutAside(Deserializer&) const noexcept {}
        void LogMissed(Deserializer& reader) const { reader.LogMissed(Step.Name, *Step.Type); }
    };
    // An element of a container, which has no name of its own: its type is at hand after the
    // call, as the store of the element needs it.
    struct NamedByElement {
        const Sys::TypeInfo& Type;
        std::string_view FieldName() const noexcept { return {}; }
        const Sys::TypeInfo& DeclaredType() const noexcept { return Type; }
        void PutAside(Deserializer&) const noexcept {}
        void LogMissed(Deserializer& reader) const { reader.LogMissed({}, Type); }
    };
    // Both reads of a reference: the id, then the resolver's answer stored straight into `value`.
    // `Unowned`: `value` is known to own nothing, so no owner is looked for to let go of.
    template <bool Unowned = false, class Named, class Held>
    [[gnu::always_inline]] bool ReadWorldObjectNamed(std::shared_ptr<Held>& value, const Named& named)
    {
        if (Remaining() < 4)
            return false;
        const std::uint8_t* p = _buffer.data() + _position;
        const auto id =
            static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        _position += 4;
        // No object (id 0): the value let go of, in line, as about one reference in five is.
        if (id == 0) {
            if (value || (!Unowned && value.use_count() != 0)) [[unlikely]]
                Drop(value);
            return true;
        }
        // A root object's read has its own resolver, or goes the other's way or none, aside.
        if (std::is_same_v<Held, WorldObject> ? !_resolve : !_resolveObject) [[unlikely]]
            return ReadUnresolved(value, id, named.FieldName(), named.DeclaredType());
        named.PutAside(*this);
        // The resolver stores its answer in place of a reference that owns nothing.
        if (!Unowned && value.use_count() != 0) [[unlikely]]
            Drop(value);
        if constexpr (std::is_same_v<Held, WorldObject>)
            _resolve(_resolveContext, id, value);
        else
            _resolveObject(_resolveContext, id, value);
        if (!value) [[unlikely]]
            named.LogMissed(*this);
        return true;
    }
    // Lets go of what a reference to be resolved held (the resolver fills an empty one).
    [[gnu::noinline, gnu::cold]] static void Drop(std::shared_ptr<WorldObject>& value) noexcept;
    [[gnu::noinline, gnu::cold]] static void Drop(std::shared_ptr<Sys::Object>& value) noexcept;
    static void LogResourceNotFound(const Sys::Guid& guid);

    struct CodeSlot {
        const Sys::TypeInfo* Type = nullptr;
        TypeInfoCode Code{};
    };
    static constexpr std::size_t CodeSlots = 64;
    std::array<CodeSlot, CodeSlots> _codeSlots{};
    // Where a class level lies inside an instance of a type (a base's place in an object of a
    // given class never changes), direct-mapped by the pair.
    struct LevelSlot {
        const Sys::TypeInfo* Type = nullptr;
        const Sys::TypeInfo* Level = nullptr;
        std::uintptr_t Offset = 0;
    };
    static constexpr std::size_t LevelSlotBits = 8;
    static constexpr std::size_t LevelSlots = std::size_t{1} << LevelSlotBits;
    std::array<LevelSlot, LevelSlots> _levelSlots{};
    // Type descriptors read and checked before: a descriptor names the same type every time (the
    // registry only grows), so its look-ups and checks are made once. Those that carry a type id
    // by code and id, in a small direct-mapped table; the others by their code alone.
    struct DescriptorSlot {
        std::uint32_t Crc = 0;
        std::uint8_t Code = 0;
        const Sys::TypeInfo* Type = nullptr;
    };
    // A world's packets name a few hundred record and container types: a smaller table has them
    // take turns in its slots, and each turn is a registry look-up and a check again.
    static constexpr std::size_t DescriptorSlots = 256;
    std::array<DescriptorSlot, DescriptorSlots> _descriptorSlots{};
    std::array<const Sys::TypeInfo*, 256> _codeTypes{};
    // A type's pair lies in the first slot that was free, from its home, when it came: a record
    // of a dozen dictionaries reads them one after another, and types taking turns in a slot would
    // make their pairs again at every read. A slot once taken is never free again, so a look-up
    // ends at the first free one; only a full table has a type take over another's slot. The
    // homes a registry places come first, those of addresses (which met, or not, as the build
    // laid the type records out) after them.
    static constexpr std::size_t AddressScratchBits = 6;
    static constexpr std::size_t ScratchSlots = PlacedScratchHomes + (std::size_t{1} << AddressScratchBits);
    static_assert(ScratchSlots <= 256, "a field keeps a dictionary type's home slot in a byte");
    std::array<ScratchPair, ScratchSlots> _scratchPairs{};
    // The entries of the prior dictionaries being read against, in enumeration order, each as its
    // key's address then its value's (a stack up to _priorTop: each read takes back what it added).
    std::vector<const void*> _priorKeys;
    std::size_t _priorTop = 0;
    std::vector<PriorWrite>* _priorWrites = nullptr;
    std::vector<PriorText>* _priorTexts = nullptr;
    std::span<const std::uint8_t> _buffer;
    std::vector<std::uint8_t> _own;
    std::int32_t _limit = 0;
    std::int32_t _position = 0;
    std::int32_t _depth = 0;
    GetTypeByCrcFunc _typesFunc;
    GetFieldsByTypeFunc _fieldsFunc;
    ResourceFunc _resourcesFunc;
    WorldObjectFunc _worldObjFunc;
    SharedReadTables* _sharedTables = nullptr;
    WorldObjectResolver _resolve = nullptr;
    ObjectResolver _resolveObject = nullptr;
    const void* _resolveContext = nullptr;
    // The field and declared type of the reference being resolved (LogMissed).
    std::string_view _missedName;
    const Sys::TypeInfo* _missedType = nullptr;
    bool _supportDefaultReferenceValues;
};

// In line everywhere, the number reads above with it: a call costs as much as the read.
template <class T>
[[gnu::always_inline]] inline bool Deserializer::ReadLittleEndian(T& value) noexcept
{
    static_assert(std::is_unsigned_v<T>);
    if (Remaining() < static_cast<std::int32_t>(sizeof(T)))
        return false;
    const std::uint8_t* p = _buffer.data() + _position;
    T v = 0;
    // Every number goes through here: on a little-endian machine the bytes are the value.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof(T));
    } else {
        for (std::size_t k = 0; k < sizeof(T); ++k)
            v = static_cast<T>(v | static_cast<T>(static_cast<T>(p[k]) << (8 * k)));
    }
    value = v;
    _position += static_cast<std::int32_t>(sizeof(T));
    return true;
}

inline bool Deserializer::ReadNumberAt(const FieldsInfo::ReadStep& step, void* storage) noexcept
{
    using ReadOp = FieldsInfo::ReadStep::ReadOp;
    switch (step.Op) {
    case ReadOp::Int32:
    case ReadOp::UInt32: {
        std::uint32_t value;
        if (!ReadLittleEndian(value))
            return false;
        std::memcpy(storage, &value, sizeof(value));
        return true;
    }
    case ReadOp::Float: {
        float value;
        if (!(step.UseFullPrecision ? ReadAsSingle(value) : ReadAsHalf(value)))
            return false;
        std::memcpy(storage, &value, sizeof(value));
        return true;
    }
    case ReadOp::Byte: return ReadLittleEndian(*static_cast<std::uint8_t*>(storage));
    default: return Read(*static_cast<bool*>(storage));
    }
}

} // namespace Tidewell::Binary
