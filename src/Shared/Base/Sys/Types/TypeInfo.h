#pragma once
// The type metadata of the runtime layer: one immutable `TypeInfo` per registered type, whose
// address is the type's identity. It answers what the managed runtime's reflection answered for
// the game's code: names as the runtime prints them, shape, base chain and interfaces, markers,
// instance fields in declaration order with type-erased access, enumeration members, containers,
// methods, properties and constructors, and construction (ordinary, blank, by name).
//
// TypeInfos come from registration tables (TypeBuilder.h); TypeCatalog.h finds them by name and
// walks them. See docs/type-metadata.md for the design and the rules of the tables.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/FunctionRef.h"
#include "Shared/Base/Sys/Types/TypeCodes.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Sys {

// The runtime's shape of a type. Arrays, lists, dictionaries, sets and strings are classes.
enum class TypeKind : std::uint8_t { Class, Struct, Enum, Interface };

enum class ContainerKind : std::uint8_t { None, List, Array, Dictionary, HashSet, Nullable };

// How C++ holds instances of the type: by value (scalars, strings, enumerations, structures,
// containers), behind std::shared_ptr (classes deriving from Sys::Object, interfaces), or not at
// all (abstract runtime bases such as System.ValueType, generic type definitions).
enum class TypeStorage : std::uint8_t { None, Value, Shared };

// How one member or container element holds its value: inline, as a strong or weak reference to
// an instance of its declared class, or as an untyped value (Sys::Box, declared System.Object).
enum class FieldStorage : std::uint8_t { Value, Shared, Weak, Boxed };

using TypeGetter = const TypeInfo& (*)();

// Reading and writing one C++ storage form (a field, a container element) as a Box.
struct StorageOps {
    FieldStorage storage;
    TypeGetter type; // the declared type
    Box (*get)(const void* storage);
    // A box of another type is an InvalidCastException; the null box stores the zero value.
    void (*set)(void* storage, const Box& value);
    bool (*isZero)(const void* storage);
    // The instance a reference holds, as the root object type, without a box of its own: a strong
    // reference is read in place, a weak one is locked into `keep`. Null for no instance and for
    // value and boxed storage.
    Object* (*peek)(const void* storage, std::shared_ptr<Object>& keep);
    // A strong reference's instance as the root object type, sharing the reference's owner,
    // without a box: null for no instance and for weak, value and boxed storage.
    std::shared_ptr<Object> (*share)(const void* storage);
    // For strong and weak storage, made to hold `object`, whose instance of the declared class the
    // caller found as `instance` (null with no object): what setting the object's box does, less
    // the box and its cast. The object's count is taken over. Null for value and boxed storage.
    void (*store)(void* storage, std::shared_ptr<Object>&& object, void* instance);
    // What peek finds, without an owner of a weak reference's target: for a caller that lets go
    // of nothing and runs no code that could while it uses the result (a write of ids), where the
    // lock and its release would cost more than the rest of the write.
    Object* (*peekBorrowed)(const void* storage);
    // True where the storage's first word is the declared class's pointer (null for no instance)
    // and what peekBorrowed makes of it lies a fixed distance from it, whatever the instance's
    // class: a strong reference to a class deriving from the root object. A walk of many such
    // elements can find the distance at the first instance and read the others without a call.
    bool borrowedIsStoredPointer;
};

// Where a container's count lies in its own storage, so that a walk over many containers (a
// write of every container field of every object) reads each count in line instead of through
// ContainerInfo::Count's call; Read comes to the same number. A container type states it only
// where its layout is known when the type is described; every other one is Call.
struct CountLayout {
    enum class Form : std::uint8_t {
        Call,
        // The first two words point at the first element and past the last: the count is their
        // distance divided by the stride, exactly, as the stride's odd part times 2^shift, whose
        // division is a shift and a multiplication by the odd part's inverse.
        Span,
        // A 32-bit count `offset` bytes into the container.
        Stored,
    };
    Form form = Form::Call;
    std::uint8_t shift = 0;
    // Span: the inverse of the stride's odd part (mod 2^32: a count is taken mod 2^32 as well).
    // Stored: the count's offset.
    std::uint32_t word = 1;

