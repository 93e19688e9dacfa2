#include "Platform/Tidewell/Binary/FieldsInfo.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/Binary/Deserializer.h"
#include "Platform/Tidewell/Binary/Detail/HeldReferences.h"
#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/Detail/WritePlan.h"
#include "Platform/Tidewell/Binary/ISerializer.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/Binary/SerializationUtils.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Core/AddressMix.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary {

namespace {

// ---- the write and read functions of the field kinds ----
// Every write function hands the field's current value to the writer; every read function reads
// into a local and stores it into the field only when the read succeeded.

template <class T>
const T& ValueAt(const FieldMetaInfo& f, const void* owner)
{
    return *static_cast<const T*>(f.Field->Address(owner));
}
template <class T>
T& ValueAt(const FieldMetaInfo& f, void* owner)
{
    return *static_cast<T*>(f.Field->Address(owner));
}

// Scalars (and enumerations, which are stored as their underlying integer).
template <class T, class W = ISerializer>
void WriteScalar(const FieldMetaInfo& f, const void* owner, W& w)
{
    w.Write(ValueAt<T>(f, owner));
}
template <class T>
bool ReadScalar(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    T value{};
    if (!r.Read(value))
        return false;
    ValueAt<T>(f, owner) = std::move(value);
    return true;
}

// Floats, vectors and quaternions, in the field's precision.
template <class T>
void MoveValue(const FieldMetaInfo& f, void* to, void* from)
{
    ValueAt<T>(f, to) = std::move(ValueAt<T>(f, from));
}

template <class T, class W = ISerializer>
void WriteFloats(const FieldMetaInfo& f, const void* owner, W& w)
{
    if (f.UseFullPrecision)
        w.WriteAsSingle(ValueAt<T>(f, owner));
    else
        w.WriteAsHalf(ValueAt<T>(f, owner));
}
template <class T>
bool ReadFloats(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    T value{};
    if (!(f.UseFullPrecision ? r.ReadAsSingle(value) : r.ReadAsHalf(value)))
        return false;
    ValueAt<T>(f, owner) = value;
    return true;
}

template <class W>
void WriteByteSpan(const FieldMetaInfo& f, const void* owner, W& w)
{
    w.Write(ValueAt<SerializableByteSpan>(f, owner));
}
bool ReadByteSpan(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    SerializableByteSpan value;
    if (!r.ReadSerializableByteSpan(value))
        return false;
    ValueAt<SerializableByteSpan>(f, owner) = std::move(value);
    return true;
}

// The answer `ask` gives for `of` (a type, or a C++ class) and a declared type, remembered per
// thread in a small table (one per asking place), two ways per slot since the keys are addresses
// the allocator picks: the relation never changes.
template <class Of, class Ask>
bool Remembered(const Of& of, const Sys::TypeInfo& declared, Ask ask)
{
    struct Slot {
        const Of* Key = nullptr;
        const Sys::TypeInfo* Declared = nullptr;
        bool Answer = false;
    };
    constexpr std::size_t SlotBits = 6;
    thread_local std::array<Sys::Detail::TwoWays<Slot>, std::size_t{1} << SlotBits> slots{};
    const auto mix = Sys::MixAddress(&of) ^ Sys::MixAddress(&declared) * 0xC2B2AE3D27D4EB4Full;
    Sys::Detail::TwoWays<Slot>& ways = slots[static_cast<std::size_t>(mix >> (64 - SlotBits))];
    if (ways.First.Key == &of && ways.First.Declared == &declared) [[likely]]
        return ways.First.Answer;
    return Sys::Detail::RememberedIn(
               ways, [&](const Slot& slot) { return slot.Key == &of && slot.Declared == &declared; },
               [&] { return Slot{&of, &declared, ask()}; })
        .Answer;
}

// Whether a value of exactly `type` may be held where `declared` is declared. Every reference
// read asks it, for the same few pairs of types.
bool IsAssignable(const Sys::TypeInfo& type, const Sys::TypeInfo& declared)
{
    if (&type == &declared)
        return true;
    return Remembered(type, declared, [&] { return type.IsAssignableTo(declared); });
}

// Stores a value read as a box into the field, when it fits the field's declared type; a value of
// another type is invalid data.
bool StoreBox(const FieldMetaInfo& f, void* owner, const Sys::Box& value)
{
    const Sys::FieldInfo& field = *f.Field;
    if (value) {
        const Sys::TypeInfo& declared = field.FieldType();
        const bool fits = field.Storage() == Sys::FieldStorage::Value ? value.Type() == &declared
                                                                      : IsAssignable(*value.Type(), declared);
        if (!fits)
            return false;
    }
    field.SetValue(owner, value);
    return true;
}

// The value of a field held as a reference (strong, weak or boxed).
Sys::Box ReferenceOf(const FieldMetaInfo& f, const void* owner) { return f.Field->GetValue(owner); }
// The same, read in place.
Detail::HeldValue HeldOf(const FieldMetaInfo& f, const void* owner)
{
    Detail::HeldValue value;
    Detail::ReadHeld(f.Field->Ops(), f.Field->Address(owner), value);
    return value;
}

template <class W>
void WriteSerializableField(const FieldMetaInfo& f, const void* owner, W& w)
{
    if (f.Field->Storage() == Sys::FieldStorage::Value) {
        w.WriteSerializable(&f.Field->FieldType(), f.Field->Address(owner), f.UseFullPrecision);
    } else {
        const Detail::HeldValue value = HeldOf(f, owner);
        w.WriteSerializable(value.Type, value.Data, f.UseFullPrecision);
    }
}
bool ReadSerializableField(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    Sys::Box value;
    if (!r.ReadSerializable(value, &f.Field->FieldType(), f.UseFullPrecision))
        return false;
    return StoreBox(f, owner, value);
}

// An untyped field: whatever value it holds, with that value's type.
template <class W>
void WriteObjectField(const FieldMetaInfo& f, const void* owner, W& w)
{
    w.WriteObject(ReferenceOf(f, owner), f.UseFullPrecision);
}
bool ReadObjectField(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    Sys::Box value;
    if (!r.ReadObject(value, f.UseFullPrecision))
        return false;
    f.Field->SetValue(owner, value);
    return true;
}

template <class W>
void WriteProtectedField(const FieldMetaInfo& f, const void* owner, W& w)
{
    w.WriteProtected(&f.Field->FieldType(), f.Field->Address(owner), f.UseFullPrecision);
}
bool ReadProtectedField(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    Sys::Box value;
    if (!r.ReadProtected(value, f.Field->FieldType(), f.UseFullPrecision))
        return false;
    return StoreBox(f, owner, value);
}

bool IsReference(const Sys::FieldInfo& field)
{
    return field.Storage() == Sys::FieldStorage::Shared || field.Storage() == Sys::FieldStorage::Weak;
}

template <class W>
void WriteWorldObjectField(const FieldMetaInfo& f, const void* owner, W& w)
{
    if (IsReference(*f.Field)) {
        std::shared_ptr<Sys::Object> keep;
        w.Write(Detail::WorldObjectIn(f.Field->Ops(), f.Field->Address(owner), keep));
        return;
    }
    const Detail::HeldValue value = HeldOf(f, owner);
    w.Write(value.Type ? Detail::AsWorldObject(*value.Type, value.Data) : nullptr);
}
// An interface field holds world objects only.
template <class W>
void WriteInterfaceField(const FieldMetaInfo& f, const void* owner, W& w)
{
    const Detail::HeldValue value = HeldOf(f, owner);
    const WorldObject* object = nullptr;
    if (value.Type) {
        object = Detail::AsWorldObject(*value.Type, value.Data);
        if (!object)
            throw Sys::InvalidCastException("Can't cast to WorldObject (type='" + f.Field->FieldType().Name() + "')");
    }
    w.Write(object);
}
// A reference as `r` reads it: the binary reader's read in line (it is final, so its class alone
// tells it), any other reader's through its own.
[[gnu::always_inline]] inline bool ReadReference(IDeserializer& r, std::shared_ptr<WorldObject>& value,
                                                 std::string_view name, const Sys::TypeInfo& declared)
{
    if (typeid(r) == typeid(Deserializer))
        return static_cast<Deserializer&>(r).ReadWorldObject(value, name, declared);
    return r.Read(value, name, declared);
}

bool ReadWorldObjectField(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    const Sys::FieldInfo& field = *f.Field;
    const Sys::TypeInfo& declared = field.FieldType();
    std::shared_ptr<WorldObject> value;
    if (!ReadReference(r, value, field.Name(), declared))
        return false;
    if (!IsReference(field))
        return StoreBox(f, owner, Sys::Box::OfObject(std::move(value)));
    return Detail::StoreObject(field.Ops(), field.Address(owner), std::move(value), declared);
}
// IsAssignable for an object's registered type, as the remembered cast of its C++ class to the
// declared type tells it (the cast Detail::StoreObject stores through): GetType answers the same for
// every instance of a class, and that look-up is in line, where a table of its own here was a call
// for every reference read.
bool IsAssignableObject(const Sys::Object& object, const Sys::TypeInfo& declared)
{
    return Sys::ObjectCastOf(object, declared).Assignable;
}

// A field held as exactly std::shared_ptr<WorldObject> takes the object as read, without the box
// StoreBox goes through; the type check is StoreBox's.
bool ReadSharedWorldObjectField(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    std::shared_ptr<WorldObject> value;
    const Sys::TypeInfo& declared = f.Field->FieldType();
    if (!ReadReference(r, value, f.Field->Name(), declared))
        return false;
    if (value && !IsAssignableObject(*value, declared))
        return false;
    *static_cast<std::shared_ptr<WorldObject>*>(f.Field->Address(owner)) = std::move(value);
    return true;
}
bool IsSharedWorldObjectStorage(const Sys::FieldInfo& field)
{
    return field.Ops().set == &Sys::Detail::StorageTraits<std::shared_ptr<WorldObject>>::Set;
}

// The two reads above as a read plan makes them: by the binary reader, into the storage the plan
// found, with the declared type it keeps. The first is made in line as well (ReadsObject).
bool ReadWorldObjectAt(Deserializer& r, const FieldsInfo::ReadStep& step, void* storage)
{
    return r.ReadObjectAt(step, storage);
}
bool ReadSharedWorldObjectAt(Deserializer& r, const FieldsInfo::ReadStep& step, void* storage)
{
    std::shared_ptr<WorldObject> value;
    const Sys::TypeInfo& declared = *step.Type;
    if (!r.ReadWorldObject(value, step))
        return false;
    if (value && !IsAssignableObject(*value, declared))
        return false;
    *static_cast<std::shared_ptr<WorldObject>*>(storage) = std::move(value);
    return true;
}

// A record held by value, as a read plan makes it: read where it lies when the reader can (a
// record of exactly the declared type, present, whose table reads over all of it), otherwise the
// field's own way, through a new record. Either way the field ends up as the same record.
bool ReadRecordAt(Deserializer& r, const FieldsInfo::ReadStep& step, void* storage)
{
    bool taken = false;
    const bool read = r.ReadRecordInPlace(*step.Type, storage, taken);
    if (taken)
        return read;
    auto* const owner = static_cast<std::uint8_t*>(storage) - step.StorageOffset + step.OwnerOffset;
    return ReadSerializableField(*step.Meta, owner, r);
}

// A text as a read plan makes it: read where the field lies, without a text of its own moved in;
// the read changes the field only once the whole text is there.
bool ReadTextAt(Deserializer& r, const FieldsInfo::ReadStep&, void* storage)
{
    return r.Read(*static_cast<std::string*>(storage));
}

// A record held by reference (a class made by its parameterless constructor), as a read plan makes
// it: a new instance read and stored without the box ReadSerializableField goes through, when the
// data names exactly the declared class; otherwise the field's own way.
bool ReadSharedRecordAt(Deserializer& r, const FieldsInfo::ReadStep& step, void* storage)
{
    bool taken = false;
    const bool read = r.ReadSharedRecord(*step.Type, *step.Ops, storage, taken);
    if (taken)
        return read;
    auto* const owner = static_cast<std::uint8_t*>(storage) - step.StorageOffset + step.OwnerOffset;
    return ReadSerializableField(*step.Meta, owner, r);
}

template <class W>
void WriteResourceField(const FieldMetaInfo& f, const void* owner, W& w)
{
    if (IsReference(*f.Field)) {
        std::shared_ptr<Sys::Object> keep;
        w.Write(Detail::ResourceIn(f.Field->Ops(), f.Field->Address(owner), keep));
        return;
    }
    const Detail::HeldValue value = HeldOf(f, owner);
    w.Write(value.Type ? Detail::AsResource(*value.Type, value.Data) : nullptr);
}
bool ReadResourceField(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    std::shared_ptr<Resource> value;
    if (!r.Read(value, f.Field->FieldType()))
        return false;
    if (IsReference(*f.Field))
        return Detail::StoreObject(f.Field->Ops(), f.Field->Address(owner), std::move(value));
    return StoreBox(f, owner, Detail::BoxOf(value));
}
// The read above of a field held as a reference, as a read plan makes it: by the binary reader,
// into the storage the plan found.
bool ReadResourceAt(Deserializer& r, const FieldsInfo::ReadStep& step, void* storage)
{
    std::shared_ptr<Resource> value;
    if (!r.Read(value, *step.Type))
        return false;
    // The step's type is the storage's declared one, at hand without the call that asks for it.
    return Detail::StoreObject(*step.Ops, storage, std::move(value), *step.Type);
}

// Containers are read into a new container of the field's type, which replaces the field's only
// when every element was read.
enum class ContainerOp { List, Dictionary, HashSet, Array };

template <ContainerOp Op, class W = ISerializer>
void WriteContainerField(const FieldMetaInfo& f, const void* owner, W& w)
{
    const void* c = f.Field->Address(owner);
    const Sys::TypeInfo& type = f.Field->FieldType();
    if constexpr (Op == ContainerOp::List)
        w.WriteList(c, type, f.UseFullPrecision);
    else if constexpr (Op == ContainerOp::Dictionary)
        w.WriteDictionary(c, type, f.UseFullPrecision);
    else if constexpr (Op == ContainerOp::HashSet)
        w.WriteHashset(c, type, f.UseFullPrecision);
    else
        w.WriteArray(c, type, f.UseFullPrecision);
}
template <ContainerOp Op>
bool ReadContainerField(const FieldMetaInfo& f, void* owner, IDeserializer& r)
{
    const Sys::TypeInfo& type = f.Field->FieldType();
    Sys::Box value = type.Create();
    void* c = value.Data();
    bool read;
    if constexpr (Op == ContainerOp::List)
        read = r.ReadList(c, type, f.UseFullPrecision);
    else if constexpr (Op == ContainerOp::Dictionary)
        read = r.ReadDictionary(c, type, f.UseFullPrecision);
    else if constexpr (Op == ContainerOp::HashSet)
        read = r.ReadHashSet(c, type, f.UseFullPrecision);
    else
        read = r.ReadArray(c, type, f.UseFullPrecision);
    if (!read)
        return false;
    f.Field->SetValue(owner, value);
    return true;
}

struct FieldFuncs {
    WriteFieldFunc write = nullptr;
    WriteFieldToFunc writeTo = nullptr;
    ReadFieldFunc read = nullptr;
    MoveFieldFunc move = nullptr;
    std::uint8_t trivialSize = 0;
};

template <class T>
constexpr std::uint8_t TrivialSizeOf()
{
    if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= 32)
        return static_cast<std::uint8_t>(sizeof(T));
    else
        return 0;
}

