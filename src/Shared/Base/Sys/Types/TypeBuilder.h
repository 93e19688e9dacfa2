/*
 * Turns the calls of a registration table into a filled TypeInfo: the builder hands its calls to
 * MetadataAccess, which stores type-erased function tables and the raw bytes of member and
 * function pointers. Registration builds the record on first use in a fixed order: allocate,
 * derive the shape from the C++ type, set the name, run the table, then Complete. Later accesses
 * come back through the stored thunks, which reload those bytes, cast the untyped target to the
 * registered type and turn Box arguments into C++ parameters. Other types are recorded as getter
 * functions rather than finished TypeInfos, so tables can refer to one another in any order.
 * Containers take the same path with a table generated from their ContainerTraits.
 */
#pragma once
// Registration tables. A type's table sits next to the type: the hook in its header (SYS_TYPE or
// SYS_OBJECT in the class body, SYS_TYPE_OF after an enumeration) and the table in its .cpp:
//
//     // Card.h
//     namespace Raid::Resources {
//     class Card : public Tidewell::WorldObject {
//         SYS_OBJECT(Card)
//     public:
//         explicit Card(Sys::Blank b) : WorldObject(b) {}
//         ...
//     private:
//         std::int32_t _level = 1;
//         std::shared_ptr<Buff> _buff;
//     };
//     enum class ECardKind : std::int32_t { None, Attack };
//     SYS_TYPE_OF(ECardKind);
//     }
//
//     // Card.cpp
//     SYS_DEFINE_TYPE(Raid::Resources::Card, "Vorlenmark.Raid.Resources.Card")
//     {
//         t.Base<Tidewell::WorldObject>().Serializable();
//         t.Field("_level", &Card::_level).NonPublic().SerializeField();
//         t.Field("_buff", &Card::_buff).NonPublic().SerializeField();
//     }
//     namespace Raid::Resources {
//     SYS_DEFINE_TYPE_OF(ECardKind, "Vorlenmark.Raid.Resources.ECardKind")
//     {
//         t.Member("None", ECardKind::None).Member("Attack", ECardKind::Attack);
//     }
//     }
//
// Names are written out in the table: they feed the CRC-32 type ids of the binary forms, so they
// are fixed there once and never derived from C++ spellings. Fields are listed in declaration
// order. Table bodies use literals only: they may run during static initialisation. A blank
// constructor `X(Sys::Blank)` must be public and must zero every field that has an initializer.
// See docs/type-metadata.md for templates, interfaces, methods and the rest.

#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Types/ContainerTraits.h"
#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {

// Picks one overload for a table: Sys::Overload<int32_t(int32_t, int32_t)>(&Ctx::IntegerDivision),
// Sys::Overload<float(float) const>(&Ctx::Scale), Sys::Overload<double(double)>(&Math::Abs).
template <class Signature, class C>
constexpr auto Overload(Signature C::*member) noexcept
{
    // The work is done by deduction: the caller names Signature, so just the overload with that
    // exact type converts to the parameter. A trailing const belongs to the signature, so
    // `float(float) const` picks the const member.
    return member;
}
// Static member functions have ordinary function pointer types, so they are picked here and not by
// the member form above.
template <class Signature>
constexpr auto Overload(Signature* function) noexcept
{
    return function;
}

namespace Detail {

// The runtime's abstract bases that have no C++ form.
const TypeInfo& ValueTypeInfo(); // System.ValueType
// Its address is stored as the base getter of enumerations, so it must keep the shape of a
// TypeGetter: no arguments, a const TypeInfo& returned. The same holds for its two neighbours.
const TypeInfo& EnumTypeInfo();  // System.Enum
const TypeInfo& ArrayTypeInfo(); // System.Array

// ValueIsZero passes sizeof(T) as trivialSize for a trivially copyable struct and 0 for others. A
// struct with a std::string inside gets 0, because its bytes hold pointers and bookkeeping that do
// not stand for the value.
bool StructIsZero(const TypeInfo& type, const void* value, std::size_t trivialSize);
// Being noreturn, these let callers go on without an else: once past the test, the checked
// argument or target can be used directly.
[[noreturn]] void ThrowParameterCount();
[[noreturn]] void ThrowArgumentType(const Box& argument, const TypeInfo& parameter);
[[noreturn]] void ThrowNullTarget();
[[noreturn]] void ThrowNullArgument();

// Also true for a class that merely inherits the alias from its base, so InitFromCpp compares the
// alias with T as well.
template <class T>
concept HasObjectSelf = requires { typename T::SysObjectSelf; };

// Recognises a params tail. A span of non-const elements falls to this primary form and is not a
// tail; `Element` exists only in the matching form, so it must be named behind a test of `value`.
template <class T>
struct IsSpan : std::false_type {};
template <class E>
struct IsSpan<std::span<const E>> : std::true_type {
    using Element = E;
};

// ---- value types ----

template <class T>
bool ValueIsZero(const void* p)
{
    // Numbers are judged by their bytes, not by ==. A floating -0.0 therefore does not count as
    // zero: it compares equal to 0.0, but its sign bit is set.
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        static constexpr unsigned char zero[sizeof(T)] = {};
        return std::memcmp(p, zero, sizeof(T)) == 0;
    } else if constexpr (RegisteredContainer<T>) {
        // A container is zero when it has no entries. A list holding a single 0 has a count of 1
        // and so is not zero.
        return ContainerTraits<T>::Count(*static_cast<const T*>(p)) == 0;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return static_cast<const std::string*>(p)->empty();
    } else {
        return StructIsZero(TypeOf<T>(), p, std::is_trivially_copyable_v<T> ? sizeof(T) : 0);
    }
}

// A member swap exchanges what a value holds (a container's buffers) in place; the general swap
// would be three moves of the whole value, no better than the moves ValueOps already has.
template <class T>
constexpr void (*SwapOf())(void*, void*)
{
    // The test looks for a member `a.swap(b)`; a free swap function does not count. Types without
    // one get a null entry, which users of the table must check before calling.
    if constexpr (requires(T& a, T& b) { a.swap(b); })
        return [](void* a, void* b) { static_cast<T*>(a)->swap(*static_cast<T*>(b)); };
    else
        return nullptr;
}

// The initialisation is positional and must follow the member order of ValueOps. Default
// construction, blank construction and destruction all have the signature void(void*), so
// exchanging two of them would still compile and then run the wrong operation.
template <class T>
constexpr ValueOps MakeValueOps()
{
    // The constructing entries expect raw storage of the given size and alignment, and the
    // destroying entry leaves raw storage behind. `T()` value-initialises, so a plain int starts
    // at 0 instead of holding whatever the memory held.
    return ValueOps{
        sizeof(T),
        alignof(T),
        std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
        [](void* p) { ::new (p) T(); },
        [](void* p) {
            // The blank constructor is preferred where there is one, because it skips the field
            // initializers' values: with `_level = 1` in the class, T() yields 1, while a
            // T(Blank{}) that follows the table rules yields 0.
            if constexpr (std::is_constructible_v<T, Blank>)
                ::new (p) T(Blank{});
            else
                ::new (p) T();
        },
        [](void* to, const void* from) { ::new (to) T(*static_cast<const T*>(from)); },
        [](void* to, void* from) { ::new (to) T(std::move(*static_cast<T*>(from))); },
        [](void* p) { static_cast<T*>(p)->~T(); },
        &ValueIsZero<T>,
        SwapOf<T>(),
    };
}
// A compile-time constant with one address in the whole program, so a TypeInfo can point at it
// even while static initialisation is still running.
template <class T>
inline constexpr ValueOps kValueOps = MakeValueOps<T>();

// ---- classes ----

template <class T, class B>
void* Upcast(void* instance)
{
    // The untyped pointer must hold the address of a T. Casting through T first lets the compiler
    // add the offset of B inside T; reading the void* as a B* directly would miss that offset for
    // a second base such as an interface.
    return static_cast<B*>(static_cast<T*>(instance));
}

// Starts with null entries and fills in what T supports. An interface gets neither conversion to
// or from the root object nor a factory, and an abstract class gets no factory, so callers must
// test an entry before using it.
template <class T>
constexpr ObjectOps MakeObjectOps()
{
    ObjectOps ops{};
    if constexpr (std::is_base_of_v<Object, T>) {
        ops.toObject = [](void* p) -> Object* { return static_cast<T*>(p); };
        ops.fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
        // The trait sees public constructors only. A class whose default constructor is protected
        // or private therefore registers without this factory instead of failing to compile.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            ops.newDefault = []() -> std::shared_ptr<Object> { return MakeShared<T>(); };
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, Blank>)
            ops.newBlank = []() -> std::shared_ptr<Object> { return MakeShared<T>(Blank{}); };
    }
    // The cast has to be dynamic: an interface is not related to Object by inheritance, so the
    // check may have to go sideways through the complete object. A null object answers false.
    ops.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    return ops;
}
// Built at compile time like kValueOps, so InitFromCpp just stores its address.
template <class T>
inline constexpr ObjectOps kObjectOps = MakeObjectOps<T>();