    static constexpr CountLayout SpanOf(std::size_t stride) noexcept
    {
        CountLayout layout;
        layout.form = Form::Span;
        while ((stride & 1) == 0) {
            stride >>= 1;
            ++layout.shift;
        }
        // Each step doubles the correct low bits of the inverse (an odd number is its own inverse
        // mod 8).
        const auto odd = static_cast<std::uint32_t>(stride);
        std::uint32_t inverse = odd;
        for (int i = 0; i < 4; ++i)
            inverse *= 2u - odd * inverse;
        layout.word = inverse;
        return layout;
    }
    // The count at `count`, a member of the container at `c`.
    static CountLayout StoredAt(const void* c, const void* count) noexcept
    {
        CountLayout layout;
        layout.form = Form::Stored;
        layout.word =
            static_cast<std::uint32_t>(static_cast<const unsigned char*>(count) - static_cast<const unsigned char*>(c));
        return layout;
    }

    static std::int32_t SpanCount(const void* c, std::uint8_t shift, std::uint32_t inverse) noexcept
    {
        std::uintptr_t ends[2];
        std::memcpy(ends, c, sizeof(ends));
        return static_cast<std::int32_t>(static_cast<std::uint32_t>((ends[1] - ends[0]) >> shift) * inverse);
    }
    static std::int32_t StoredCount(const void* c, std::uint32_t offset) noexcept
    {
        std::int32_t count;
        std::memcpy(&count, static_cast<const unsigned char*>(c) + offset, sizeof(count));
        return count;
    }
    // For Span and Stored only.
    std::int32_t Read(const void* c) const noexcept
    {
        return form == Form::Span ? SpanCount(c, shift, word) : StoredCount(c, word);
    }
};

namespace Detail {
struct MetadataAccess;

struct ValueOps {
    std::size_t size;
    std::size_t align;
    bool trivial;                       // copied with memcpy, destroyed by nothing
    void (*construct)(void*);           // the parameterless constructor (value-initialisation)
    void (*constructBlank)(void*);      // the blank constructor, or value-initialisation
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
    bool (*isZero)(const void*);
    // The type's member swap (a container's exchanges its buffers); null when it has none.
    void (*swap)(void* a, void* b);
};

struct ObjectOps {
    Object* (*toObject)(void* instance);    // null for interfaces
    void* (*fromObject)(Object* object);     // the instance of exactly this class
    // Instances made as Sys::MakeShared makes them: the object and its owner count in one block.
    std::shared_ptr<Object> (*newDefault)(); // null when there is no parameterless constructor
    std::shared_ptr<Object> (*newBlank)();   // null when there is no blank constructor
    bool (*isInstance)(const Object* object); // the C++ relation, for registry validation
};

struct BaseLink {
    TypeGetter type;
    void* (*upcast)(void* instance);
};

struct ContainerOps {
    std::int32_t (*count)(const void*);
    void (*clear)(void*);
    void (*forEach)(const void*, FunctionRef<void(const void*)>);
    void (*forEachEntry)(const void*, FunctionRef<void(const void*, const void*)>);
    // Dictionaries: each entry's key and value addresses, in enumeration order, into room for
    // twice the count.
    void (*entryAddresses)(const void*, const void**);
    void* (*at)(void*, std::size_t);
    void (*set)(void*, std::size_t, const void*);
    void* (*addDefault)(void*);
    bool (*add)(void*, const void*);
    bool (*addBox)(void*, const Box&);
    void (*insert)(void*, std::size_t, const void*);
    void (*resize)(void*, std::size_t);
    bool (*tryAdd)(void*, const void*, const void*);
    bool (*tryAddBoxes)(void*, const Box&, const Box&);
    // TryAdd of a key the caller knows to be absent; TryAdd itself for a dictionary without a
    // faster way.
    bool (*addAbsent)(void*, const void*, const void*);
    // An empty dictionary made a copy of another of its type that has entries and no vacated slot,
    // the first copy's key and value addresses written out, the next ones `copiedStride` further;
    // false, and nothing done, otherwise. Null for a dictionary without that way.
    bool (*copyCompact)(void*, const void*, void**);
    std::size_t copiedStride;
    // Dictionaries: true where one holds no vacated slot, its first entry's key and value addresses
    // written out (nulls when it has none), the next ones `copiedStride` further; false otherwise.
    // Null for a dictionary without that way.
    bool (*compactEntries)(const void*, const void**);
    void* (*find)(void*, const void*);
    bool (*contains)(const void*, const void*);
    bool (*remove)(void*, const void*);
    // Lists and arrays whose elements lie side by side: the first element's address and the
    // distance between neighbours. Null and 0 for every other layout.
    const void* (*elements)(const void*);
    std::size_t stride;
    CountLayout countLayout;
    // Where `elements` answers the container's first word, for a walk that reads it in line.
    bool elementsInFirstWord;
};
} // namespace Detail

