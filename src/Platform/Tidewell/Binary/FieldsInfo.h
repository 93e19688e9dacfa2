#pragma once
// The field table of one serializable type: which fields travel, in which order (a field's
// position is its index on the wire), with which write and read function, float precision and
// replication channel. Tables are built once per type by the type registry and hold direct
// functions, so serializing an object is one pass over an array of entries.

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Tidewell/Binary/BinaryFwd.h"

namespace Sys {
class ContainerInfo;
class TypeInfo;
struct StorageOps;
} // namespace Sys

namespace Tidewell::Binary {

namespace Detail {
struct WritePlan;
} // namespace Detail

struct FieldMetaInfo;
using WriteFieldToFunc = void (*)(const FieldMetaInfo& field, const void* owner, Serializer& writer);

// One entry of a field table.
struct FieldMetaInfo {
    const Sys::FieldInfo* Field = nullptr;
    // The field's storage offset as the registry's OffsetFunc reports it; nothing reads it.
    std::int32_t Offset = 0;
    // Floats, vectors and quaternions of this field (and of its containers' elements and
    // polymorphic values) are written in 32 bits, else as half floats.
    bool UseFullPrecision = false;
    // For a field of a dictionary type, the slot of a reader's table of dictionary types where the
    // look-up of its type starts (Deserializer::ScratchHomeOf until a registry places the type).
    std::uint8_t ScratchHome = 0;
    std::uint32_t Channel = 0;
    WriteFieldFunc Write = nullptr;
    // The same write for the binary writer itself, whose calls are then direct (and the plain
    // numbers' stores in place): the snapshots and the dirty check write every field this way.
    WriteFieldToFunc WriteTo = nullptr;
    ReadFieldFunc Read = nullptr;
    // Set for fields of a scalar kind; other fields go through their boxed value.
    MoveFieldFunc Move = nullptr;
    // The size of the value for fields of a trivially copyable scalar kind (its bytes are the
    // whole value), else 0.
    std::uint8_t TrivialSize = 0;
};

// One problem found while building tables: the type, the field (null when the problem is not
// about one field) and the reason.
struct TypeError {
    const Sys::TypeInfo* Type = nullptr;
    const Sys::FieldInfo* Field = nullptr;
    std::string Reason;
};

// The options of a registry and of the tables it builds.
struct SerializerFuncs {
    // Floats of fields without the full-precision marker are written as 16-bit half floats.
    bool HalfFloatPrecision = true;
    // A field's storage offset, recorded per field (nothing reads it); empty: the field's index in
    // its declaring type.
    std::function<std::int32_t(const Sys::FieldInfo& field)> OffsetFunc;
    // When set, replaces the name CRC as the id of every type of the registry.
    std::function<std::uint32_t(const Sys::TypeInfo& type)> CrcCalcOverrideFunc;
};

class FieldsInfo {
public:
    static constexpr std::string_view ErrorTypeNotSupported = "type not supported";

    // Hands the types a table meets (element types, nested serializable types, object types) to
    // the registry.
    using EnqueueTypeFunc = std::function<void(std::span<const Sys::TypeInfo* const> types)>;

    // Builds the entries from `fields` in order; a field of an unsupported kind is left out and
    // recorded as an error.
    FieldsInfo(std::uint32_t crc, const Sys::TypeInfo& type, std::span<const Sys::FieldInfo* const> fields,
               const SerializerFuncs& funcs, const EnqueueTypeFunc& enqueue);
    FieldsInfo(const FieldsInfo&) = delete;
    FieldsInfo& operator=(const FieldsInfo&) = delete;
    ~FieldsInfo();

    std::span<const FieldMetaInfo> Fields() const noexcept { return _fields; }
    std::int32_t FieldsCount() const noexcept { return static_cast<std::int32_t>(_fields.size()); }
    // The byte in front of a present record's fields where absent values are carried: the count's
    // low eight bits, or 0xFF where those are zero (readers take 0 for no value). Every record
    // header writes it.
    std::uint8_t Presence() const noexcept { return _presence; }
    std::uint32_t Crc() const noexcept { return _crc; }
    const Sys::TypeInfo& Type() const noexcept { return *_type; }
    // The fields left out, or null when there are none.
    const std::vector<TypeError>* Errors() const noexcept { return _errors.empty() ? nullptr : &_errors; }
    // Gives each field of a dictionary type the home slot `place` answers for its type, before
    // the table is registered and so before any read of it (and its read plan) can see the field.
    void PlaceDictionaries(const std::function<std::uint8_t(const Sys::TypeInfo& dictionaryType)>& place);