// ---- storage forms of members and elements ----

template <class M>
struct StorageTraits {
    // The primary form serves values stored in place. No object stands behind such a member, so
    // the object queries answer null and kStore is null; a caller must look at one of them, or at
    // kKind, before treating the member as a reference.
    static_assert(!IsReferenceType<M>, "a class is held through std::shared_ptr or std::weak_ptr");
    static constexpr FieldStorage kKind = FieldStorage::Value;
    static Box Get(const void* p) { return Box::CopyOf(TypeOf<M>(), p); }
    static void Set(void* p, const Box& value)
    {
        // A null box resets the member to M() instead of being refused: writing null to an int
        // member leaves 0, and to a std::string member an empty string.
        auto& target = *static_cast<M*>(p);
        if (value.IsNull())
            target = M();
        else
            target = value.Get<M>();
    }
    static bool IsZero(const void* p) { return ValueIsZero<M>(p); }
    static Object* Peek(const void*, std::shared_ptr<Object>&) noexcept { return nullptr; }
    static Object* PeekBorrowed(const void*) noexcept { return nullptr; }
    static std::shared_ptr<Object> Share(const void*) noexcept { return nullptr; }
    static constexpr void (*kStore)(void*, std::shared_ptr<Object>&&, void*) = nullptr;
    static constexpr bool kBorrowedIsStoredPointer = false;
};

// The root object of a class instance (an interface's implementation is an Sys::Object).
template <class C>
Object* ObjectOf(C* instance)
{
    // An empty reference is a normal state and gives null. The exception below is for an instance
    // that exists but is not an Object.
    if (!instance)
        return nullptr;
    using M = std::remove_cv_t<C>;
    if constexpr (std::is_base_of_v<Object, M>) {
        // The type layer handles objects through one pointer form without const, so the constness
        // of a reference to const is dropped here.
        return const_cast<M*>(instance);
    } else {
        // An interface has no static path to Object, so the root is found at run time through the
        // complete object. It fails when the implementing class does not derive from Object, and
        // that is reported with the interface's type.
        Object* object = dynamic_cast<Object*>(const_cast<M*>(instance));
        if (!object)
            ThrowNotAnObject(typeid(M));
        return object;
    }
}

// Whether a strong reference's first word is its stored pointer, which reaches the root object by a
// conversion that adds the same distance for every instance: a class with the root object as a
// base that is neither virtual nor ambiguous (the cast back down is then well-formed). The standard
// libraries declare the stored pointer first; elsewhere the answer is no.
template <class C>
constexpr bool StrongPointerIsFirstWord()
{
#if defined(__GLIBCXX__) || defined(_LIBCPP_VERSION)
    using M = std::remove_cv_t<C>;
    // std::is_base_of also accepts virtual and ambiguous bases; the downcast in the requires
    // clause rejects both. The size test then demands exactly two words, 16 bytes with 8-byte
    // pointers: the stored pointer and the owner.
    if constexpr (std::is_base_of_v<Object, M> && requires(Object* o) { static_cast<M*>(o); })
        return std::is_standard_layout_v<std::shared_ptr<C>> && sizeof(std::shared_ptr<C>) == 2 * sizeof(C*);
    else
        return false;
#else
    return false;
#endif
}

// A strong reference. The member itself keeps its target alive, so both peeks can hand out a plain
// pointer, which holds good until the member is reassigned or destroyed.
template <class C>
struct StorageTraits<std::shared_ptr<C>> {
    static constexpr FieldStorage kKind = FieldStorage::Shared;
    static Box Get(const void* p) { return Box::From(*static_cast<const std::shared_ptr<C>*>(p)); }
    static void Set(void* p, const Box& value) { *static_cast<std::shared_ptr<C>*>(p) = value.GetShared<C>(); }
    static bool IsZero(const void* p) { return !*static_cast<const std::shared_ptr<C>*>(p); }
    // The keep-alive slot is left untouched; only the weak form needs it. The parameter is there
    // so both forms fit the same table entry.
    static Object* Peek(const void* p, std::shared_ptr<Object>&)
    {
        return ObjectOf(static_cast<const std::shared_ptr<C>*>(p)->get());
    }
    static Object* PeekBorrowed(const void* p) { return ObjectOf(static_cast<const std::shared_ptr<C>*>(p)->get()); }
    static std::shared_ptr<Object> Share(const void* p)
    {
        const auto& held = *static_cast<const std::shared_ptr<C>*>(p);
        // The aliasing constructor shares the count of the held reference while pointing at the
        // root object. Building an owner from the raw pointer would start a second count and
        // destroy the object twice. For an empty member the result is empty too.
        return std::shared_ptr<Object>(held, ObjectOf(held.get()));
    }
    // `instance` must be the address of the C part of the very object that `object` owns: the cast
    // from void* adjusts nothing and checks nothing. Moving the owner in hands over its count
    // without raising and lowering it.
    static void Store(void* p, std::shared_ptr<Object>&& object, void* instance)
    {
        *static_cast<std::shared_ptr<C>*>(p) = std::shared_ptr<C>(std::move(object), static_cast<C*>(instance));
    }
    // Held as a constant so that kStorageOps can be written as one expression for every storage
    // form, including those that have no Store function and put null here.
    static constexpr void (*kStore)(void*, std::shared_ptr<Object>&&, void*) = &Store;
    static constexpr bool kBorrowedIsStoredPointer = StrongPointerIsFirstWord<C>();
};

// The pointer a weak reference stores, read without locking it: the standard libraries hold it as
// the first member of the (standard-layout) reference, which is checked here; elsewhere it is
// locked for.
template <class C>
C* StoredPointerOf(const std::weak_ptr<C>& weak) noexcept
{
#if defined(__GLIBCXX__) || defined(_LIBCPP_VERSION)
    // Backs the cast below. If a library laid the reference out with another size, the build would
    // stop here instead of reading the wrong word.
    static_assert(std::is_standard_layout_v<std::weak_ptr<C>> && sizeof(std::weak_ptr<C>) == 2 * sizeof(C*),
                  "a weak reference is its stored pointer and its owner");
    // The result does not keep the target alive and may point at a destroyed object. The caller
    // must first rule out expiry and must know that another owner lives for as long as the pointer
    // is used.
    return *reinterpret_cast<C* const*>(&weak);
#else
    // The temporary owner ends with this statement, so here too the pointer is good only while
    // somebody else owns the target.
    return weak.lock().get();
#endif
}

// A weak reference. It never extends the life of its target, so the reading functions differ in
// how they guard against the target going away.
template <class C>
struct StorageTraits<std::weak_ptr<C>> {
    static constexpr FieldStorage kKind = FieldStorage::Weak;
    static Box Get(const void* p) { return Box::From(*static_cast<const std::weak_ptr<C>*>(p)); }
    // The strong reference taken from the box is a temporary, so the member does not own what it
    // is given. Unless another owner exists, the member is expired once the box is gone.
    static void Set(void* p, const Box& value) { *static_cast<std::weak_ptr<C>*>(p) = value.GetShared<C>(); }
    // Zero is "never pointed anywhere", not merely expired: a blank object refers to nothing.
    static bool IsZero(const void* p)
    {
        const auto& w = *static_cast<const std::weak_ptr<C>*>(p);
        const std::weak_ptr<C> empty;
        // Two references share a control block, or both lack one, when neither orders before the
        // other. A reference whose target has died still has its block, so it is not zero although
        // lock() gives null; one that was assigned null is zero.
        return !w.owner_before(empty) && !empty.owner_before(w);
    }
    static Object* Peek(const void* p, std::shared_ptr<Object>& keep)
    {
        // The lock's owner moves into `keep`: one count taken and one let go, where a copy would
        // take and let go of two (each an atomic operation, in every weak field of every write).
        std::shared_ptr<C> locked = static_cast<const std::weak_ptr<C>*>(p)->lock();
        // The root pointer must be taken before the move in the next statement, since `locked` is
        // empty afterwards.
        Object* object = ObjectOf(locked.get());
        keep = std::shared_ptr<Object>(std::move(locked), object);
        return object;
    }
    static Object* PeekBorrowed(const void* p)
    {
        // No count is touched on this path. That makes it cheaper than Peek, but the check and the
        // read are two steps, so the target has to be owned elsewhere across both.
        const auto& weak = *static_cast<const std::weak_ptr<C>*>(p);
        // A target that is not expired is what lock() would hand out; the caller keeps it alive.
        return weak.expired() ? nullptr : ObjectOf(StoredPointerOf(weak));
    }
    // Answers null even while the target is alive, so a null from Share does not mean that the
    // member is empty. Peek is the way to get an owner for a weak member.
    static std::shared_ptr<Object> Share(const void*) noexcept { return nullptr; }
    // A strong reference is formed just for the assignment and let go at the end of the statement.
    // If `object` was the last owner, the target is destroyed there and the member is expired at
    // once.
    static void Store(void* p, std::shared_ptr<Object>&& object, void* instance)
    {
        *static_cast<std::weak_ptr<C>*>(p) = std::shared_ptr<C>(std::move(object), static_cast<C*>(instance));
    }
    static constexpr void (*kStore)(void*, std::shared_ptr<Object>&&, void*) = &Store;
    static constexpr bool kBorrowedIsStoredPointer = false;
};