// One instance or static field: its name, declared type, markers and storage.
class FieldInfo {
public:
    const std::string& Name() const noexcept { return _name; }
    // The declared type (for a reference, the referenced class).
    const TypeInfo& FieldType() const { return _ops->type(); }
    const TypeInfo& DeclaringType() const noexcept { return *_declaring; }
    FieldStorage Storage() const noexcept { return _ops->storage; }

    bool IsPublic() const noexcept { return Has(kPublic); }
    bool IsStatic() const noexcept { return Has(kStatic); }
    bool IsReadOnly() const noexcept { return Has(kReadOnly); }
    // The serialized-field marker (written even when not public).
    bool IsSerializeField() const noexcept { return Has(kSerializeField); }
    bool IsNonSerialized() const noexcept { return Has(kNonSerialized); }
    // `FullPrecisionAttribute`: floats always in 32 bits.
    bool IsFullPrecision() const noexcept { return Has(kFullPrecision); }
    // `ChannelAttribute`: the replication channel; fields without it are channel 0.
    bool HasChannel() const noexcept { return Has(kChannel); }
    std::uint32_t Channel() const noexcept { return _channel; }

    // The field's storage inside `declaringObject`, an instance of DeclaringType() (the argument
    // is ignored for static fields). Use TypeInfo::CastTo to reach it from a subclass instance.
    void* Address(void* declaringObject) const { return _address(*this, declaringObject); }
    const void* Address(const void* declaringObject) const
    {
        return _address(*this, const_cast<void*>(declaringObject));
    }
    Box GetValue(const void* declaringObject) const { return _ops->get(Address(declaringObject)); }
    void SetValue(void* declaringObject, const Box& value) const { _ops->set(Address(declaringObject), value); }
    // True when the field holds its type's zero value (0, false, empty, no reference).
    bool IsZero(const void* declaringObject) const { return _ops->isZero(Address(declaringObject)); }
    const StorageOps& Ops() const noexcept { return *_ops; }

    std::span<const std::shared_ptr<const Attribute>> Attributes() const noexcept { return _attributes; }
    // The first attribute that is an `attributeType` (or derives from it).
    const Attribute* FindAttribute(const TypeInfo& attributeType) const;
    template <class A>
    const A* GetAttribute() const
    {
        return static_cast<const A*>(FindAttribute(TypeOf<A>()));
    }

private:
    friend struct Detail::MetadataAccess;
    static constexpr std::uint32_t kPublic = 1, kStatic = 2, kReadOnly = 4, kSerializeField = 8,
                                   kNonSerialized = 16, kFullPrecision = 32, kChannel = 64;
    bool Has(std::uint32_t flag) const noexcept { return (_flags & flag) != 0; }

    std::string _name;
    const TypeInfo* _declaring = nullptr;
    const StorageOps* _ops = nullptr;
    void* (*_address)(const FieldInfo&, void*) = nullptr;
    alignas(8) unsigned char _member[16] = {}; // the member pointer or the static's address
    std::uint32_t _flags = 0;
    std::uint32_t _channel = 0;
    std::vector<std::shared_ptr<const Attribute>> _attributes;
};

