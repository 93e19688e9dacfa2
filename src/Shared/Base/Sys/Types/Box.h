#pragma once
// `Sys::Box`: an untyped value with its exact runtime type, what the managed runtime calls an
// object reference. It is either null, a copy of a value of a registered value type (numbers,
// strings, enumerations, structures, containers), or a shared reference to an instance of a
// registered class. Copying a value box copies the value; copying a reference box shares the
// object. Field access, container walks, polymorphic values and method calls all trade in boxes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Sys {

namespace Detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsWeakPtr : std::false_type {};
template <class T>
struct IsWeakPtr<std::weak_ptr<T>> : std::true_type {};

// Registered classes are polymorphic and live behind shared ownership; every other registered
// type is held by value.
template <class T>
inline constexpr bool IsReferenceType = std::is_polymorphic_v<T>;

// An instance reached through an interface whose class does not derive from Sys::Object.
[[noreturn]] void ThrowNotAnObject(const std::type_info& interfaceType);
} // namespace Detail

// A reference to a class names the class: TypeOf<std::shared_ptr<Card>>() is TypeOf<Card>().
template <class C>
const TypeInfo& SysTypeOf(TypeTag<std::shared_ptr<C>>)
{
    return TypeOf<C>();
}
template <class C>
const TypeInfo& SysTypeOf(TypeTag<std::weak_ptr<C>>)
{
    return TypeOf<C>();
}

class Box {
public:
    Box() noexcept = default;
    Box(const Box& other);
    Box(Box&& other) noexcept;
    Box& operator=(const Box& other);
    Box& operator=(Box&& other) noexcept;
    ~Box();

    // A box of any C++ value whose type is registered: a value type is copied (or moved), a
    // std::shared_ptr or std::weak_ptr to a class gives a reference (null for a null pointer), a
    // Box is passed on unchanged.
    template <class T>
    static Box From(T&& value);
    // A copy of the value at `value`, of the value type `type`.
    static Box CopyOf(const TypeInfo& type, const void* value);
    // A reference to `object`, whose exact type its GetType() gives.
    static Box OfObject(std::shared_ptr<Object> object);

    bool IsNull() const noexcept { return _type == nullptr; }
    explicit operator bool() const noexcept { return _type != nullptr; }
    // The exact runtime type of the value, null for the null box.
    const TypeInfo* Type() const noexcept { return _type; }
    // The value of a value box, or the instance (of exactly Type()) of a reference box.
    const void* Data() const noexcept
    {
        switch (_mode) {
        case Mode::Inline:
            return _storage;
        case Mode::Heap: {
            void* p;
            std::memcpy(&p, _storage, sizeof p);
            return p;
        }
        case Mode::Shared:
            return Owner().get();
        case Mode::Null:
            break;
        }
        return nullptr;
    }
    void* Data() noexcept { return const_cast<void*>(static_cast<const Box*>(this)->Data()); }
    bool IsReference() const noexcept { return _mode == Mode::Shared; }

    // For a value type: the box holds exactly a T. For a class: the box refers to an instance that
    // is a T (the class, a subclass, or an implementation of the interface T).
    template <class T>
    bool Is() const noexcept;
    // The value of a value box of exactly type T; any other box is an InvalidCastException.
    template <class T>
    const T& Get() const;
    template <class T>
    T* TryGet() noexcept;
    template <class T>
    const T* TryGet() const noexcept;
    // The instance as a C: null for the null box; an InvalidCastException when the box holds
    // something else.
    template <class C>
    std::shared_ptr<C> GetShared() const;
    // As GetShared, but null instead of an error.
    template <class C>
    std::shared_ptr<C> TryGetShared() const noexcept;
    // The instance as the root object type (null for null and value boxes).
    std::shared_ptr<Object> GetObject() const noexcept;

private:
    friend class TypeInfo;
    friend class MethodInfo;
    friend class PropertyInfo;
    enum class Mode : std::uint8_t { Null, Inline, Heap, Shared };