template <class T>
constexpr FieldFuncs Scalar()
{
    return {&WriteScalar<T, ISerializer>, &WriteScalar<T, Serializer>,
            &ReadScalar<T>, &MoveValue<T>, TrivialSizeOf<T>()};
}
template <class T>
constexpr FieldFuncs Floats()
{
    return {&WriteFloats<T, ISerializer>, &WriteFloats<T, Serializer>,
            &ReadFloats<T>, &MoveValue<T>, TrivialSizeOf<T>()};
}

template <ContainerOp Op>
constexpr FieldFuncs Container()
{
    return {&WriteContainerField<Op, ISerializer>, &WriteContainerField<Op, Serializer>, &ReadContainerField<Op>};
}

// The functions of a row of the kinds table (an enumeration passes its underlying integer's):
// floats and the types made of them in the field's precision, the others as they are. Rows
// without the field form (characters, signed bytes) give none.
FieldFuncs KindFuncs(int code)
{
    return Sys::VisitValueKind(code, FieldFuncs{}, []<class K>(K) {
        using T = typename K::Type;
        if constexpr (!K::Has(Sys::ValueKind::Field))
            return FieldFuncs{};
        else if constexpr (K::Has(Sys::ValueKind::Half))
            return Floats<T>();
        else
            return Scalar<T>();
    });
}