// The member is itself a Box, so reading and writing copy it whole and a null box is its zero. The
// object queries answer null even when the box holds a class instance; such an instance is reached
// through the box that Get returns.
template <>
struct StorageTraits<Box> {
    static constexpr FieldStorage kKind = FieldStorage::Boxed;
    static Box Get(const void* p) { return *static_cast<const Box*>(p); }
    static void Set(void* p, const Box& value) { *static_cast<Box*>(p) = value; }
    static bool IsZero(const void* p) { return static_cast<const Box*>(p)->IsNull(); }
    static Object* Peek(const void*, std::shared_ptr<Object>&) noexcept { return nullptr; }
    static Object* PeekBorrowed(const void*) noexcept { return nullptr; }
    static std::shared_ptr<Object> Share(const void*) noexcept { return nullptr; }
    static constexpr void (*kStore)(void*, std::shared_ptr<Object>&&, void*) = nullptr;
    static constexpr bool kBorrowedIsStoredPointer = false;
};

// Holds the address of TypeOf<M>, not its result. The table can thus be a compile-time constant,
// and a class with a field of its own type can be described without asking for the TypeInfo that
// is still being built. The order of the entries must match StorageOps.
template <class M>
inline constexpr StorageOps kStorageOps{StorageTraits<M>::kKind,  &TypeOf<M>,
                                        &StorageTraits<M>::Get,   &StorageTraits<M>::Set,
                                        &StorageTraits<M>::IsZero, &StorageTraits<M>::Peek,
                                        &StorageTraits<M>::Share,  StorageTraits<M>::kStore,
                                        &StorageTraits<M>::PeekBorrowed, StorageTraits<M>::kBorrowedIsStoredPointer};

// ---- arguments of methods and constructors ----

// Holders are moved into the argument tuple, so none may point into itself.
template <class D>
struct ValueArgument {
    std::optional<D> zero; // the null box's zero value
    // Points into the caller's box, so that box must outlive the call. It stays null when `zero`
    // is filled, and Get() chooses between the two when asked; a stored pointer to `zero` would go
    // stale when the holder is moved.
    const D* value = nullptr;
    const D& Get() const noexcept { return zero ? *zero : *value; }
};
// For a parameter of type Box: the caller's box is passed through by address, so null and contents
// of any type are accepted without a check.
struct BoxArgument {
    const Box* value = nullptr;
    const Box& Get() const noexcept { return *value; }
};
// Keeps a count of its own during the call. The reference may be empty, because a null box is a
// valid argument for a std::shared_ptr parameter.
template <class C>
struct SharedArgument {
    std::shared_ptr<C> value;
    const std::shared_ptr<C>& Get() const noexcept { return value; }
};
// For a parameter of type C&. MakeArgument rejects a null box before building this, so the
// dereference has a target, and the held count keeps the instance alive even if the called
// function drops the other owners.
template <class C>
struct ReferenceArgument {
    std::shared_ptr<C> value;
    C& Get() const noexcept { return *value; }
};
// Owns the converted elements of a params tail. The span is formed in Get(), once the holder has
// reached its final place, and is valid while the holder lives.
template <class E>
struct TailArgument {
    std::vector<E> values;
    std::span<const E> Get() const noexcept { return values; }
};
// A tail of boxes needs no conversion, so it is a view of the caller's own arguments and nothing
// is copied.
struct BoxTailArgument {
    std::span<const Box> values;
    std::span<const Box> Get() const noexcept { return values; }
};

// Separates "nothing given" from "wrong type": a null box yields an empty reference, while a
// non-null box that cannot provide a C throws. The null test must come first, since an empty
// result from TryGetShared is taken as a mismatch.
template <class C>
std::shared_ptr<C> SharedFrom(const Box& argument)
{
    if (argument.IsNull())
        return nullptr;
    auto shared = argument.TryGetShared<C>();
    if (!shared)
        ThrowArgumentType(argument, TypeOf<C>());
    return shared;
}

// Accepts the exact type alone, with no numeric conversion: a boxed int32 is refused for an int64
// or a float parameter. Comparing addresses is enough because Registration keeps one TypeInfo for
// each type.
template <class D>
ValueArgument<D> ValueFrom(const Box& argument)
{
    ValueArgument<D> held;
    if (argument.IsNull()) {
        // Value-initialises the optional's content, so a null box stands for 0, false or an empty
        // struct, matching how StorageTraits::Set treats null.
        held.zero.emplace();
    } else if (argument.Type() != &TypeOf<D>()) {
        ThrowArgumentType(argument, TypeOf<D>());
    } else {
        held.value = static_cast<const D*>(argument.Data());
    }
    return held;
}

// One parameter of type P from args[index] (or, for a params tail, from args[index...]).
template <class P>
auto MakeArgument(std::span<const Box> args, std::size_t index)
{
    using D = Bare<P>;
    // The holder type depends on P alone, so it is fixed at compile time and can be an element of
    // the argument tuple. The tail, Box and shared pointer cases must come before the last branch,
    // which takes whatever is left to be a plain value.
    if constexpr (IsSpan<D>::value) {
        using E = typename IsSpan<D>::Element;
        // With two fixed parameters and five arguments, index 2 leaves a tail of three. With
        // exactly two arguments the tail is empty, which subspan allows because the offset equals
        // the size.
        const auto tail = args.subspan(index);
        if constexpr (std::is_same_v<E, Box>) {
            return BoxTailArgument{tail};
        } else {
            TailArgument<E> held;
            held.values.reserve(tail.size());
            for (const Box& item : tail) {
                // The holder from ValueFrom is a temporary that points into the box; push_back
                // copies the value out before the statement ends.
                if constexpr (IsSharedPtr<E>::value)
                    held.values.push_back(SharedFrom<typename E::element_type>(item));
                else
                    held.values.push_back(ValueFrom<E>(item).Get());
            }
            return held;
        }
    } else if constexpr (std::is_same_v<D, Box>) {
        return BoxArgument{&args[index]};
    } else if constexpr (IsSharedPtr<D>::value) {
        return SharedArgument<typename D::element_type>{SharedFrom<typename D::element_type>(args[index])};
    } else if constexpr (IsReferenceType<D>) {
        static_assert(std::is_reference_v<P>, "a class parameter is a reference or a std::shared_ptr");
        // Tested here because SharedFrom answers an empty reference for a null box, and a C&
        // parameter has no way to express that.
        if (args[index].IsNull())
            ThrowNullArgument();
        return ReferenceArgument<D>{SharedFrom<D>(args[index])};
    } else {
        // With a non-const reference the called function would write into the caller's boxed
        // argument, or into a temporary zero value that is then lost.
        static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                      "a value parameter is taken by value or by const reference");
        return ValueFrom<D>(args[index]);
    }
}

// Looks at the last parameter alone. The empty list is handled apart because sizeof...(P) - 1
// would wrap around to a huge tuple index.
template <class... P>
constexpr bool HasTail()
{
    if constexpr (sizeof...(P) == 0)
        return false;
    else
        return IsSpan<Bare<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>>>::value;
}

// The braces make the conversions run from left to right, so when several arguments are bad the
// exception concerns the first of them.
template <class... P, std::size_t... I>
auto MakeArgumentsAt([[maybe_unused]] std::span<const Box> args, std::index_sequence<I...>)
{
    return std::tuple<decltype(MakeArgument<P>(args, I))...>{MakeArgument<P>(args, I)...};
}

template <class... P>
auto MakeArguments(std::span<const Box> args)
{
    // Parameters (int, span<const Box>) give fixed = 1, so one argument or more is accepted and
    // none is refused. Parameters (int, int) give fixed = 2, and then exactly two are needed.
    constexpr std::size_t fixed = HasTail<P...>() ? sizeof...(P) - 1 : sizeof...(P);
    // This check must precede the conversions, because MakeArgument indexes the span without
    // testing its bounds.
    if (HasTail<P...>() ? args.size() < fixed : args.size() != fixed)
        ThrowParameterCount();
    return MakeArgumentsAt<P...>(args, std::index_sequence_for<P...>{});
}