// One parameter of a method or constructor. A `params` tail (a variable argument list) has
// IsParams() and, as Type(), its element type.
class ParameterInfo {
public:
    const TypeInfo& Type() const { return _type(); }
    bool IsParams() const noexcept { return _isParams; }

private:
    friend struct Detail::MetadataAccess;
    TypeGetter _type = nullptr;
    bool _isParams = false;
};

// A callable member. Arguments are boxes: a parameter of a value type takes a box of exactly that
// type (the null box passes the zero value), a class parameter takes an instance of the class or
// of a subclass, an untyped parameter (Sys::Box) takes anything. A `params` tail takes every
// remaining argument. Mismatches are ArgumentExceptions with the runtime's message.
class MethodInfo {
public:
    const std::string& Name() const noexcept { return _name; }
    const TypeInfo& DeclaringType() const noexcept { return *_declaring; }
    bool IsStatic() const noexcept { return _isStatic; }
    bool IsPublic() const noexcept { return _isPublic; }
    std::span<const ParameterInfo> Parameters() const noexcept { return _parameters; }
    bool HasParamsTail() const noexcept { return !_parameters.empty() && _parameters.back().IsParams(); }
    // Null for a method that returns nothing.
    const TypeInfo* ReturnType() const { return _return ? &_return() : nullptr; }

    // `target` is an instance of DeclaringType() (ignored by static methods). The result is the
    // null box for a method that returns nothing.
    Box Invoke(void* target, std::span<const Box> args) const;
    // The same on a boxed target of any subclass.
    Box Invoke(const Box& target, std::span<const Box> args) const;

private:
    friend struct Detail::MetadataAccess;
    std::string _name;
    const TypeInfo* _declaring = nullptr;
    bool _isStatic = false;
    bool _isPublic = true;
    std::vector<ParameterInfo> _parameters;
    TypeGetter _return = nullptr;
    Box (*_invoke)(const MethodInfo&, void*, std::span<const Box>) = nullptr;
    alignas(8) unsigned char _function[16] = {};
};

class PropertyInfo {
public:
    const std::string& Name() const noexcept { return _name; }
    const TypeInfo& PropertyType() const { return _type(); }
    const TypeInfo& DeclaringType() const noexcept { return *_declaring; }
    bool IsStatic() const noexcept { return _isStatic; }
    bool IsPublic() const noexcept { return _isPublic; }
    bool CanWrite() const noexcept { return _set != nullptr; }

    // `target` is an instance of DeclaringType() (ignored by static properties).
    Box GetValue(const void* target) const { return _get(*this, const_cast<void*>(target)); }
    Box GetValue(const Box& target) const;
    // A read-only property is an InvalidOperationException.
    void SetValue(void* target, const Box& value) const;

private:
    friend struct Detail::MetadataAccess;
    std::string _name;
    const TypeInfo* _declaring = nullptr;
    TypeGetter _type = nullptr;
    bool _isStatic = false;
    bool _isPublic = true;
    Box (*_get)(const PropertyInfo&, void*) = nullptr;
    void (*_set)(const PropertyInfo&, void*, const Box&) = nullptr;
    alignas(8) unsigned char _getter[16] = {};
    alignas(8) unsigned char _setter[16] = {};
};

class ConstructorInfo {
public:
    const TypeInfo& DeclaringType() const noexcept { return *_declaring; }
    std::span<const ParameterInfo> Parameters() const noexcept { return _parameters; }
    // A new instance: a value box for a value type, a shared reference (made as Sys::MakeShared
    // makes one) for a class. Arguments as for MethodInfo::Invoke.
    Box Invoke(std::span<const Box> args) const { return _invoke(*this, args); }

private:
    friend struct Detail::MetadataAccess;
    const TypeInfo* _declaring = nullptr;
    std::vector<ParameterInfo> _parameters;
    Box (*_invoke)(const ConstructorInfo&, std::span<const Box>) = nullptr;
};