    // The object that declares `field` inside `instance`, an instance of exactly Type().
    const void* OwnerOf(const void* instance, const FieldMetaInfo& field) const;
    void* OwnerOf(void* instance, const FieldMetaInfo& field) const;

    // Writes every field of `instance` (an instance of exactly Type()) in table order through the
    // binary writer, setting the writer's Field before each field that goes through its entry's
    // WriteTo: the bytes of the entries' WriteTo functions called one by one. With `fieldEnds`
    // (room for FieldsCount() values), the writer's position after each field is stored there.
    void WriteFields(const void* instance, Serializer& writer, std::int32_t* fieldEnds = nullptr) const;
    // The same for an object whose class is exactly Type().
    void WriteFields(const Sys::Object& object, Serializer& writer, std::int32_t* fieldEnds = nullptr) const;
    // WriteFields without field ends, by this table's plan (Plan(), once made): a record field's
    // write has looked at the plan already.
    void WritePlanned(const Detail::WritePlan& plan, const void* instance, Serializer& writer) const;

    // The elements [first, count) of a side by side container of references (read through its
    // element's operations), for as long as each holds an instance of exactly Type(): for each,
    // the presence byte where the writer writes one and then its fields, as WriteFields writes
    // them. Returns the index of the first element that holds no such instance (count when every
    // one does), which is left to the caller. A container of records writes every element this
    // way: the walk over the fields is in the loop over the elements, and the plan is looked at
    // once.
    std::int32_t WriteHeldInstances(const Sys::ContainerInfo& c, const void* container, std::int32_t first,
                                    std::int32_t count, Serializer& writer) const;

    // One line per error, each ended by a newline: with a field "{type}: {field type} {field}
    // {reason}", without "{type}: {reason}" (full type names). Empty for none.
    static std::string GetErrorsText(const std::vector<TypeError>* errors);
    // Appends the errors of every table to `list`.
    static void FetchErrors(std::span<const FieldsInfo* const> tables, std::vector<TypeError>& list);

    // The plan made at the first write, or null before it: for a walk that runs the steps itself
    // (Detail/WritePlan.h). A table's plan, once there, stays.
    const Detail::WritePlan* Plan() const noexcept { return _writePlan.load(std::memory_order_acquire); }