template <class P>
ParameterInfo MakeParameter();

// Gives both kinds of callable one result form: a void call yields a null box, anything else is
// boxed. The branch is needed because a void expression cannot be passed on as an argument.
template <class R, class F>
Box CallAndBox(F&& call)
{
    if constexpr (std::is_void_v<R>) {
        call();
        return {};
    } else {
        // A class instance returned by reference or by value carries no owner that the box could
        // share.
        static_assert(!IsReferenceType<Bare<R>>, "return a class instance as a std::shared_ptr");
        return Box::From(call());
    }
}

// Signatures of the callables a table may name.
template <class F>
struct Callable;
// The primary template has no definition, so naming a lambda or another function object in a table
// stops the build; tables take plain function and member function pointers.
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Return = R;
    using Args = std::tuple<A...>;
};
// noexcept is part of the function type since C++17, so such functions would match nothing without
// a form of their own. They inherit the aliases of the plain form.
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> {
    using Return = R;
    using Class = C;
    using Args = std::tuple<A...>;
};
// The constness is not recorded. InvokeWith calls through a non-const instance pointer, which
// suits const and non-const members alike.
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...)> {};

// Removes the leading T& of an instance function, which is filled from the target and not from the
// arguments: (T&, int, float) becomes (int, float). An empty list stays empty.
template <class Tuple>
struct DropFirst {
    using Type = std::tuple<>;
};
template <class First, class... Rest>
struct DropFirst<std::tuple<First, Rest...>> {
    using Type = std::tuple<Rest...>;
};

// Rebuilds a callable from the bytes kept in the metadata. The bytes do not tell their type, so F
// must be the type they were written from; that holds because each Add or Set function stores the
// bytes together with a thunk instantiated for the same F.
template <class F>
F LoadCallable(const unsigned char* bytes) noexcept
{
    // Two 8-byte words, as some ABIs use for a member function pointer, just fit; a larger
    // representation stops the build.
    static_assert(sizeof(F) <= 16 && std::is_trivially_copyable_v<F>);
    F f;
    // Copying the bytes into a real F avoids reading a byte array through a pointer of another
    // type, and asks nothing of the array's alignment.
    std::memcpy(static_cast<void*>(&f), bytes, sizeof(F));
    return f;
}

// Calls `f` with `target` (a T*) prepended for instance callables.
template <class T, class F, class R, class... P>
Box InvokeWith(F f, void* target, std::span<const Box> args, std::tuple<P...>*)
{
    // Arguments are converted before the target is looked at, so a call with both a bad argument
    // and a null target reports the argument. The holders stay alive until the result is boxed,
    // which matters when the function returns a reference into one of its arguments.
    auto held = MakeArguments<P...>(args);
    // The written-out `-> R` on both lambdas keeps a returned reference a reference; a deduced
    // type would copy the value before it reaches the box.
    return CallAndBox<R>([&]() -> R {
        return std::apply(
            [&](auto&... h) -> R {
                if constexpr (std::is_member_function_pointer_v<F>) {
                    using C = typename Callable<F>::Class;
                    if (!target)
                        ThrowNullTarget();
                    // The target is first taken as the registered T and then converted to C, the
                    // class that declares the method. For a method of a base this applies the
                    // base's offset, and a virtual method still reaches its override.
                    return (static_cast<C*>(static_cast<T*>(target))->*f)(h.Get()...);
                } else if constexpr (std::is_void_v<T>) {
                    // T is void for static functions. The target is then ignored, and null is
                    // fine.
                    return f(h.Get()...);
                } else {
                    if (!target)
                        ThrowNullTarget();
                    return f(*static_cast<T*>(target), h.Get()...);
                }
            },
            held);
    });
}

// ---- the metadata writer: the only code that fills a TypeInfo ----

struct MetadataAccess {
    static constexpr std::uint32_t kFieldPublic = FieldInfo::kPublic, kFieldReadOnly = FieldInfo::kReadOnly,
                                   kFieldSerializeField = FieldInfo::kSerializeField,
                                   kFieldNonSerialized = FieldInfo::kNonSerialized,
                                   kFieldFullPrecision = FieldInfo::kFullPrecision;
    static constexpr std::uint32_t kTypeAbstract = TypeInfo::kAbstract, kTypeBaseLibrary = TypeInfo::kBaseLibrary,
                                   kTypePrimitive = TypeInfo::kPrimitive, kTypeSerializable = TypeInfo::kSerializable,
                                   kTypeRaw = TypeInfo::kRaw, kTypeFlags = TypeInfo::kFlags;

    static TypeInfo* NewType();
    template <class T>
    static TypeInfo& InfoOf(TypeBuilder<T>& builder) noexcept
    {
        return builder._info;
    }
    // Names, codes and the catalog entry of a filled TypeInfo.
    static void Complete(TypeInfo& info);
    static void ResolveReferences(const TypeInfo& info);
    // Pairs with the release store in MarkResolved: a thread that reads true here also sees
    // everything written before the flag was set.
    static bool IsResolved(const TypeInfo& info) noexcept { return info._resolved.load(std::memory_order_acquire); }
    // To be called last, once every reference has been written. Setting the flag earlier would let
    // another thread skip resolution and read half-filled data.
    static void MarkResolved(const TypeInfo& info) noexcept { info._resolved.store(true, std::memory_order_release); }
    static const std::string& PendingDefinition(const TypeInfo& info) noexcept { return info._pendingDefinition; }
    static const ValueOps* Values(const TypeInfo& info) noexcept { return info._valueOps; }
    static const ObjectOps* Objects(const TypeInfo& info) noexcept { return info._objectOps; }
    static std::span<const BaseLink> Links(const TypeInfo& info) noexcept { return info._links; }
    // Raw bytes of a C++ pointer, here and in the three accessors below. Which type they form is
    // known to the thunk stored beside them, so they mean something only to code that knows that
    // type too.
    static const unsigned char* MemberBytes(const FieldInfo& f) noexcept { return f._member; }
    static const unsigned char* FunctionBytes(const MethodInfo& m) noexcept { return m._function; }
    static const unsigned char* GetterBytes(const PropertyInfo& p) noexcept { return p._getter; }
    static const unsigned char* SetterBytes(const PropertyInfo& p) noexcept { return p._setter; }
    // A TypeInfo of a runtime type without a C++ form (System.ValueType, generic definitions).
    static TypeInfo* NewAbstract(std::string_view fullName, TypeKind kind, TypeGetter base, std::uint32_t flags);
    static TypeInfo* NewDefinition(const TypeInfo& instance, std::string_view fullName);