// The kind of a field by its declared type; `enqueue` receives the types the kind hands to the
// registry. Unsupported kinds give no functions.
FieldFuncs FieldKindOf(const Sys::TypeInfo& type, const FieldsInfo::EnqueueTypeFunc& enqueue)
{
    auto hand = [&](std::initializer_list<const Sys::TypeInfo*> types) {
        if (enqueue)
            enqueue(std::span<const Sys::TypeInfo* const>(types.begin(), types.size()));
    };
    if (const int kind = Sys::ValueKindCodeOf(type); kind != 0)
        return KindFuncs(kind);
    if (type.IsValueType()) {
        if (&type == &Detail::ByteSpanType())
            return {&WriteByteSpan<ISerializer>, &WriteByteSpan<Serializer>,
                    &ReadByteSpan, &MoveValue<SerializableByteSpan>};
        if (type.IsSerializable()) {
            hand({&type});
            return {&WriteSerializableField<ISerializer>, &WriteSerializableField<Serializer>,
                    &ReadSerializableField};
        }
        if (Detail::ProtectedKindOf(type) != Detail::ProtectedKind::None)
            return {&WriteProtectedField<ISerializer>, &WriteProtectedField<Serializer>, &ReadProtectedField};
        return {};
    }
    if (type.IsInterface())
        return {&WriteInterfaceField<ISerializer>, &WriteInterfaceField<Serializer>, &ReadWorldObjectField};
    if (&type == &Detail::ObjectType())
        return {&WriteObjectField<ISerializer>, &WriteObjectField<Serializer>, &ReadObjectField};
    if (Detail::IsWorldObjectType(type)) {
        hand({&type});
        return {&WriteWorldObjectField<ISerializer>, &WriteWorldObjectField<Serializer>, &ReadWorldObjectField};
    }
    if (Detail::IsResourceType(type)) {
        hand({&type});
        return {&WriteResourceField<ISerializer>, &WriteResourceField<Serializer>, &ReadResourceField};
    }
    if (const Sys::ContainerInfo* c = type.Container()) {
        using SerializationUtils::IsElementCarried;
        switch (c->Kind()) {
        case Sys::ContainerKind::List:
            if (!IsElementCarried(c->ElementType()))
                return {};
            hand({&c->ElementType()});
            return Container<ContainerOp::List>();
        case Sys::ContainerKind::Dictionary:
            if (!IsElementCarried(c->KeyType()) || !IsElementCarried(c->ValueType()))
                return {};
            hand({&c->KeyType(), &c->ValueType()});
            return Container<ContainerOp::Dictionary>();
        case Sys::ContainerKind::HashSet:
            hand({&c->ElementType()});
            return Container<ContainerOp::HashSet>();
        case Sys::ContainerKind::Array:
            if (!IsElementCarried(c->ElementType()))
                return {};
            hand({&c->ElementType()});
            return Container<ContainerOp::Array>();
        default: return {};
        }
    }
    if (type.IsGenericType())
        return {};
    if (type.IsSerializable()) {
        hand({&type});
        return {&WriteSerializableField<ISerializer>, &WriteSerializableField<Serializer>, &ReadSerializableField};
    }
    return {};
}

// ---- the write plan ----
// Writing an object walks its table for every snapshot and every dirty check. The plan resolves,
// once per type, what each field's generic writer works out on every call: where the field lies
// inside an instance (the cast to its declaring level and the member's place within it, both fixed
// for an instance of exactly the table's type) and which of the writer's own functions its kind
// ends in. Fields of a kind the plan does not know keep their entry's WriteTo.
// The steps and the walk over them are in Detail/WritePlan.h.

using Detail::StepKind;
using Detail::WriteStep;
using Detail::WriteStepTo;

// A boolean is written as one byte, 1 or 0: where those are its storage's bytes, a boolean's
// storage is its written form too.
template <class B = bool>
constexpr bool BoolIsItsFormOf()
{
    if constexpr (sizeof(B) != 1)
        return false;
    else
        return std::bit_cast<std::uint8_t>(B{true}) == 1 && std::bit_cast<std::uint8_t>(B{false}) == 0;
}
constexpr bool BoolIsItsForm = BoolIsItsFormOf();