struct EnumMember {
    std::string Name;
    // The value widened to 64 bits the way the runtime does (signed types sign-extended).
    std::uint64_t Value;
};

// The type-erased operations of a container type: `c` is the address of a container of exactly
// this type, elements and keys are addresses of values in their storage form (see Element()).
// An operation that the container kind lacks is a programmer error.
class ContainerInfo {
public:
    ContainerKind Kind() const noexcept { return _kind; }
    // The element type of a list, array, set or optional value.
    const TypeInfo& ElementType() const { return _element->type(); }
    const TypeInfo& KeyType() const { return _key->type(); }
    const TypeInfo& ValueType() const { return _value->type(); }
    // The storage forms (the value of a dictionary entry is Value()).
    const StorageOps& Element() const noexcept { return *_element; }
    const StorageOps& Key() const noexcept { return *_key; }
    const StorageOps& Value() const noexcept { return *_value; }

    std::int32_t Count(const void* c) const { return _ops.count(c); }
    // Where the count lies in the container's storage, for a caller that reads it in line.
    const CountLayout& CountIn() const noexcept { return _ops.countLayout; }
    void Clear(void* c) const { _ops.clear(c); }
    // Every element (list, array, set, optional value) in enumeration order, by address. For a
    // list of bools the address is that of a copy.
    void ForEach(const void* c, FunctionRef<void(const void* element)> visit) const;
    // Every dictionary entry in enumeration order.
    void ForEachEntry(const void* c, FunctionRef<void(const void* key, const void* value)> visit) const;
    // The same entries as addresses, key then value, into `out` (room for 2 * Count(c)): one call
    // for a whole dictionary rather than one per entry. Dictionaries only.
    void EntryAddresses(const void* c, const void** out) const { _ops.entryAddresses(c, out); }
    // Whether the elements (of a list or array, not a list of bools) lie side by side, so that a
    // walk needs no call per element: the first at Elements(c) (any address when there are none),
    // each next one ElementStride() bytes further.
    bool IsContiguous() const noexcept { return _ops.elements != nullptr; }
    const void* Elements(const void* c) const { return _ops.elements(c); }
    // Whether Elements(c) is always the pointer stored in c's first word, which a caller may then
    // read itself.
    bool ElementsInFirstWord() const noexcept { return _ops.elementsInFirstWord; }
    std::size_t ElementStride() const noexcept { return _ops.stride; }
    // The element at `index` (list, array, optional value at 0); null for a list of bools.
    void* At(void* c, std::size_t index) const;
    void Set(void* c, std::size_t index, const void* element) const;
    // Set of a list or array element whose index the caller keeps below the count (a read filling
    // the elements it has just made room for), without counting the container to check it: such
    // reads store most elements this way, one call each.
    void SetBelowCount(void* c, std::size_t index, const void* element) const { _ops.set(c, index, element); }
    // Appends a zero element (list) or makes an optional value present; its address, or null for
    // a list of bools.
    void* AddDefault(void* c) const;
    // Appends (list), inserts (set: false when present) or stores (optional value).
    bool Add(void* c, const void* element) const;
    bool AddValue(void* c, const Box& element) const;
    void Insert(void* c, std::size_t index, const void* element) const;
    // The new length of an array or list; new elements are zero.
    void Resize(void* c, std::size_t length) const;
    // Dictionaries: false, and nothing changes, when the key is present.
    bool TryAdd(void* c, const void* key, const void* value) const;
    bool TryAddValues(void* c, const Box& key, const Box& value) const;
    // TryAdd of a key known to be absent from `c` (true then), without the search for it: a read
    // taking the keys of another dictionary of the same type, each at most once, adds this way.
    bool AddAbsent(void* c, const void* key, const void* value) const { return _ops.addAbsent(c, key, value); }
    // Makes an empty dictionary `c` hold copies of the entries of `from` (of the same type), as
    // adding them one by one in `from`'s order would: a read that finds the keys it reads to be
    // `from`'s own, in order, fills in the values there. The first copy's key and value addresses
    // go into first[0] and first[1], each next entry's CopiedStride() bytes further. False, and
    // nothing changes, where `c` is not empty, `from` is empty or has vacated slots, or the
    // dictionary has no such way.
    bool CopyCompact(void* c, const void* from, void* first[2]) const
    {
        return _ops.copyCompact != nullptr && _ops.copyCompact(c, from, first);
    }
    std::size_t CopiedStride() const noexcept { return _ops.copiedStride; }
    // Whether dictionary `c` holds no vacated slot: its entries lie slot for slot as adding them
    // one by one in its order to an empty one lays them out, and an entry added later goes where
    // it would go there. The first entry's key and value addresses go into first[0] and first[1]
    // (nulls when it has none), each next entry's CopiedStride() bytes further. False where it has
    // vacated slots or the dictionary has no such way.
    bool CompactEntries(const void* c, const void* first[2]) const
    {
        return _ops.compactEntries != nullptr && _ops.compactEntries(c, first);
    }
    // The value stored under `key`, or null.
    void* Find(void* c, const void* key) const;
    bool Contains(const void* c, const void* key) const;
    bool Remove(void* c, const void* key) const;

private:
    friend struct Detail::MetadataAccess;
    ContainerKind _kind = ContainerKind::None;
    const StorageOps* _element = nullptr;
    const StorageOps* _key = nullptr;
    const StorageOps* _value = nullptr;
    Detail::ContainerOps _ops{};
};