    // Fills in what the C++ type alone decides. It must run before the table, because the table
    // refines it: Base() overwrites the link pushed here, and markers add to the flags.
    template <class T>
    static void InitFromCpp(TypeInfo& t)
    {
        t._cppType = &typeid(T);
        if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            t._kind = TypeKind::Enum;
            t._storage = TypeStorage::Value;
            t._valueOps = &kValueOps<T>;
            t._base = &EnumTypeInfo;
            t._underlying = &TypeOf<U>;
            t._enumSize = sizeof(U);
            // Size and signedness let code without the C++ type interpret an enumeration's bytes
            // and the 64-bit member values that AddMember stores.
            t._enumSigned = std::is_signed_v<U>;
        } else if constexpr (IsReferenceType<T>) {
            t._storage = TypeStorage::Shared;
            t._objectOps = &kObjectOps<T>;
            if constexpr (std::is_base_of_v<Object, T>) {
                t._kind = TypeKind::Class;
                // The root object gets no base and no link, which is what ends a walk up the
                // bases.
                if constexpr (!std::is_same_v<T, Object>) {
                    static_assert(HasObjectSelf<T>, "a class deriving from Sys::Object declares SYS_OBJECT(X)");
                    // The test is repeated so that a class without the alias produces just the
                    // message above, not a second error about a missing member type.
                    if constexpr (HasObjectSelf<T>)
                        static_assert(std::is_same_v<typename T::SysObjectSelf, T>,
                                      "a class deriving from Sys::Object declares its own SYS_OBJECT(X)");
                    t._base = &TypeOf<Object>;
                    // The link to the root goes in first, and SetBaseClass relies on finding it at
                    // the front of the list.
                    t._links.push_back({&TypeOf<Object>, &Upcast<T, Object>});
                }
                // Taken from C++ where C++ knows it. A class that is concrete in C++ but abstract
                // in the runtime's view gets the flag from Abstract() in its table.
                if constexpr (std::is_abstract_v<T>)
                    t._flags |= TypeInfo::kAbstract;
            } else {
                static_assert(std::is_abstract_v<T>,
                              "a registered polymorphic type that does not derive from Sys::Object is an "
                              "interface and must be abstract");
                t._kind = TypeKind::Interface;
                t._flags |= TypeInfo::kAbstract;
            }
        } else {
            // kValueOps instantiates both constructors. A type without a move constructor is still
            // accepted, since its move entry then copies.
            static_assert(std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>,
                          "a value type needs a default constructor and a copy constructor");
            t._kind = TypeKind::Struct;
            t._storage = TypeStorage::Value;
            t._valueOps = &kValueOps<T>;
            t._base = &ValueTypeInfo;
        }
    }

    static void SetFullName(TypeInfo& t, std::string_view name) { t._fullName = name; }
    static void SetModule(TypeInfo& t, std::string_view module) { t._module = module; }
    static void SetDeclaring(TypeInfo& t, TypeGetter declaring) { t._declaring = declaring; }
    static void SetKind(TypeInfo& t, TypeKind kind) { t._kind = kind; }
    static void SetCode(TypeInfo& t, TypeCode code) { t._code = code; }
    static void SetBase(TypeInfo& t, TypeGetter base) { t._base = base; }
    static void AddFlags(TypeInfo& t, std::uint32_t flags) { t._flags |= flags; }
    static void AddAttribute(TypeInfo& t, std::shared_ptr<const Attribute> a) { t._attributes.push_back(std::move(a)); }

    template <class T, class B>
    static void SetBaseClass(TypeInfo& t)
    {
        static_assert(IsReferenceType<T> && std::is_base_of_v<Object, T>, "only classes have base classes");
        static_assert(std::is_base_of_v<Object, B> && std::is_base_of_v<B, T> && !std::is_same_v<B, T>,
                      "the base is a registered class that T derives from (interfaces go with Implements)");
        t._base = &TypeOf<B>;
        // Replaces the root link instead of adding one, so the base class stays in front whether
        // Base() is called before or after Implements(), and the root is reached through B. A
        // second Base() call would replace the first.
        t._links.front() = BaseLink{&TypeOf<B>, &Upcast<T, B>};
    }

    template <class T, class I>
    static void AddInterface(TypeInfo& t)
    {
        static_assert(std::is_abstract_v<I> && !std::is_base_of_v<Object, I>,
                      "an interface is an abstract class outside the Sys::Object tree");
        t._interfaces.push_back(&TypeOf<I>);
        // The list of interfaces is filled for classes and values alike, while a link, which
        // converts an instance pointer, is added for classes only.
        if constexpr (IsReferenceType<T>) {
            static_assert(std::is_base_of_v<I, T>, "a class implements an interface by deriving from it");
            t._links.push_back({&TypeOf<I>, &Upcast<T, I>});
        }
        // A value type (a protected number, say) implements it in the table only: deriving from
        // an abstract C++ class would make it polymorphic, and values are never reached through
        // an interface pointer.
    }

    template <class... Ts>
    static void AddImplicitTypes(TypeInfo& t)
    {
        // The flag is set even when the list is empty, so a table can carry the marker without
        // naming types.
        t._flags |= TypeInfo::kRegisterImplicitTypes;
        (t._implicitTypes.push_back(&TypeOf<Ts>), ...);
    }

    template <class... Args>
    static void SetGeneric(TypeInfo& t, std::string_view definition)
    {
        // Just the definition's name and the argument getters are kept at this point. The
        // definition's own TypeInfo is not requested while this type is still being filled.
        t._pendingDefinition = definition;
        t._genericArguments = {&TypeOf<Args>()...};
    }

    template <class T>
    static void AddMember(TypeInfo& t, std::string_view name, T value)
    {
        static_assert(std::is_enum_v<T>, "members belong to enumerations");
        using U = std::underlying_type_t<T>;
        const auto raw = static_cast<U>(value);
        // Values of any width are kept in 64 bits: -1 in an int8 enumeration becomes
        // 0xFFFFFFFFFFFFFFFF, and 255 in a uint8 one becomes 0xFF. Reading them back needs
        // _enumSigned.
        std::uint64_t bits;
        if constexpr (std::is_signed_v<U>)
            bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(raw));
        else
            bits = static_cast<std::uint64_t>(raw);
        // Names are kept in table order, and two names with the same value both stay.
        t._members.push_back(EnumMember{std::string(name), bits});
    }

    // Finds a field in an instance. `owner` must already point at the Owner part: for a field
    // declared in a base, the caller has to convert the instance through the base links first,
    // since the cast from void* adds no offset.
    template <class Owner, class M>
    static void* MemberAddress(const FieldInfo& f, void* owner)
    {
        using Pointer = M Owner::*;
        static_assert(sizeof(Pointer) <= sizeof(f._member));
        Pointer member;
        std::memcpy(static_cast<void*>(&member), f._member, sizeof(Pointer));
        return &(static_cast<Owner*>(owner)->*member);
    }

    template <class M>
    static void* StaticAddress(const FieldInfo& f, void*)
    {
        M* address;
        std::memcpy(static_cast<void*>(&address), f._member, sizeof(M*));
        // The owner is ignored for a static field. Dropping const gives constants and variables
        // one signature; the read-only flag set by AddStaticField is what marks an address that
        // must not be written through.
        return const_cast<std::remove_const_t<M>*>(address);
    }

    template <class T, class M>
    static std::size_t AddField(TypeInfo& t, std::string_view name, M T::*member)
    {
        // The storage table for M includes Set, which assigns to the member.
        static_assert(!std::is_const_v<M>, "a const member cannot be read back");
        FieldInfo f;
        f._name = name;
        // The field keeps the address of its TypeInfo, so that record must stay where it is from
        // the moment its table starts to run.
        f._declaring = &t;
        f._ops = &kStorageOps<M>;
        f._address = &MemberAddress<T, M>;
        // Erases the member pointer's type. MemberAddress<T, M>, stored just above, is what turns
        // these bytes back into the same pointer type, so the two must be set together.
        std::memcpy(f._member, static_cast<const void*>(&member), sizeof(member));
        f._flags = FieldInfo::kPublic;
        t._fields.push_back(std::move(f));
        // An index and not a pointer, because the next field may make the vector reallocate. A
        // FieldBuilder kept in a variable therefore still works after more fields have been added.
        return t._fields.size() - 1;
    }

    template <class M>
    static std::size_t AddStaticField(TypeInfo& t, std::string_view name, M* address)
    {
        FieldInfo f;
        f._name = name;
        f._declaring = &t;
        // Taken for the type without const, because the table's Set has to compile; that the field
        // is constant is recorded in the flags below.
        f._ops = &kStorageOps<std::remove_const_t<M>>;
        f._address = &StaticAddress<M>;
        std::memcpy(f._member, static_cast<const void*>(&address), sizeof(address));
        f._flags = FieldInfo::kPublic | FieldInfo::kStatic | (std::is_const_v<M> ? FieldInfo::kReadOnly : 0u);
        t._fields.push_back(std::move(f));
        return t._fields.size() - 1;
    }

    static void SetFieldFlag(TypeInfo& t, std::size_t i, std::uint32_t flag, bool on)
    {
        auto& f = t._fields[i];
        // Clearing leaves the other bits alone: a static field marked NonPublic loses kPublic and
        // keeps kStatic.
        f._flags = on ? (f._flags | flag) : (f._flags & ~flag);
    }
    static void SetFieldChannel(TypeInfo& t, std::size_t i, std::uint32_t channel)
    {
        // A flag next to the number lets channel 0 be told apart from having no channel.
        t._fields[i]._flags |= FieldInfo::kChannel;
        t._fields[i]._channel = channel;
    }
    static void AddFieldAttribute(TypeInfo& t, std::size_t i, std::shared_ptr<const Attribute> a)
    {
        t._fields[i]._attributes.push_back(std::move(a));
    }

    template <class P>
    static ParameterInfo Parameter()
    {
        using D = Bare<P>;
        ParameterInfo p;
        if constexpr (IsSpan<D>::value) {
            // A params tail is recorded by its element type plus a mark, so a span<const Box>
            // shows up as a Box parameter with _isParams set.
            p._type = &TypeOf<typename IsSpan<D>::Element>;
            p._isParams = true;
        } else {
            p._type = &TypeOf<D>;
        }
        return p;
    }

    // The tuple pointer is null and never read; it merely carries the parameter list into template
    // deduction.
    template <class... P>
    static std::vector<ParameterInfo> Parameters(std::tuple<P...>*)
    {
        return {Parameter<P>()...};
    }

    // The parameter list is worked out by the same rule as in AddMethod, so the parameters shown
    // in the metadata and the conversions done at the call agree. A change to one must be made in
    // the other.
    template <class T, class F>
    static Box InvokeCallable(const MethodInfo& m, void* target, std::span<const Box> args)
    {
        using S = Callable<F>;
        using Args = std::conditional_t<std::is_member_function_pointer_v<F> || std::is_void_v<T>,
                                        typename S::Args, typename DropFirst<typename S::Args>::Type>;
        return InvokeWith<T, F, typename S::Return>(LoadCallable<F>(m._function), target, args,
                                                    static_cast<Args*>(nullptr));
    }

    // `T` is the instance type, or void for a static method.
    template <class T, class F>
    static std::size_t AddMethod(TypeInfo& t, std::string_view name, F function)
    {
        using S = Callable<F>;
        using Args = std::conditional_t<std::is_member_function_pointer_v<F> || std::is_void_v<T>,
                                        typename S::Args, typename DropFirst<typename S::Args>::Type>;
        if constexpr (std::is_member_function_pointer_v<F>) {
            // T must derive from the method's class, because InvokeWith converts the target from T
            // to that class.
            static_assert(std::is_base_of_v<typename S::Class, T>, "a method of the registered type or a base");
        } else if constexpr (!std::is_void_v<T>) {
            using First = std::tuple_element_t<0, typename S::Args>;
            static_assert(std::is_lvalue_reference_v<First> && std::is_same_v<Bare<First>, T>,
                          "an instance function takes the instance (T&) first");
        }
        MethodInfo m;
        m._name = name;
        m._declaring = &t;
        m._isStatic = std::is_void_v<T>;
        m._parameters = Parameters(static_cast<Args*>(nullptr));
        // A void method leaves _return as MethodInfo initialises it.
        if constexpr (!std::is_void_v<typename S::Return>)
            m._return = &TypeOf<Bare<typename S::Return>>;
        // The thunk and the function bytes below belong together: both are made for the same F,
        // and InvokeCallable would misread bytes of another type.
        m._invoke = &InvokeCallable<T, F>;
        static_assert(sizeof(F) <= sizeof(m._function));
        std::memcpy(m._function, static_cast<const void*>(&function), sizeof(F));
        t._methods.push_back(std::move(m));
        return t._methods.size() - 1;
    }
    static void SetMethodPublic(TypeInfo& t, std::size_t i, bool on) { t._methods[i]._isPublic = on; }

    template <class T, class G>
    static Box InvokeGetter(const PropertyInfo& p, void* target)
    {
        // A getter takes no arguments, so an empty list and an empty tuple are passed. For a
        // function taking const T&, the instance comes from the target.
        return InvokeWith<T, G, typename Callable<G>::Return>(LoadCallable<G>(p._getter), target, {},
                                                              static_cast<std::tuple<>*>(nullptr));
    }
    template <class T, class S>
    static void InvokeSetter(const PropertyInfo& p, void* target, const Box& value)
    {
        using Args = std::conditional_t<std::is_member_function_pointer_v<S> || std::is_void_v<T>,
                                        typename Callable<S>::Args,
                                        typename DropFirst<typename Callable<S>::Args>::Type>;
        // The one value is viewed as an argument list of length one, so the count check applies to
        // setters as well, and a null box sets a value property to zero. With void as the result
        // type, a setter that returns something does not compile.
        InvokeWith<T, S, void>(LoadCallable<S>(p._setter), target, std::span<const Box>(&value, 1),
                               static_cast<Args*>(nullptr));
    }

    template <class T, class G>
    static std::size_t AddProperty(TypeInfo& t, std::string_view name, G getter)
    {
        using R = typename Callable<G>::Return;
        static_assert(!std::is_void_v<R>, "a getter returns the value");
        PropertyInfo p;
        p._name = name;
        p._declaring = &t;
        p._isStatic = std::is_void_v<T>;
        // The property's type is taken from the getter, whether or not a setter is added later.
        p._type = &TypeOf<Bare<R>>;
        p._get = &InvokeGetter<T, G>;
        std::memcpy(p._getter, static_cast<const void*>(&getter), sizeof(G));
        t._properties.push_back(std::move(p));
        return t._properties.size() - 1;
    }
    // Stores the thunk and its bytes as a pair. Calling it again for the same property replaces
    // the earlier setter.
    template <class T, class S>
    static void SetPropertySetter(TypeInfo& t, std::size_t i, S setter)
    {
        auto& p = t._properties[i];
        p._set = &InvokeSetter<T, S>;
        std::memcpy(p._setter, static_cast<const void*>(&setter), sizeof(S));
    }
    static void SetPropertyPublic(TypeInfo& t, std::size_t i, bool on) { t._properties[i]._isPublic = on; }

    template <class T, class... A>
    static Box Construct(const ConstructorInfo&, std::span<const Box> args)
    {
        auto held = MakeArguments<A...>(args);
        return std::apply(
            [](auto&... h) {
                // Classes go through MakeShared so that Finalize() runs when the last owner lets
                // go; a struct is built as a temporary and boxed as a value.
                if constexpr (IsReferenceType<T>)
                    return Box::From(MakeShared<T>(h.Get()...));
                else
                    return Box::From(T(h.Get()...));
            },
            held);
    }

    // The address of a constructor cannot be taken, so no bytes are stored: the parameter types
    // live in the thunk's template arguments. They are given as written in the class, and an empty
    // list registers the default constructor.
    template <class T, class... A>
    static void AddConstructor(TypeInfo& t)
    {
        static_assert(std::is_constructible_v<T, A...> && !std::is_abstract_v<T>, "no such public constructor");
        ConstructorInfo c;
        c._declaring = &t;
        c._parameters = {Parameter<A>()...};
        c._invoke = &Construct<T, A...>;
        t._constructors.push_back(std::move(c));
    }

    // Erases a container's traits into function pointers. All entries start null, and an optional
    // one is filled in only if the traits offer that function, so a null entry means the container
    // cannot do it and callers must check.
    template <class C>
    static ContainerOps MakeContainerOps()
    {
        using Tr = ContainerTraits<C>;
        ContainerOps ops{};
        ops.count = [](const void* c) { return Tr::Count(*static_cast<const C*>(c)); };
        if constexpr (requires { Tr::CountIn(); })
            ops.countLayout = Tr::CountIn();
        if constexpr (requires(C& c) { Tr::Clear(c); })
            ops.clear = [](void* c) { Tr::Clear(*static_cast<C*>(c)); };
        // Dictionaries and element containers fill different entries. A dictionary leaves forEach,
        // at and add null, and the others leave the entry functions null.
        if constexpr (Tr::Kind == ContainerKind::Dictionary) {
            using K = typename Tr::Key;
            using V = typename Tr::Value;
            ops.forEachEntry = [](const void* c, FunctionRef<void(const void*, const void*)> visit) {
                Tr::ForEach(*static_cast<const C*>(c), [&](const K& k, const V& v) { visit(&k, &v); });
            };
            // Writes two pointers per entry, key then value, so three entries need room for six.
            // Nothing is bounds-checked: the caller must size the array from the count.
            ops.entryAddresses = [](const void* c, const void** out) {
                Tr::ForEach(*static_cast<const C*>(c), [&](const K& k, const V& v) {
                    *out++ = &k;
                    *out++ = &v;
                });
            };
            ops.tryAdd = [](void* c, const void* k, const void* v) {
                return Tr::TryAdd(*static_cast<C*>(c), *static_cast<const K*>(k), *static_cast<const V*>(v));
            };
            // For callers that already know the key is missing. Without a special function it
            // falls back to tryAdd, so the entry is set for every dictionary; the special one
            // reports nothing, hence the constant true.
            if constexpr (requires(C& c, const K& k, const V& v) { Tr::AddAbsent(c, k, v); })
                ops.addAbsent = [](void* c, const void* k, const void* v) {
                    Tr::AddAbsent(*static_cast<C*>(c), *static_cast<const K*>(k), *static_cast<const V*>(v));
                    return true;
                };
            else
                ops.addAbsent = ops.tryAdd;
            if constexpr (requires(C& c, const C& from) { Tr::CopyCompact(c, from); }) {
                // Copies `from` into `c` and reports where the first key and the first value of
                // the copy lie. A null key makes the answer false, and then the two addresses are
                // not to be used.
                ops.copyCompact = [](void* c, const void* from, void** first) {
                    const auto copied = Tr::CopyCompact(*static_cast<C*>(c), *static_cast<const C*>(from));
                    first[0] = const_cast<K*>(copied.Key);
                    first[1] = copied.Value;
                    return copied.Key != nullptr;
                };
                ops.copiedStride = Tr::EntryStride;
            }
            if constexpr (requires(const C& c, const K* k, const V* v) { Tr::CompactEntries(c, k, v); }) {
                ops.compactEntries = [](const void* c, const void** first) {
                    // Both pointers start as null, so `first` receives defined values even when
                    // the traits answer false without setting them.
                    const K* key = nullptr;
                    const V* value = nullptr;
                    const bool compact = Tr::CompactEntries(*static_cast<const C*>(c), key, value);
                    first[0] = key;
                    first[1] = value;
                    return compact;
                };
                ops.copiedStride = Tr::EntryStride;
            }
            // Key and value are converted outside the container, so a box of the wrong type throws
            // before the container has changed. A null box for a number gives 0.
            ops.tryAddBoxes = [](void* c, const Box& k, const Box& v) {
                K key{};
                V value{};
                StorageTraits<K>::Set(&key, k);
                StorageTraits<V>::Set(&value, v);
                return Tr::TryAdd(*static_cast<C*>(c), key, value);
            };
            ops.find = [](void* c, const void* k) -> void* {
                return Tr::Find(*static_cast<C*>(c), *static_cast<const K*>(k));
            };
        } else {
            using E = typename Tr::Element;
            ops.forEach = [](const void* c, FunctionRef<void(const void*)> visit) {
                Tr::ForEach(*static_cast<const C*>(c), [&](const E& e) { visit(&e); });
            };
            if constexpr (requires(C& c) { Tr::At(c, std::size_t{}); })
                ops.at = [](void* c, std::size_t i) -> void* { return Tr::At(*static_cast<C*>(c), i); };
            if constexpr (requires(C& c, const E& e) { Tr::Set(c, std::size_t{}, e); })
                ops.set = [](void* c, std::size_t i, const void* e) {
                    Tr::Set(*static_cast<C*>(c), i, *static_cast<const E*>(e));
                };
            if constexpr (requires(C& c) { Tr::AddDefault(c); })
                ops.addDefault = [](void* c) -> void* { return Tr::AddDefault(*static_cast<C*>(c)); };
            if constexpr (requires(C& c, const E& e) { Tr::Add(c, e); }) {
                ops.add = [](void* c, const void* e) { return Tr::Add(*static_cast<C*>(c), *static_cast<const E*>(e)); };
                ops.addBox = [](void* c, const Box& b) {
                    // As with tryAddBoxes, the element is converted first and added afterwards, so
                    // a failed conversion leaves the container as it was.
                    E element{};
                    StorageTraits<E>::Set(&element, b);
                    return Tr::Add(*static_cast<C*>(c), element);
                };
            }
            if constexpr (requires(C& c, const E& e) { Tr::Insert(c, std::size_t{}, e); })
                ops.insert = [](void* c, std::size_t i, const void* e) {
                    Tr::Insert(*static_cast<C*>(c), i, *static_cast<const E*>(e));
                };
            if constexpr (requires(C& c) { Tr::Resize(c, std::size_t{}); })
                ops.resize = [](void* c, std::size_t n) { Tr::Resize(*static_cast<C*>(c), n); };
            if constexpr (requires(const C& c) { Tr::Data(c); }) {
                ops.elements = [](const void* c) -> const void* { return Tr::Data(*static_cast<const C*>(c)); };
                // Element i lies i * stride bytes after the address from `elements`: with a 4-byte
                // element, index 3 is at byte 12. Containers whose traits have no Data keep a
                // stride of 0.
                ops.stride = sizeof(E);
                if constexpr (requires { Tr::DataInFirstWord(); })
                    ops.elementsInFirstWord = Tr::DataInFirstWord();
            }
        }
        // For a set the element itself is the key. Other element containers get neither contains
        // nor remove.
        if constexpr (Tr::Kind == ContainerKind::Dictionary)
            AddKeyOps<C, typename Tr::Key>(ops);
        else if constexpr (Tr::Kind == ContainerKind::HashSet)
            AddKeyOps<C, typename Tr::Element>(ops);
        return ops;
    }

    template <class C, class K>
    static void AddKeyOps(ContainerOps& ops)
    {
        using Tr = ContainerTraits<C>;
        ops.contains = [](const void* c, const void* k) {
            return Tr::Contains(*static_cast<const C*>(c), *static_cast<const K*>(k));
        };
        ops.remove = [](void* c, const void* k) { return Tr::Remove(*static_cast<C*>(c), *static_cast<const K*>(k)); };
    }

    // Takes the place of a handwritten table and has the same signature, so Registration can call
    // it like any other. It runs after InitFromCpp and corrects the kind and base which that step
    // derived from the C++ type.
    template <class C>
    static void DescribeContainer(TypeBuilder<C>& builder)
    {
        using Tr = ContainerTraits<C>;
        TypeInfo& t = builder._info;
        t._flags |= TypeInfo::kBaseLibrary;
        t._module = "System";
        auto container = std::unique_ptr<ContainerInfo>(new ContainerInfo());
        container->_kind = Tr::Kind;
        container->_ops = MakeContainerOps<C>();
        if constexpr (Tr::Kind == ContainerKind::Dictionary) {
            container->_key = &kStorageOps<typename Tr::Key>;
            container->_value = &kStorageOps<typename Tr::Value>;
            SetGeneric<typename Tr::Key, typename Tr::Value>(t, Tr::Definition);
        } else {
            container->_element = &kStorageOps<typename Tr::Element>;
            if constexpr (Tr::Kind != ContainerKind::Array)
                SetGeneric<typename Tr::Element>(t, Tr::Definition);
            else
                (void)TypeOf<typename Tr::Element>(); // the element's name makes the array's
        }
        t._container = std::move(container);
        // Only the kind is set for a nullable; its base stays the one that InitFromCpp chose.
        if constexpr (Tr::Kind == ContainerKind::Nullable) {
            t._kind = TypeKind::Struct;
        } else {
            // The runtime sees a class here, but the storage and value operations set by
            // InitFromCpp are left alone. Code that needs to know how the C++ object is held must
            // look at the storage, not at the kind.
            t._kind = TypeKind::Class;
            t._base = Tr::Kind == ContainerKind::Array ? &ArrayTypeInfo : &TypeOf<Object>;
        }
    }
};

} // namespace Detail