// The size of a field's storage where its written form is that storage: integers, booleans and
// floats in full precision, on a little-endian machine; 0 for every other step.
std::uint32_t StoredSizeOf(StepKind kind) noexcept
{
    if constexpr (std::endian::native != std::endian::little)
        return 0;
    switch (kind) {
    case StepKind::Bool: return BoolIsItsForm ? 1 : 0;
    case StepKind::Byte: return 1;
    case StepKind::Int16:
    case StepKind::UInt16: return 2;
    case StepKind::Int32:
    case StepKind::UInt32:
    case StepKind::Single: return 4;
    case StepKind::Int64:
    case StepKind::UInt64:
    case StepKind::Double: return 8;
    default: return 0;
    }
}

// Whether PutFixedSteps stores the joined step (its Size set by the plan making).
bool IsFixedStep(const WriteStep& step) noexcept
{
    switch (step.Kind) {
    case StepKind::ResourceReference:
    case StepKind::WorldObjectReference:
    case StepKind::SharedWorldObject:
    case StepKind::StoredPointerObject:
    case StepKind::StoredPointerResource:
    case StepKind::Stored:
    case StepKind::StoredWords4:
    case StepKind::StoredWords8: return true;
    default: return StoredSizeOf(step.Kind) != 0;
    }
}

StepKind ScalarStepOf(WriteFieldToFunc write, bool useFullPrecision)
{
    struct Known {
        WriteFieldToFunc Write;
        StepKind Kind;
    };
    static const Known known[] = {
        {&WriteScalar<bool, Serializer>, StepKind::Bool},
        {&WriteScalar<std::uint8_t, Serializer>, StepKind::Byte},
        {&WriteScalar<std::int16_t, Serializer>, StepKind::Int16},
        {&WriteScalar<std::uint16_t, Serializer>, StepKind::UInt16},
        {&WriteScalar<std::int32_t, Serializer>, StepKind::Int32},
        {&WriteScalar<std::uint32_t, Serializer>, StepKind::UInt32},
        {&WriteScalar<std::int64_t, Serializer>, StepKind::Int64},
        {&WriteScalar<std::uint64_t, Serializer>, StepKind::UInt64},
        {&WriteScalar<double, Serializer>, StepKind::Double},
        {&WriteScalar<std::string, Serializer>, StepKind::String},
        {&WriteContainerField<ContainerOp::List, Serializer>, StepKind::List},
        {&WriteContainerField<ContainerOp::Dictionary, Serializer>, StepKind::Dictionary},
        {&WriteContainerField<ContainerOp::Array, Serializer>, StepKind::Array},
    };
    if (write == &WriteFloats<float, Serializer>)
        return useFullPrecision ? StepKind::Single : StepKind::Half;
    for (const Known& k : known) {
        if (k.Write == write)
            return k.Kind;
    }
    return StepKind::Generic;
}

// A list type that is a std::vector of 32-bit integers, whose elements a writer may copy as they
// lie (the writer's slot of the type decides).
bool IsWords32Vector(const Sys::TypeInfo& type) noexcept
{
    const std::type_info* cpp = type.CppType();
    return cpp && (*cpp == typeid(std::vector<std::int32_t>) || *cpp == typeid(std::vector<std::uint32_t>));
}

// The kind of step for an entry; references and records by their storage as well.
StepKind StepKindOf(const FieldMetaInfo& f)
{
    const Sys::FieldInfo& field = *f.Field;
    // A static field lies at one place whatever the instance: only its own writer finds it.
    if (field.IsStatic())
        return StepKind::Generic;
    if (f.WriteTo == &WriteSerializableField<Serializer>) {
        if (field.Storage() == Sys::FieldStorage::Value)
            return StepKind::Record;
        if (!IsReference(field))
            return StepKind::Generic;
        return field.Storage() == Sys::FieldStorage::Shared ? StepKind::SharedHeldRecord : StepKind::HeldRecord;
    }
    if (f.WriteTo == &WriteWorldObjectField<Serializer>) {
        if (!IsReference(field))
            return StepKind::Generic;
        return IsSharedWorldObjectStorage(field) ? StepKind::SharedWorldObject : StepKind::WorldObjectReference;
    }
    if (f.WriteTo == &WriteResourceField<Serializer>) {
        if (!IsReference(field))
            return StepKind::Generic;
        return field.Storage() == Sys::FieldStorage::Weak ? StepKind::WeakResourceReference
                                                          : StepKind::ResourceReference;
    }
    return ScalarStepOf(f.WriteTo, f.UseFullPrecision);
}

} // namespace

FieldsInfo::FieldsInfo(std::uint32_t crc, const Sys::TypeInfo& type, std::span<const Sys::FieldInfo* const> fields,
                       const SerializerFuncs& funcs, const EnqueueTypeFunc& enqueue)
    : _crc(crc), _type(&type)
{
    _fields.reserve(fields.size());
    for (const Sys::FieldInfo* field : fields) {
        const FieldFuncs kind = FieldKindOf(field->FieldType(), enqueue);
        if (!kind.write) {
            _errors.push_back(TypeError{&type, field, std::string(ErrorTypeNotSupported)});
            continue;
        }
        FieldMetaInfo entry;
        entry.Field = field;
        if (funcs.OffsetFunc) {
            entry.Offset = funcs.OffsetFunc(*field);
        } else {
            const auto own = field->DeclaringType().Fields();
            entry.Offset = static_cast<std::int32_t>(field - own.data());
        }
        entry.UseFullPrecision = field->IsFullPrecision() || !funcs.HalfFloatPrecision;
        if (IsDictionary(*field))
            entry.ScratchHome = static_cast<std::uint8_t>(Deserializer::ScratchHomeOf(field->FieldType()));
        entry.Channel = field->HasChannel() ? field->Channel() : 0;
        entry.Write = kind.write;
        entry.WriteTo = kind.writeTo;
        entry.Read = kind.read == &ReadWorldObjectField && IsSharedWorldObjectStorage(*field)
                         ? &ReadSharedWorldObjectField
                         : kind.read;
        entry.Move = kind.move;
        entry.TrivialSize = kind.trivialSize;
        _fields.push_back(entry);
    }
    if (const auto low = static_cast<std::uint8_t>(_fields.size() & 0xFF); low != 0)
        _presence = low;
}

FieldsInfo::~FieldsInfo()
{
    delete _writePlan.load(std::memory_order_acquire);
    delete _readPlan.load(std::memory_order_acquire);
}

bool FieldsInfo::IsDictionary(const Sys::FieldInfo& field) noexcept
{
    const Sys::ContainerInfo* c = field.FieldType().Container();
    return c && c->Kind() == Sys::ContainerKind::Dictionary;
}

void FieldsInfo::PlaceDictionaries(const std::function<std::uint8_t(const Sys::TypeInfo& dictionaryType)>& place)
{
    for (FieldMetaInfo& field : _fields) {
        if (IsDictionary(*field.Field))
            field.ScratchHome = place(field.Field->FieldType());
    }
}