    // A new value of `type`, made by its parameterless or its blank constructor.
    static Box Make(const TypeInfo& type, bool blank);
    static Box MoveOf(const TypeInfo& type, void* value);
    static Box SharedOf(const TypeInfo& exactType, std::shared_ptr<void> instance);
    template <class C>
    static Box FromShared(const std::shared_ptr<C>& pointer);
    // The instance cast to `target`, null when it is not one (or the box holds no instance).
    void* CastInstance(const TypeInfo& target) const noexcept;
    const std::shared_ptr<void>& Owner() const noexcept
    {
        return *std::launder(reinterpret_cast<const std::shared_ptr<void>*>(_storage));
    }
    [[noreturn]] void ThrowCast(const TypeInfo& target) const;
    void Reset() noexcept;
    void CopyFrom(const Box& other);
    void MoveFrom(Box& other) noexcept;

    const TypeInfo* _type = nullptr;
    Mode _mode = Mode::Null;
    // Inline: the value itself. Heap: a pointer to it. Shared: a std::shared_ptr<void> to the
    // instance (most-derived address).
    alignas(8) unsigned char _storage[16] = {};
};

template <class T>
Box Box::From(T&& value)
{
    using D = Bare<T>;
    if constexpr (std::is_same_v<D, Box>) {
        return std::forward<T>(value);
    } else if constexpr (Detail::IsSharedPtr<D>::value) {
        return FromShared(value);
    } else if constexpr (Detail::IsWeakPtr<D>::value) {
        return FromShared(value.lock());
    } else {
        static_assert(!Detail::IsReferenceType<D>, "box a class instance through its std::shared_ptr");
        if constexpr (std::is_rvalue_reference_v<T&&> && !std::is_const_v<std::remove_reference_t<T>>)
            return MoveOf(TypeOf<D>(), static_cast<void*>(std::addressof(value)));
        else
            return CopyOf(TypeOf<D>(), static_cast<const void*>(std::addressof(value)));
    }
}

template <class C>
Box Box::FromShared(const std::shared_ptr<C>& pointer)
{
    if (!pointer)
        return {};
    using M = std::remove_cv_t<C>;
    Object* object;
    if constexpr (std::is_base_of_v<Object, M>) {
        object = const_cast<M*>(pointer.get());
    } else {
        // An interface: the implementing class is an Sys::Object, reached by the one exact cast
        // C++ offers between unrelated bases.
        object = dynamic_cast<Object*>(const_cast<M*>(pointer.get()));
        if (!object)
            Detail::ThrowNotAnObject(typeid(M));
    }
    return OfObject(std::shared_ptr<Object>(pointer, object));
}

template <class T>
bool Box::Is() const noexcept
{
    if (!_type)
        return false;
    if constexpr (Detail::IsReferenceType<T>)
        return CastInstance(TypeOf<T>()) != nullptr;
    else
        return _type == &TypeOf<T>();
}

template <class T>
const T& Box::Get() const
{
    static_assert(!Detail::IsReferenceType<T>, "use GetShared for class instances");
    if (_type != &TypeOf<T>())
        ThrowCast(TypeOf<T>());
    return *static_cast<const T*>(Data());
}

template <class T>
T* Box::TryGet() noexcept
{
    static_assert(!Detail::IsReferenceType<T>, "use TryGetShared for class instances");
    return _type == &TypeOf<T>() ? static_cast<T*>(Data()) : nullptr;
}

template <class T>
const T* Box::TryGet() const noexcept
{
    static_assert(!Detail::IsReferenceType<T>, "use TryGetShared for class instances");
    return _type == &TypeOf<T>() ? static_cast<const T*>(Data()) : nullptr;
}

template <class C>
std::shared_ptr<C> Box::GetShared() const
{
    static_assert(Detail::IsReferenceType<std::remove_cv_t<C>>, "GetShared takes a class type");
    if (!_type)
        return nullptr;
    void* p = CastInstance(TypeOf<C>());
    if (!p)
        ThrowCast(TypeOf<C>());
    return std::shared_ptr<C>(Owner(), static_cast<C*>(p));
}

template <class C>
std::shared_ptr<C> Box::TryGetShared() const noexcept
{
    static_assert(Detail::IsReferenceType<std::remove_cv_t<C>>, "TryGetShared takes a class type");
    void* p = _type ? CastInstance(TypeOf<C>()) : nullptr;
    if (!p)
        return nullptr;
    return std::shared_ptr<C>(Owner(), static_cast<C*>(p));
}

} // namespace Sys