// The builder a registration table receives as `t`.
template <class T>
class TypeBuilder {
    using A = Detail::MetadataAccess;

public:
    // The builder keeps a reference and writes through it at once. There is no commit step, and an
    // exception in a table leaves the record partly filled.
    explicit TypeBuilder(TypeInfo& info) noexcept : _info(info) {}

    // Refines the field just added, by its index. The chained calls return this builder and not
    // the TypeBuilder, so the next type-level call starts again from `t`.
    class FieldBuilder {
    public:
        // Not public (C++ access has nothing to do with it: the runtime's view is recorded).
        FieldBuilder& NonPublic() { return Flag(A::kFieldPublic, false); }
        FieldBuilder& ReadOnly() { return Flag(A::kFieldReadOnly, true); }
        // The serialized-field marker.
        FieldBuilder& SerializeField() { return Flag(A::kFieldSerializeField, true); }
        FieldBuilder& NonSerialized() { return Flag(A::kFieldNonSerialized, true); }
        // `FullPrecisionAttribute`.
        FieldBuilder& FullPrecision() { return Flag(A::kFieldFullPrecision, true); }
        // `ChannelAttribute(channel)`.
        FieldBuilder& Channel(std::uint32_t channel)
        {
            A::SetFieldChannel(_info, _index, channel);
            return *this;
        }
        FieldBuilder& WithAttribute(std::shared_ptr<const Attribute> attribute)
        {
            // Attributes add up: several calls on one field keep them all in call order.
            A::AddFieldAttribute(_info, _index, std::move(attribute));
            return *this;
        }