void FieldsInfo::MarkCopiedRuns(std::vector<ReadStep>& steps) noexcept
{
    constexpr std::size_t longest = std::numeric_limits<decltype(ReadStep::RunSteps)>::max();
    for (std::size_t first = 0; first < steps.size();) {
        std::size_t end = first;
        std::uint32_t bytes = 0;
        while (end < steps.size() && end - first < longest && steps[end].CopiedSize() != 0 &&
               steps[end].StorageOffset == steps[first].StorageOffset + bytes)
            bytes += steps[end++].CopiedSize();
        if (end - first >= 2) {
            steps[first].RunSteps = static_cast<std::uint8_t>(end - first);
            steps[first].RunBytes = static_cast<std::uint16_t>(bytes);
        }
        first = end == first ? first + 1 : end;
    }
}

const FieldsInfo::ReadPlan& FieldsInfo::MakeReadPlan(void* instance) const
{
    using ReadOp = ReadStep::ReadOp;
    auto made = std::make_unique<ReadPlan>();
    made->Steps.reserve(_fields.size() + 1);
    const auto base = reinterpret_cast<std::uintptr_t>(instance);
    made->Planned = true;
    for (const FieldMetaInfo& field : _fields) {
        // A static field lies at one place whatever the instance, and a level the cast does not
        // find has no place: such tables keep the walk that asks for every field.
        void* owner = &field.Field->DeclaringType() == _type ? instance : OwnerOf(instance, field);
        if (field.Field->IsStatic() || !owner) {
            made->Planned = false;
            made->Steps.clear();
            break;
        }
        ReadStep step;
        step.Meta = &field;
        step.Field = field.Field;
        step.Name = field.Field->Name();
        step.Ops = &field.Field->Ops();
        step.UseFullPrecision = field.UseFullPrecision;
        step.OwnerOffset = reinterpret_cast<std::uintptr_t>(owner) - base;
        // As the reader's walk tells containers: numbers (they have a move of their own) never
        // are, and only containers held by value are read in place.
        const Sys::TypeInfo* type = field.Move || field.Field->Storage() != Sys::FieldStorage::Value
                                        ? nullptr
                                        : &field.Field->FieldType();
        const Sys::ContainerInfo* c = type ? type->Container() : nullptr;
        const Sys::ContainerKind kind = c ? c->Kind() : Sys::ContainerKind::None;
        if (kind == Sys::ContainerKind::List || kind == Sys::ContainerKind::Dictionary ||
            kind == Sys::ContainerKind::Array) {
            step.Op = kind == Sys::ContainerKind::List         ? ReadOp::List
                      : kind == Sys::ContainerKind::Dictionary ? ReadOp::Dictionary
                                                               : ReadOp::Array;
            step.Type = type;
            step.Container = c;
            if (kind == Sys::ContainerKind::Dictionary)
                step.ScratchHome = field.ScratchHome;
        } else if (field.Read == &ReadScalar<std::int32_t>) {
            step.Op = ReadOp::Int32;
        } else if (field.Read == &ReadScalar<std::uint32_t>) {
            step.Op = ReadOp::UInt32;
        } else if (field.Read == &ReadScalar<std::uint8_t>) {
            step.Op = ReadOp::Byte;
        } else if (field.Read == &ReadScalar<bool>) {
            step.Op = ReadOp::Bool;
        } else if (field.Read == &ReadFloats<float>) {
            step.Op = ReadOp::Float;
        } else if (field.Read == &ReadSharedWorldObjectField ||
                   (field.Read == &ReadWorldObjectField && IsReference(*field.Field))) {
            const bool shared = field.Read == &ReadSharedWorldObjectField;
            step.Op = shared ? ReadOp::SharedWorldObject : ReadOp::At;
            step.Type = &field.Field->FieldType();
            step.At = shared ? &ReadSharedWorldObjectAt : &ReadWorldObjectAt;
            step.TakesAnyObject = shared && step.Type == &Detail::WorldObjectType();
            step.ReadsObject = !shared;
        } else if (field.Read == &ReadSerializableField && field.Field->Storage() == Sys::FieldStorage::Value &&
                   field.Field->FieldType().IsValueType()) {
            step.Op = ReadOp::At;
            step.Type = &field.Field->FieldType();
            step.At = &ReadRecordAt;
        } else if (field.Read == &ReadSerializableField && field.Field->Storage() == Sys::FieldStorage::Shared &&
                   field.Field->FieldType().IsClass() && field.Field->FieldType().CanCreate()) {
            step.Op = ReadOp::At;
            step.Type = &field.Field->FieldType();
            step.At = &ReadSharedRecordAt;
        } else if (field.Read == &ReadScalar<std::string>) {
            step.Op = ReadOp::At;
            step.At = &ReadTextAt;
        } else if (field.Read == &ReadResourceField && IsReference(*field.Field)) {
            step.Op = ReadOp::At;
            step.Type = &field.Field->FieldType();
            step.At = &ReadResourceAt;
        }
        if (step.Op != ReadOp::Entry || field.TrivialSize != 0)
            step.StorageOffset = reinterpret_cast<std::uintptr_t>(field.Field->Address(owner)) - base;
        made->Steps.push_back(step);
    }
    MarkCopiedRuns(made->Steps);
    if (made->Planned) {
        ReadStep end;
        end.Op = ReadOp::End;
        end.Field = made->Steps.empty() ? nullptr : made->Steps.back().Field;
        made->Steps.push_back(end);
    }
    made->Whole = made->Planned && IsMadeOfItsFields(instance);
    // Two threads may make the plan at once: both are alike, the first one stored stays.
    const ReadPlan* expected = nullptr;
    if (_readPlan.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *made.release();
    return *expected;
}

bool FieldsInfo::IsMadeOfItsFields(const void* instance) const
{
    const Sys::Detail::ValueOps* ops = Sys::Detail::MetadataAccess::Values(*_type);
    if (!ops || !_type->CanCreate())
        return false;
    const auto* base = static_cast<const std::uint8_t*>(instance);
    const auto alignUp = [](std::size_t at, std::size_t align) { return (at + align - 1) / align * align; };
    std::size_t at = 0;
    for (const FieldMetaInfo& field : _fields) {
        // A value takes its type's room; a reference, strong or weak, that of a shared pointer.
        std::size_t size = 0, align = 0;
        switch (field.Field->Storage()) {
        case Sys::FieldStorage::Value:
            if (const Sys::Detail::ValueOps* fieldOps = Sys::Detail::MetadataAccess::Values(field.Field->FieldType())) {
                size = fieldOps->size;
                align = fieldOps->align;
            }
            break;
        case Sys::FieldStorage::Shared:
        case Sys::FieldStorage::Weak:
            static_assert(sizeof(std::shared_ptr<Sys::Object>) == sizeof(std::weak_ptr<Sys::Object>) &&
                          alignof(std::shared_ptr<Sys::Object>) == alignof(std::weak_ptr<Sys::Object>));
            size = sizeof(std::shared_ptr<Sys::Object>);
            align = alignof(std::shared_ptr<Sys::Object>);
            break;
        default: break;
        }
        if (size == 0 || field.Field->IsStatic())
            return false;
        const void* owner = &field.Field->DeclaringType() == _type ? instance : OwnerOf(instance, field);
        if (!owner)
            return false;
        const auto offset =
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(field.Field->Address(owner)) - base);
        if (offset != alignUp(at, align))
            return false;
        at = offset + size;
    }
    return alignUp(at, ops->align) == ops->size;
}