    // How the binary reader's read of a whole instance takes each field: where the field lies in
    // an instance of exactly Type() (fixed for the type, so learned once from one instance), and
    // the fields whose read it makes itself. Every new object, event and record read walks its
    // table, and the casts, look-ups and calls found here are otherwise made field by field.
    struct ReadStep {
        enum class ReadOp : std::uint8_t {
            // Through the entry's Read, with the declaring object.
            Entry,
            // A container of that kind held by value (read in place while empty).
            List,
            Dictionary,
            Array,
            // A number whose read is the entry's plain read of that type, stored in place.
            Int32,
            UInt32,
            Byte,
            Bool,
            // A float in the field's precision, stored in place.
            Float,
            // The entry's read made by At, straight into the storage.
            At,
            // A reference held as exactly std::shared_ptr<WorldObject>, resolved by the reader
            // straight into the field while it holds nothing (else by At).
            SharedWorldObject,
            // Past the last field's step: where the walk stops, told by the step itself rather
            // than by a count kept beside it. It names the last field (none for a table without
            // fields), which the walk leaves named as the last step's read did.
            End,
        };
        ReadOp Op = ReadOp::Entry;
        bool UseFullPrecision = false;
        // A SharedWorldObject field declared as any world object (an event's target): it takes
        // whatever the resolver answers, which is always a world object.
        bool TakesAnyObject = false;
        // An At step whose read is that of a reference to a world object held otherwise (strongly
        // or weakly, declared as a narrower class): the walk over a new record makes it in line.
        bool ReadsObject = false;
        // A Dictionary step's home slot in a reader's table of dictionary types, the field's.
        std::uint8_t ScratchHome = 0;
        // On the first of two or more number steps in a row whose wire form is their memory (whole
        // 32-bit numbers, single-precision floats, bytes; little-endian hosts) and whose fields lie
        // side by side in that order: how many there are and the bytes they take, so that a read
        // with room for them all copies them at once, without a step's dispatch and check each.
        // 0 on every other step.
        std::uint8_t RunSteps = 0;
        std::uint16_t RunBytes = 0;
        // From the instance to the field's declaring object, and to the field's storage (for the
        // steps other than Entry, and for every field of a trivially copyable scalar kind).
        std::uintptr_t OwnerOffset = 0;
        std::uintptr_t StorageOffset = 0;
        const FieldMetaInfo* Meta = nullptr;
        // The field's declared type, for containers and At; the container's operations.
        const Sys::TypeInfo* Type = nullptr;
        const Sys::ContainerInfo* Container = nullptr;
        bool (*At)(Deserializer& reader, const ReadStep& step, void* storage) = nullptr;
        // The field, and for At its name and storage operations: what a step's read asks of the
        // field, at hand in the step rather than one load further through Meta.
        const Sys::FieldInfo* Field = nullptr;
        std::string_view Name;
        const Sys::StorageOps* Ops = nullptr;
        // The ops of the numbers the reader stores itself (Deserializer::ReadNumberAt).
        bool IsNumber() const noexcept { return Op >= ReadOp::Int32 && Op <= ReadOp::Float; }
        // The bytes of a number step read as a copy of its wire form, or 0 for one that is not.
        std::uint32_t CopiedSize() const noexcept
        {
            if constexpr (std::endian::native != std::endian::little)
                return 0;
            return Op == ReadOp::Int32 || Op == ReadOp::UInt32 || (Op == ReadOp::Float && UseFullPrecision) ? 4
                   : Op == ReadOp::Byte                                                                     ? 1
                                                                                                            : 0;
        }
    };
    // The steps for `instance` (an instance of exactly Type()), one per field in table order, made
    // at the first read and shared by every reader; null for a table whose fields do not all lie
    // at fixed places (a static field, a level the cast does not find): it is read field by field.
    const ReadStep* ReadPlanOf(void* instance) const
    {
        const ReadPlan* plan = _readPlan.load(std::memory_order_acquire);
        if (!plan)
            plan = &MakeReadPlan(instance);
        return plan->Planned ? plan->Steps.data() : nullptr;
    }
    // The steps once a read made them, or null (before, or for a table read field by field): the
    // look-up of a read that goes on to ReadPlanOf when it finds none.
    const ReadStep* MadeReadPlan() const noexcept
    {
        const ReadPlan* plan = _readPlan.load(std::memory_order_acquire);
        return plan && plan->Planned ? plan->Steps.data() : nullptr;
    }
    // The same steps when the table is of a record whose fields, in their order, make up the whole
    // of it (no member of its own holds state the fields do not): a read of every field then
    // leaves nothing of what the instance held, as every field's read stores the whole field, and
    // the instance is as a new one read. Null for any other table.
    const ReadStep* WholeReadPlanOf(void* instance) const
    {
        const ReadPlan* plan = _readPlan.load(std::memory_order_acquire);
        if (!plan)
            plan = &MakeReadPlan(instance);
        return plan->Planned && plan->Whole ? plan->Steps.data() : nullptr;
    }
    // Whether the fields make up the whole of `instance`, a value of exactly Type(): each where the
    // one before it ends (aligned), the last where the value ends. False for a type that is not a
    // value type made by its parameterless constructor.
    bool IsMadeOfItsFields(const void* instance) const;

private:
    using WritePlan = Detail::WritePlan;
    // Made by `writer`, whose registry's ids the plan's empty container headers hold.
    const WritePlan& WritePlanOf(const void* instance, const Serializer& writer) const
    {
        const WritePlan* plan = _writePlan.load(std::memory_order_acquire);
        return plan ? *plan : MakeWritePlan(instance, writer);
    }
    const WritePlan& MakeWritePlan(const void* instance, const Serializer& writer) const;
    struct ReadPlan {
        bool Planned = false;
        // WholeReadPlanOf's answer.
        bool Whole = false;
        // One per field, in their order, then End.
        std::vector<ReadStep> Steps;
    };
    const ReadPlan& MakeReadPlan(void* instance) const;
    // Marks the runs of ReadStep::RunSteps in a plan's steps.
    static void MarkCopiedRuns(std::vector<ReadStep>& steps) noexcept;
    static bool IsDictionary(const Sys::FieldInfo& field) noexcept;

    std::vector<FieldMetaInfo> _fields;
    std::vector<TypeError> _errors;
    std::uint32_t _crc;
    const Sys::TypeInfo* _type;
    std::uint8_t _presence = 0xFF;
    // Made at the first write (it needs an instance to measure) and shared by every thread that
    // writes the type.
    mutable std::atomic<const WritePlan*> _writePlan{nullptr};
    // Made at the first read, as the write plan is.
    mutable std::atomic<const ReadPlan*> _readPlan{nullptr};
};

} // namespace Tidewell::Binary