    private:
        friend class TypeBuilder;
        FieldBuilder(TypeInfo& info, std::size_t index) : _info(info), _index(index) {}
        FieldBuilder& Flag(std::uint32_t flag, bool on)
        {
            A::SetFieldFlag(_info, _index, flag, on);
            return *this;
        }
        TypeInfo& _info;
        std::size_t _index;
    };

    class MethodBuilder {
    public:
        MethodBuilder& NonPublic()
        {
            A::SetMethodPublic(_info, _index, false);
            return *this;
        }

    private:
        friend class TypeBuilder;
        MethodBuilder(TypeInfo& info, std::size_t index) : _info(info), _index(index) {}
        TypeInfo& _info;
        std::size_t _index;
    };

    // Owner is T for an instance property and void for a static one. It is carried along so that a
    // setter's thunk treats the target the same way as the getter's.
    template <class Owner>
    class PropertyBuilder {
    public:
        // A setter: void (T::*)(V), or void (*)(T&, V); for a static property void (*)(V).
        template <class S>
        PropertyBuilder& Setter(S setter)
        {
            A::template SetPropertySetter<Owner>(_info, _index, setter);
            return *this;
        }
        PropertyBuilder& NonPublic()
        {
            A::SetPropertyPublic(_info, _index, false);
            return *this;
        }

    private:
        friend class TypeBuilder;
        PropertyBuilder(TypeInfo& info, std::size_t index) : _info(info), _index(index) {}
        TypeInfo& _info;
        std::size_t _index;
    };

    // ---- identity and shape ----