class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // ---- Names (all written in the registration table or composed from it, never from C++) ----

    // The full name as the runtime prints the type: namespace-qualified, "+" between a nested type
    // and its declaring type, the "`N" arity suffix, generic arguments in brackets
    // ("Ns.Outer+Pair`2[System.Int32,System.String]"), "[]" for arrays.
    const std::string& FullName() const noexcept { return _fullName; }
    // The simple name ("Pair`2", "Int32[]").
    const std::string& Name() const noexcept { return _name; }
    const std::string& Namespace() const noexcept { return _namespace; }
    // The canonical name whose CRC-32 is the binary type id: the full name, except for generic
    // types: namespace, "/", "[" declaring types outward joined by "/" "]" when nested, the
    // simple name, then "[" + the arguments' canonical names concatenated + "]".
    const std::string& CanonicalName() const noexcept { return _canonicalName; }
    // The module (library) the type belongs to, for walks of a module's types.
    const std::string& Module() const noexcept { return _module; }
    const TypeInfo* DeclaringType() const { return _declaring ? &_declaring() : nullptr; }

    // ---- Shape ----

    TypeKind Kind() const noexcept { return _kind; }
    bool IsClass() const noexcept { return _kind == TypeKind::Class; }
    bool IsValueType() const noexcept { return _kind == TypeKind::Struct || _kind == TypeKind::Enum; }
    bool IsEnum() const noexcept { return _kind == TypeKind::Enum; }
    bool IsInterface() const noexcept { return _kind == TypeKind::Interface; }
    bool IsAbstract() const noexcept { return Has(kAbstract); }
    // Boolean, Char, the integers, Single and Double.
    bool IsPrimitive() const noexcept { return Has(kPrimitive); }
    // Numbers, strings, containers, the root object type and their kin.
    bool IsBaseLibrary() const noexcept { return Has(kBaseLibrary); }
    TypeCode Code() const noexcept { return _code; }
    bool IsArray() const noexcept { return _container && _container->Kind() == ContainerKind::Array; }
    bool IsGenericType() const noexcept { return _genericDefinition != nullptr || IsGenericTypeDefinition(); }
    bool IsGenericTypeDefinition() const noexcept { return Has(kGenericDefinition); }
    const TypeInfo* GenericTypeDefinition() const noexcept
    {
        return IsGenericTypeDefinition() ? this : _genericDefinition;
    }
    std::span<const TypeInfo* const> GenericArguments() const noexcept { return _genericArguments; }
    // The element type of an array (none for other types).
    const TypeInfo* ElementType() const { return IsArray() ? &_container->ElementType() : nullptr; }
    // The container operations of a list, array, dictionary, set or optional value.
    const ContainerInfo* Container() const noexcept { return _container.get(); }

    // ---- Relations ----

    // None above the root object type, and for interfaces.
    const TypeInfo* BaseType() const { return _base ? &_base() : nullptr; }
    // Every interface the type implements (its own first, then its bases').
    std::vector<const TypeInfo*> Interfaces() const;
    // The interfaces the type names itself, without those they or its bases implement: for a walk
    // that visits each type once and so reaches the rest on its own, where Interfaces() makes a
    // list at every level.
    std::span<const TypeGetter> OwnInterfaces() const noexcept { return _interfaces; }
    // A proper subclass (the base chain only, as the runtime's test).
    bool IsSubclassOf(const TypeInfo& other) const;
    // The same type, a subclass, an implementation of an interface; everything is an object.
    bool IsAssignableTo(const TypeInfo& other) const;
    // `instance` (an instance of exactly this type, or the subobject of this type) as a `target`;
    // null when it is not one.
    void* CastTo(void* instance, const TypeInfo& target) const;

    // ---- Markers ----

    // The serializable marker.
    bool IsSerializable() const noexcept { return Has(kSerializable); }
    // `RawAttribute`: public fields are serialized without per-field markers.
    bool IsRaw() const noexcept { return Has(kRaw); }
    // An enumeration of bit flags (the runtime's flags marker; changes its text form).
    bool IsFlagsEnum() const noexcept { return Has(kFlags); }
    // `RegisterImplicitTypesAttribute` and its `Types`.
    bool HasRegisterImplicitTypes() const noexcept { return Has(kRegisterImplicitTypes); }
    std::vector<const TypeInfo*> ImplicitTypes() const;
    std::span<const std::shared_ptr<const Attribute>> Attributes() const noexcept { return _attributes; }
    const Attribute* FindAttribute(const TypeInfo& attributeType) const;
    template <class A>
    const A* GetAttribute() const
    {
        return static_cast<const A*>(FindAttribute(TypeOf<A>()));
    }

    // ---- Members ----

    // The type's own fields (instance and static), in declaration order.
    std::span<const FieldInfo> Fields() const noexcept { return _fields; }
    // An own field of that name, else a public field inherited from a base.
    const FieldInfo* FindField(std::string_view name) const;
    // Own methods in registration order.
    std::span<const MethodInfo> Methods() const noexcept { return _methods; }
    // Every method of that name: the type's own first, then each base's.
    std::vector<const MethodInfo*> FindMethods(std::string_view name) const;
    std::span<const PropertyInfo> Properties() const noexcept { return _properties; }
    // An own property of that name, else a base's.
    const PropertyInfo* FindProperty(std::string_view name) const;
    std::span<const ConstructorInfo> Constructors() const noexcept { return _constructors; }
    // The constructor with exactly these parameter types, or null.
    const ConstructorInfo* FindConstructor(std::span<const TypeInfo* const> parameterTypes) const;

    // ---- Enumerations ----

    const TypeInfo* EnumUnderlyingType() const { return _underlying ? &_underlying() : nullptr; }
    // The members in declaration order.
    std::span<const EnumMember> EnumMembers() const noexcept { return _members; }
    // The value at `value` (an instance of this enumeration), widened as EnumMember::Value.
    std::uint64_t ReadEnum(const void* value) const;
    void WriteEnum(void* value, std::uint64_t bits) const;
    // The runtime's invariant text: the member's name; for flags, the names of the members that
    // make up the value (largest first taken, listed in ascending order, ", " between them); the
    // number when no member or combination fits.
    std::string FormatEnum(std::uint64_t bits) const;
    // A member name, for flags a list of names separated by ",", or an integer; case-sensitive,
    // white space around names ignored.
    bool TryParseEnum(std::string_view text, std::uint64_t& bits) const;

    // ---- Instances ----

    TypeStorage Storage() const noexcept { return _storage; }
    // The C++ size of a value type's instance.
    std::size_t Size() const noexcept;
    // The C++ type registered under this TypeInfo (none for types without instances).
    const std::type_info* CppType() const noexcept { return _cppType; }

    // A parameterless constructor exists (every value type has one, the zero value).
    bool CanCreate() const noexcept;
    // A blank constructor exists: every field at its zero value, no constructor logic. Value
    // types always have one; classes have one when they declare `X(Sys::Blank)`.
    bool CanCreateBlank() const noexcept;
    // A new instance by the parameterless constructor (a value box, or a shared reference made as
    // Sys::MakeShared makes one). NotSupportedException when there is none.
    Box Create() const;
    // A new blank instance; NotSupportedException when the type has no blank constructor.
    Box CreateBlank() const;
    // Create() and CreateBlank() of a class, handed over as the shared owner its box would hold,
    // without the box; null for a value type. They throw where Create() and CreateBlank() throw.
    std::shared_ptr<Object> CreateObject() const;
    std::shared_ptr<Object> CreateBlankObject() const;
    // A new blank instance as a C (e.g. WorldObject); null when it is not one.
    template <class C>
    std::shared_ptr<C> CreateBlankAs() const
    {
        return CreateBlank().template TryGetShared<C>();
    }

    // In-place operations on raw storage of a value type.
    void ConstructAt(void* storage) const;
    void ConstructBlankAt(void* storage) const;
    void CopyConstructAt(void* storage, const void* from) const;
    void DestroyAt(void* storage) const;
    // The value at `value` is the zero value.
    bool IsZero(const void* value) const;

    // An instance of this class as the root object type, and back (exact instances only).
    Object* ToObject(void* instance) const;
    void* FromObject(Object* object) const;