const FieldsInfo::WritePlan& FieldsInfo::MakeWritePlan(const void* instance, const Serializer& writer) const
{
    auto made = std::make_unique<WritePlan>();
    made->Steps.reserve(_fields.size() + 1);
    const auto base = reinterpret_cast<std::uintptr_t>(instance);
    for (const FieldMetaInfo& field : _fields) {
        const void* owner = &field.Field->DeclaringType() == _type ? instance : OwnerOf(instance, field);
        SYS_ASSERT(owner, "a field table's instance is an instance of its type");
        WriteStep step;
        step.Kind = StepKindOf(field);
        // A container step takes the writer's slot of its type without testing the slot's kind:
        // a field whose type is no container of the step's kind is left to its entry's write,
        // which fails as it does.
        if (step.Kind == StepKind::List || step.Kind == StepKind::Dictionary || step.Kind == StepKind::Array) {
            const Sys::ContainerInfo* c = field.Field->FieldType().Container();
            const Sys::ContainerKind kind = step.Kind == StepKind::List         ? Sys::ContainerKind::List
                                            : step.Kind == StepKind::Dictionary ? Sys::ContainerKind::Dictionary
                                                                                : Sys::ContainerKind::Array;
            if (!c || c->Kind() != kind)
                step.Kind = StepKind::Generic;
        }
        step.UseFullPrecision = field.UseFullPrecision;
        step.Field = field.Field;
        step.Meta = &field;
        step.Offset = (step.Kind == StepKind::Generic ? reinterpret_cast<std::uintptr_t>(owner)
                                                       : reinterpret_cast<std::uintptr_t>(field.Field->Address(owner))) -
                      base;
        step.Type = &field.Field->FieldType();
        step.Ops = &field.Field->Ops();
        step.PeekBorrowed = step.Ops->peekBorrowed;
        if (step.Kind == StepKind::List || step.Kind == StepKind::Dictionary || step.Kind == StepKind::Array)
            step.ContainerSet = Serializer::ContainerSetOf(*step.Type);
        if (step.Kind == StepKind::Record || step.Kind == StepKind::HeldRecord ||
            step.Kind == StepKind::SharedHeldRecord)
            step.TypeSlot = Serializer::TypeSlotOf(*step.Type);
        if (step.Kind == StepKind::List && IsWords32Vector(*step.Type)) {
            step.Kind = StepKind::Words32List;
        } else if (step.Kind == StepKind::List || step.Kind == StepKind::Dictionary || step.Kind == StepKind::Array) {
            const Sys::CountLayout& count = step.Type->Container()->CountIn();
            step.CountShift = count.shift;
            step.CountWord = count.word;
            if (step.Kind == StepKind::List && count.form == Sys::CountLayout::Form::Span)
                step.Kind = StepKind::SpanList;
            else if (step.Kind == StepKind::Dictionary && count.form == Sys::CountLayout::Form::Stored)
                step.Kind = StepKind::StoredCountDictionary;
            else if (step.Kind == StepKind::Array && count.form == Sys::CountLayout::Form::Stored)
                step.Kind = StepKind::StoredCountArray;
            // The steps that write an empty one's header themselves.
            if (step.Kind == StepKind::SpanList || step.Kind == StepKind::StoredCountDictionary ||
                step.Kind == StepKind::StoredCountArray)
                step.Empty = writer.PlannedEmptyHeader(*step.Type, step.Type->Container()->Kind());
        }
        // A strong reference whose target lies a fixed distance from the pointer it stores: the
        // distance is measured here, where the instance's reference has a target.
        if ((step.Kind == StepKind::WorldObjectReference || step.Kind == StepKind::ResourceReference) &&
            step.Ops->borrowedIsStoredPointer) {
            const auto storage = reinterpret_cast<const std::uint8_t*>(base + step.Offset);
            if (const Sys::Object* target = step.PeekBorrowed(storage)) {
                step.StoredDistance =
                    reinterpret_cast<const std::uint8_t*>(target) - *reinterpret_cast<const std::uint8_t* const*>(storage);
                step.Kind = step.Kind == StepKind::WorldObjectReference ? StepKind::StoredPointerObject
                                                                        : StepKind::StoredPointerResource;
            }
        } else if (step.Kind == StepKind::SharedHeldRecord && step.Ops->borrowedIsStoredPointer) {
            const auto storage = reinterpret_cast<const std::uint8_t*>(base + step.Offset);
            if (const Sys::Object* target = step.PeekBorrowed(storage)) {
                step.StoredDistance =
                    reinterpret_cast<const std::uint8_t*>(target) - *reinterpret_cast<const std::uint8_t* const*>(storage);
                step.Kind = StepKind::StoredHeldRecord;
            }
        }
        made->Steps.push_back(step);
    }
    // A run's bytes go in as one or two words: two neighbouring fields already cost less so than
    // through their own writes.
    constexpr std::size_t JoinedFields = 2;
    const std::vector<WriteStep>& steps = made->Steps;
    made->Joined.reserve(steps.size() + 1);
    for (std::size_t first = 0; first < steps.size();) {
        std::size_t end = first + 1;
        std::uint32_t size = StoredSizeOf(steps[first].Kind);
        while (size != 0 && end < steps.size() && StoredSizeOf(steps[end].Kind) != 0 &&
               steps[first].Offset + size == steps[end].Offset)
            size += StoredSizeOf(steps[end++].Kind);
        if (end - first < JoinedFields) {
            made->Joined.insert(made->Joined.end(), steps.begin() + static_cast<std::ptrdiff_t>(first),
                                steps.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            // The joined step names the last of its fields, as the walk field by field leaves it.
            WriteStep joined = steps[end - 1];
            joined.Kind = size >= 4 && size <= 8   ? StepKind::StoredWords4
                          : size > 8 && size <= 16 ? StepKind::StoredWords8
                                                   : StepKind::Stored;
            joined.Offset = steps[first].Offset;
            joined.Size = size;
            made->Joined.push_back(joined);
        }
        first = end;
    }
    // The walk with field ends joins the same runs, each run of up to MaxEndsRun fields, which note
    // their ends from the run's own offsets: a snapshot takes every field of every object changed.
    made->EndsWalk.reserve(steps.size() + 1);
    for (std::size_t first = 0; first < steps.size();) {
        std::size_t end = first + 1;
        std::uint32_t size = StoredSizeOf(steps[first].Kind);
        WriteStep joined = steps[first];
        joined.Kind = StepKind::StoredEnds;
        while (size != 0 && end < steps.size() && end - first < WriteStep::MaxEndsRun &&
               StoredSizeOf(steps[end].Kind) != 0 && steps[first].Offset + size == steps[end].Offset) {
            joined.RunEnds[end - first - 1] = static_cast<std::uint8_t>(size);
            size += StoredSizeOf(steps[end++].Kind);
        }
        if (end - first < JoinedFields) {
            made->EndsWalk.push_back(steps[first]);
        } else {
            joined.Kind = size >= 4 && size <= 8   ? StepKind::StoredEndsWords4
                          : size > 8 && size <= 16 ? StepKind::StoredEndsWords8
                                                   : StepKind::StoredEnds;
            joined.Size = size;
            joined.RunSteps = static_cast<std::uint32_t>(end - first);
            joined.EndsWide = first + (WriteStep::MaxEndsRun - 1) <= steps.size();
            made->EndsWalk.push_back(joined);
        }
        first = end;
    }
    // A plan of fixed steps only (its every step one PutFixedSteps stores) is fixed.
    std::uint32_t fixedSize = 0;
    bool fixed = !made->Joined.empty();
    for (WriteStep& step : made->Joined) {
        switch (step.Kind) {
        case StepKind::ResourceReference:
        case StepKind::StoredPointerResource: step.Size = 16; break;
        case StepKind::WorldObjectReference:
        case StepKind::SharedWorldObject:
        case StepKind::StoredPointerObject:
            step.Size = sizeof(std::uint32_t);
            made->FixedNamesObjects = true;
            break;
        case StepKind::Stored:
        case StepKind::StoredWords4:
        case StepKind::StoredWords8: break;
        default:
            step.Size = StoredSizeOf(step.Kind);
            fixed = fixed && step.Size != 0;
            break;
        }
        fixedSize += step.Size;
    }
    made->FixedSize = fixed ? fixedSize : 0;
    // The steps PutFixedSteps stores as a plain copy of their Size bytes.
    const auto copies = [](const WriteStep& step) {
        return step.Kind == StepKind::Stored || step.Kind == StepKind::StoredWords4 ||
               step.Kind == StepKind::StoredWords8 || StoredSizeOf(step.Kind) != 0;
    };
    if (made->FixedSize != 0 && made->Joined.size() == 2 && made->Joined[0].Kind == StepKind::StoredPointerResource &&
        copies(made->Joined[1]) && made->Joined[1].Size >= 4 && made->Joined[1].Size <= 16) {
        made->AssetThenCopy = true;
        made->AssetOffset = made->Joined[0].Offset;
        made->AssetDistance = made->Joined[0].StoredDistance;
        made->CopyOffset = made->Joined[1].Offset;
        made->CopySize = made->Joined[1].Size;
    }
    // A held record and then fixed steps that name no object.
    if (made->FixedSize == 0 && made->Joined.size() >= 2 && made->Joined[0].Kind == StepKind::StoredHeldRecord) {
        std::uint32_t rest = 0;
        bool restFixed = true;
        for (std::size_t k = 1; k < made->Joined.size(); ++k) {
            const WriteStep& step = made->Joined[k];
            switch (step.Kind) {
            case StepKind::ResourceReference:
            case StepKind::StoredPointerResource:
            case StepKind::Stored:
            case StepKind::StoredWords4:
            case StepKind::StoredWords8: break;
            default: restFixed = restFixed && StoredSizeOf(step.Kind) != 0; break;
            }
            rest += step.Size;
        }
        made->HeldThenFixedSize = restFixed ? rest : 0;
    }
    // The walk's runs: a run's head costs about what the checks and moves of three steps do.
    constexpr std::size_t RunSteps = 4;
    made->Walk.reserve(made->Joined.size() + made->Joined.size() / RunSteps + 1);
    // Whether the walk ends with a run, whose steps its head stores without their own dispatch.
    bool endsWithRun = false;
    for (std::size_t first = 0; first < made->Joined.size();) {
        std::size_t end = first;
        WriteStep head;
        head.Kind = StepKind::FixedRun;
        while (end < made->Joined.size() && IsFixedStep(made->Joined[end])) {
            const WriteStep& step = made->Joined[end++];
            head.Size += step.Size;
            head.RunNamesObjects = head.RunNamesObjects || step.Kind == StepKind::WorldObjectReference ||
                                   step.Kind == StepKind::SharedWorldObject ||
                                   step.Kind == StepKind::StoredPointerObject;
        }
        endsWithRun = end - first >= RunSteps;
        if (endsWithRun) {
            head.RunSteps = static_cast<std::uint32_t>(end - first);
            made->Walk.push_back(head);
        }
        if (end == first)
            ++end;
        made->Walk.insert(made->Walk.end(), made->Joined.begin() + static_cast<std::ptrdiff_t>(first),
                          made->Joined.begin() + static_cast<std::ptrdiff_t>(end));
        if (endsWithRun)
            made->Walk.back().Kind = Detail::RunLastOf(made->Walk.back().Kind);
        first = end;
    }
    // The walk ends with its last step rather than with a dispatch of its End as well; an unmarked
    // copy of the step, after the End, writes what the marked one leaves to it (Detail::LastOf).
    const bool marked = !made->Walk.empty() && !endsWithRun && Detail::EndsWalkMarked(made->Walk.back().Kind);
    const WriteStep last = marked ? made->Walk.back() : WriteStep{};
    if (marked)
        made->Walk.back().Kind = Detail::LastOf(last.Kind);
    WriteStep end;
    end.Kind = StepKind::End;
    made->Steps.push_back(end);
    made->EndsWalk.push_back(end);
    made->Joined.push_back(end);
    made->Walk.push_back(end);
    if (marked) {
        made->Walk.push_back(last);
        made->Walk.push_back(end);
    }
    // Every header the plan holds was planned by `writer`, for the slots it shares. A run's own
    // steps are stored by its head, and keep their kinds.
    if (const void* planned = writer.SharedContainers()) {
        made->OwnWalk = made->Walk;
        bool own = false;
        for (auto step = made->OwnWalk.begin(); step != made->OwnWalk.end(); ++step) {
            const StepKind kind = step->Kind;
            if (step->Empty.For != planned && kind != StepKind::FixedRun && kind != StepKind::WorldObjectReference &&
                kind != StepKind::SharedWorldObject && kind != StepKind::StoredPointerObject)
                continue;
            step->Kind = Detail::OwnKindOf(kind);
            own = true;
            if (kind == StepKind::FixedRun)
                step += step->RunSteps;
        }
        if (own)
            made->OwnWalkFor = planned;
        else
            made->OwnWalk.clear();
    }
    if (const Sys::Object* object = _type->ToObject(const_cast<void*>(instance))) {
        made->FromObject = true;
        made->ObjectOffset = base - reinterpret_cast<std::uintptr_t>(object);
        if (made->AssetThenCopy && made->CopySize == 8 && made->FixedSize == 16 + 8 && _presence != 0 && _type->CppType()) {
            made->AssetPair = true;
            made->Presence = _presence;
            made->AssetAt = made->ObjectOffset + made->AssetOffset;
            made->CopyAt = made->ObjectOffset + made->CopyOffset;
            made->Cpp = _type->CppType();
        }
        if (made->HeldThenFixedSize != 0 && _type->CppType() && made->Joined[0].Type->CppType()) {
            const StepKind restKind = made->Joined[1].Kind;
            made->HeldThenOneRun = made->Joined[2].Kind == StepKind::End &&
                                   (restKind == StepKind::StoredWords4 || restKind == StepKind::StoredWords8);
            made->HeldThenShortRun = made->HeldThenOneRun && restKind == StepKind::StoredWords4;
            made->HeldFrom = made->ObjectOffset + made->Joined[0].Offset;
            made->RestFrom = made->ObjectOffset + made->Joined[1].Offset;
            made->HeldCpp = made->Joined[0].Type->CppType();
            made->Cpp = _type->CppType();
        } else {
            made->HeldThenFixedSize = 0;
        }
    } else {
        made->HeldThenFixedSize = 0;
    }
    // The last joined step of a plan whose joined steps PutFixedSteps stores (a fixed plan's, a held
    // record's then fixed ones') is marked, last of all: what the plan's making read above takes
    // the steps as they were.
    if (made->FixedSize != 0 || made->HeldThenFixedSize != 0) {
        WriteStep& last = made->Joined[made->Joined.size() - 2];
        last.Kind = Detail::RunLastOf(last.Kind);
    }
    // Two threads may make the plan at once, from two instances: both write the same bytes (one may
    // read a reference through its call where the other reads it in place), the first one stored
    // stays.
    const WritePlan* expected = nullptr;
    if (_writePlan.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *made.release();
    return *expected;
}

void FieldsInfo::WriteFields(const void* instance, Serializer& writer, std::int32_t* fieldEnds) const
{
    SYS_ASSERT(instance, "a field table writes an instance");
    const auto base = reinterpret_cast<std::uintptr_t>(instance);
    const WritePlan& plan = WritePlanOf(instance, writer);
    // A walk of its own for each form keeps the test of `fieldEnds` out of the loop over the fields.
    if (fieldEnds) {
        Detail::WriteWithEnds(plan, base, writer, fieldEnds);
        return;
    }
    Detail::WriteJoined(plan, base, writer);
}

void FieldsInfo::WritePlanned(const WritePlan& plan, const void* instance, Serializer& writer) const
{
    Detail::WriteJoined(plan, reinterpret_cast<std::uintptr_t>(instance), writer);
}

void FieldsInfo::WriteFields(const Sys::Object& object, Serializer& writer, std::int32_t* fieldEnds) const
{
    const WritePlan* plan = _writePlan.load(std::memory_order_acquire);
    if (plan && plan->FromObject && !fieldEnds) {
        // The walk is here, without a second look at the plan.
        Detail::WriteJoined(*plan, reinterpret_cast<std::uintptr_t>(&object) + plan->ObjectOffset, writer);
        return;
    }
    const void* instance =
        plan && plan->FromObject
            ? reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(&object) + plan->ObjectOffset)
            : _type->FromObject(const_cast<Sys::Object*>(&object));
    WriteFields(instance, writer, fieldEnds);
}

std::int32_t FieldsInfo::WriteHeldInstances(const Sys::ContainerInfo& c, const void* container, std::int32_t first,
                                            std::int32_t count, Serializer& writer) const
{
    // Read here rather than handed over by the caller: a call of fewer arguments, all in registers,
    // for the containers of a record, which mostly hold a few elements each.
    const Sys::StorageOps& ops = c.Element();
    const auto* elements = static_cast<const std::uint8_t*>(c.Elements(container));
    const std::size_t stride = c.ElementStride();
    const std::uint8_t presence = writer.SupportDefaultReferenceValuesInContainers() ? _presence : std::uint8_t{0};
    // A locked weak reference is held until the next one replaces it.
    std::shared_ptr<Sys::Object> keep;
    const WritePlan* plan = _writePlan.load(std::memory_order_acquire);
    const std::uint8_t* at = elements + static_cast<std::size_t>(first) * stride;
    // Records of a fixed plan, with room for all that are left: each stored without a check per
    // field, and the position moved once, past those written.
    if (plan && plan->FromObject && plan->FixedSize != 0 && !(plan->FixedNamesObjects && writer.FiltersReferences())) {
        const std::size_t each = plan->FixedSize + (presence != 0 ? std::size_t{1} : std::size_t{0});
        if (std::uint8_t* out = writer.RoomFor(static_cast<std::size_t>(count - first) * each)) {
            // What the loop reads of the plan and the type, in locals: the stores of the bytes
            // could change any memory as far as the compiler knows, which would have it read them
            // again for every record.
            const WriteStep* const steps = plan->Joined.data();
            const std::uintptr_t offset = plan->ObjectOffset;
            const Sys::TypeInfo& type = *_type;
            const std::type_info* const cpp = type.CppType();
            std::int32_t i = first;
            for (; i < count; ++i, at += stride) {
                Sys::Object* object = ops.peek(at, keep);
                if (!object || !Detail::IsExactInstance(*object, type, cpp))
                    break;
                if (presence != 0)
                    *out++ = presence;
                const std::uintptr_t instance = reinterpret_cast<std::uintptr_t>(object) + offset;
                out = Detail::PutFixedSteps(steps, instance, out);
            }
            writer.EndAt(out);
            return i;
        }
    }
    for (std::int32_t i = first; i < count; ++i, at += stride) {
        Sys::Object* object = ops.peek(at, keep);
        if (!object || !Detail::IsExactInstance(*object, *_type))
            return i;
        const void* instance = plan && plan->FromObject
                                   ? reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(object) +
                                                                   plan->ObjectOffset)
                                   : _type->FromObject(object);
        SYS_ASSERT(instance, "a field table writes an instance");
        if (presence != 0)
            writer.Write(presence);
        if (!plan)
            plan = &WritePlanOf(instance, writer);
        Detail::WriteJoined(*plan, reinterpret_cast<std::uintptr_t>(instance), writer);
    }
    return count;
}

const void* FieldsInfo::OwnerOf(const void* instance, const FieldMetaInfo& field) const
{
    return Detail::CastExact(*_type, instance, field.Field->DeclaringType());
}

void* FieldsInfo::OwnerOf(void* instance, const FieldMetaInfo& field) const
{
    return Detail::CastExact(*_type, instance, field.Field->DeclaringType());
}

std::string FieldsInfo::GetErrorsText(const std::vector<TypeError>* errors)
{
    std::string text;
    if (!errors)
        return text;
    for (const TypeError& e : *errors) {
        const std::string& typeName = e.Type ? e.Type->FullName() : std::string();
        if (e.Field)
            Sys::AppendFormat(text, "{0}: {1} {2} {3}", typeName, e.Field->FieldType().FullName(), e.Field->Name(), e.Reason);
        else
            Sys::AppendFormat(text, "{0}: {1}", typeName, e.Reason);
        text += '\n';
    }
    return text;
}

void FieldsInfo::FetchErrors(std::span<const FieldsInfo* const> tables, std::vector<TypeError>& list)
{
    for (const FieldsInfo* table : tables) {
        if (const auto* errors = table->Errors())
            list.insert(list.end(), errors->begin(), errors->end());
    }
}

} // namespace Tidewell::Binary