    TypeBuilder& Module(std::string_view module)
    {
        A::SetModule(_info, module);
        return *this;
    }
    // The declaring type of a nested type (its name joins the declaring type's with "+").
    template <class D>
    TypeBuilder& DeclaringType()
    {
        // The getter is stored and not called, so a nested type and its declaring type may be
        // registered in either order.
        A::SetDeclaring(_info, &TypeOf<D>);
        return *this;
    }
    // A class template's instance: the definition's full name ("Ns.Outer+Pair`2") and the C++
    // arguments, whose TypeInfos make the instance's names.
    template <class... Args>
    TypeBuilder& Generic(std::string_view definition)
    {
        A::template SetGeneric<Args...>(_info, definition);
        return *this;
    }
    template <class B>
    TypeBuilder& Base()
    {
        A::template SetBaseClass<T, B>(_info);
        return *this;
    }
    template <class I>
    TypeBuilder& Implements()
    {
        A::template AddInterface<T, I>(_info);
        return *this;
    }
    TypeBuilder& Abstract() { return Flag(A::kTypeAbstract); }
    TypeBuilder& BaseLibrary() { return Flag(A::kTypeBaseLibrary); }
    // The runtime type code of a base-library value type (DateTime); others keep their default.
    TypeBuilder& Code(TypeCode code)
    {
        A::SetCode(_info, code);
        return *this;
    }

    // ---- markers ----

    TypeBuilder& Serializable() { return Flag(A::kTypeSerializable); }
    // `RawAttribute`.
    TypeBuilder& Raw() { return Flag(A::kTypeRaw); }
    // An enumeration of flags.
    TypeBuilder& Flags() { return Flag(A::kTypeFlags); }
    // `RegisterImplicitTypesAttribute` with `Types` = Ts.
    template <class... Ts>
    TypeBuilder& RegisterImplicitTypes()
    {
        A::template AddImplicitTypes<Ts...>(_info);
        return *this;
    }
    TypeBuilder& WithAttribute(std::shared_ptr<const Attribute> attribute)
    {
        A::AddAttribute(_info, std::move(attribute));
        return *this;
    }

    // ---- members ----

    // An instance field of T, in declaration order. Members of a base belong to the base's table.
    template <class M, class Owner>
    FieldBuilder Field(std::string_view name, M Owner::*member)
    {
        // For an inherited member, `&Derived::_x` has the type of a pointer into the base, so
        // Owner is deduced as the base and the check catches a field listed in the wrong table.
        static_assert(std::is_same_v<Owner, T>, "register a field in the table of the class that declares it");
        static_assert(!std::is_member_function_pointer_v<M Owner::*>, "a field is a data member");
        return FieldBuilder(_info, A::AddField(_info, name, member));
    }
    // M is deduced with its const, so the address of a constant yields a read-only field without a
    // call to ReadOnly().
    template <class M>
    FieldBuilder StaticField(std::string_view name, M* address)
    {
        return FieldBuilder(_info, A::AddStaticField(_info, name, address));
    }
    // An instance method: a member function of T (or of a base of T), or a function taking T&
    // first. Pick overloads with Sys::Overload.
    template <class F>
    MethodBuilder Method(std::string_view name, F function)
    {
        return MethodBuilder(_info, A::template AddMethod<T>(_info, name, function));
    }
    template <class F>
    MethodBuilder StaticMethod(std::string_view name, F* function)
    {
        // void as the instance type tells AddMethod to mark the method static and to keep the
        // first parameter in the list.
        return MethodBuilder(_info, A::template AddMethod<void>(_info, name, function));
    }
    // A getter: R (T::*)() const, or R (*)(const T&).
    template <class G>
    PropertyBuilder<T> Property(std::string_view name, G getter)
    {
        return PropertyBuilder<T>(_info, A::template AddProperty<T>(_info, name, getter));
    }
    template <class R>
    PropertyBuilder<void> StaticProperty(std::string_view name, R (*getter)())
    {
        return PropertyBuilder<void>(_info, A::template AddProperty<void>(_info, name, getter));
    }
    template <class... Args>
    TypeBuilder& Constructor()
    {
        A::template AddConstructor<T, Args...>(_info);
        return *this;
    }
    // An enumeration member, in declaration order.
    TypeBuilder& Member(std::string_view name, T value)
        requires std::is_enum_v<T>
    {
        A::AddMember(_info, name, value);
        return *this;
    }

private:
    // InfoOf and DescribeContainer reach the record through the builder's private reference.
    friend struct Detail::MetadataAccess;
    TypeBuilder& Flag(std::uint32_t flag)
    {
        A::AddFlags(_info, flag);
        return *this;
    }
    TypeInfo& _info;
};

namespace Detail {

// The one TypeInfo of T, made on first use from its table.
template <class T>
struct Registration {
    static const TypeInfo& Info(const char* fullName, void (*describe)(TypeBuilder<T>&))
    {
        // Concurrent first callers wait until one of them has built the record; later calls ignore
        // the arguments. While Build runs, the table must not ask for this same type's TypeInfo,
        // since re-entering the initialisation of a local static is undefined. That is why tables
        // store &TypeOf<X> and do not call it.
        static TypeInfo* const info = Build(fullName, describe);
        return *info;
    }

private:
    static TypeInfo* Build(const char* fullName, void (*describe)(TypeBuilder<T>&))
    {
        TypeInfo* info = MetadataAccess::NewType();
        MetadataAccess::InitFromCpp<T>(*info);
        // Null for template instances and containers, whose names are made from the definition and
        // the arguments.
        if (fullName)
            MetadataAccess::SetFullName(*info, fullName);
        TypeBuilder<T> builder(*info);
        describe(builder);
        // Must come last: it forms the names and enters the type into the catalog, where other
        // code can find it, so the table's content has to be in place by then.
        MetadataAccess::Complete(*info);
        return info;
    }
};

// Enters T into the catalog when the program starts.
template <class T>
struct AutoRegister {
    // The call is made for its effect. If another static initialiser has asked for the type
    // already, it just returns the existing record.
    AutoRegister() { (void)TypeOf<T>(); }
};

} // namespace Detail

// The SysStaticType() of a class template's instance, whose SysDescribe names the definition with
// t.template Generic<Args...>("Ns.Name`N"):
//     template <class T> const Sys::TypeInfo& Gen<T>::SysStaticType() { return Sys::TemplateRegistration<Gen>(); }
template <class X>
const TypeInfo& TemplateRegistration()
{
    return Detail::Registration<X>::Info(nullptr, &X::SysDescribe);
}

// Every container with ContainerTraits registers itself.
template <RegisteredContainer C>
const TypeInfo& SysTypeOf(TypeTag<C>)
{
    // No AutoRegister object goes with this, so a container type gets its TypeInfo when TypeOf is
    // first called for it, for example when the type of a field is looked up.
    return Detail::Registration<C>::Info(nullptr, &Detail::MetadataAccess::DescribeContainer<C>);
}

} // namespace Sys

// The ## operator joins its operands without expanding them. The extra step lets __LINE__ become a
// number first; joined directly, two tables in one .cpp would both define a name ending in the
// word __LINE__ and clash.
#define SYS_DETAIL_CAT2(a, b) a##b
#define SYS_DETAIL_CAT(a, b) SYS_DETAIL_CAT2(a, b)

// The table of a type declared with SYS_TYPE or SYS_OBJECT, at global scope in the type's .cpp,
// followed by the table's body (which receives the builder as `t`).
#define SYS_DEFINE_TYPE(X, FULL_NAME)                                                                 \
    const ::Sys::TypeInfo& X::SysStaticType()                                                          \
    {                                                                                                \
        return ::Sys::Detail::Registration<X>::Info(FULL_NAME, &X::SysDescribe);                       \
    }                                                                                                \
    static const ::Sys::Detail::AutoRegister<X> SYS_DETAIL_CAT(rtAutoRegister_, __LINE__);             \
    void X::SysDescribe([[maybe_unused]] ::Sys::TypeBuilder<X>& t)

// The table of a type declared with SYS_TYPE_OF, inside the namespace of that declaration.
#define SYS_DEFINE_TYPE_OF(T, FULL_NAME)                                                              \
    static void SYS_DETAIL_CAT(rtDescribe_, __LINE__)(::Sys::TypeBuilder<T> & t);                      \
    SYS_TYPE_OF(T) { return ::Sys::Detail::Registration<T>::Info(FULL_NAME, &SYS_DETAIL_CAT(rtDescribe_, __LINE__)); } \
    static const ::Sys::Detail::AutoRegister<T> SYS_DETAIL_CAT(rtAutoRegister_, __LINE__);             \
    static void SYS_DETAIL_CAT(rtDescribe_, __LINE__)([[maybe_unused]] ::Sys::TypeBuilder<T> & t)