private:
    friend struct Detail::MetadataAccess;
    TypeInfo() = default;
    ~TypeInfo() = default;

    static constexpr std::uint32_t kAbstract = 1, kPrimitive = 2, kBaseLibrary = 4, kGenericDefinition = 8,
                                   kSerializable = 16, kRaw = 32, kFlags = 64, kRegisterImplicitTypes = 128;
    bool Has(std::uint32_t flag) const noexcept { return (_flags & flag) != 0; }

    std::string _fullName;
    std::string _name;
    std::string _namespace;
    std::string _canonicalName;
    std::string _module;
    TypeKind _kind = TypeKind::Class;
    TypeCode _code = TypeCode::Object;
    TypeStorage _storage = TypeStorage::None;
    std::uint32_t _flags = 0;
    TypeGetter _declaring = nullptr;
    TypeGetter _base = nullptr;
    std::vector<Detail::BaseLink> _links; // the base class first (when it has a C++ form), then interfaces
    std::vector<TypeGetter> _interfaces;
    std::vector<TypeGetter> _implicitTypes;
    const TypeInfo* _genericDefinition = nullptr;
    std::vector<const TypeInfo*> _genericArguments;
    std::unique_ptr<ContainerInfo> _container;
    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;
    std::vector<PropertyInfo> _properties;
    std::vector<ConstructorInfo> _constructors;
    std::vector<std::shared_ptr<const Attribute>> _attributes;
    TypeGetter _underlying = nullptr;
    std::uint8_t _enumSize = 0;
    bool _enumSigned = false;
    std::vector<EnumMember> _members;
    const Detail::ValueOps* _valueOps = nullptr;
    const Detail::ObjectOps* _objectOps = nullptr;
    const std::type_info* _cppType = nullptr;
    std::string _pendingDefinition; // a generic instance's definition name, until it is complete
    mutable std::atomic<bool> _resolved{false};
};

// The invariant text of an enumeration value.
template <class E>
    requires std::is_enum_v<E>
std::string EnumToString(E value)
{
    const auto& type = TypeOf<E>();
    return type.FormatEnum(type.ReadEnum(&value));
}

} // namespace Sys
