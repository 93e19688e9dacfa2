#pragma once
// `Sys::Object`, the root object type ("System.Object"): the base of every registered class whose
// instances live behind shared ownership (world objects, commands, events, attributes, records
// that may be null or polymorphic). It answers its exact runtime type, gives the runtime's default
// text, and has an end-of-life hook that runs while the object is still whole.
//
// Create instances with Sys::MakeShared (or TypeInfo::Create / CreateBlank), never with
// std::make_shared: only the owner made there runs Finalize() when the last owner lets go.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Sys {

class Object {
public:
    Object() noexcept = default;
    explicit Object(Blank) noexcept {}
    Object(const Object&) noexcept = default;
    Object& operator=(const Object&) noexcept = default;
    virtual ~Object() = default;

    // The exact runtime type (what SYS_OBJECT declares for each class).
    virtual const TypeInfo& GetType() const;
    // The runtime's default text of an object: its type's full name.
    virtual std::string ToString() const;

protected:
    // The last shared owner is letting go. Runs once, before destruction, so the exact type and
    // every field are still there (a destructor of a base would see only the base).
    virtual void Finalize() noexcept {}

private:
    friend struct ObjectDeleter;
};

// The deleter of every shared owner the layer makes: Finalize(), then destruction.
struct ObjectDeleter {
    void operator()(Object* object) const noexcept
    {
        object->Finalize();
        delete object;
    }
    static void Finalize(Object& object) noexcept { object.Finalize(); }
};

namespace Detail {
// An object and its owner count in one block (one allocation where a deleter takes two); the
// end-of-life hook runs while the object is whole, then it is destroyed, as with ObjectDeleter.
template <class T>
struct SharedSlot {
    template <class... Args>
    explicit SharedSlot(Args&&... args) : object(std::forward<Args>(args)...)
    {
    }
    SharedSlot(const SharedSlot&) = delete;
    SharedSlot& operator=(const SharedSlot&) = delete;
    ~SharedSlot() { ObjectDeleter::Finalize(object); }

    T object;
};
} // namespace Detail

template <class T, class... Args>
std::shared_ptr<T> MakeShared(Args&&... args)
{
    static_assert(std::is_base_of_v<Object, T>, "Sys::MakeShared makes Sys::Object instances");
    if constexpr (requires(T& object) { object.weak_from_this(); }) {
        // Only an owner made from the pointer itself sets up shared_from_this.
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), ObjectDeleter{});
    } else {
        auto slot = std::make_shared<Detail::SharedSlot<T>>(std::forward<Args>(args)...);
        T* const object = &slot->object;
        return std::shared_ptr<T>(std::move(slot), object);
    }
}

namespace Detail {
// GetType() of a class declared with SYS_OBJECT: the declared class must be the exact class of the
// instance. A subclass without its own SYS_OBJECT (and registration) stops here, loudly, instead of
// passing itself off as its base.
const TypeInfo& CheckExactType(const Object& self, const std::type_info& declared, const TypeInfo& info);
} // namespace Detail

} // namespace Sys

// First in the body of a class deriving from Sys::Object: the registration hook (as SYS_TYPE) and
// the exact-type override. It leaves the access at private, like the start of a class body.
#define SYS_OBJECT(X)                                                                                 \
public:                                                                                              \
    SYS_TYPE(X)                                                                                       \
    using SysObjectSelf = X;                                                                          \
    const ::Sys::TypeInfo& GetType() const override                                                   \
    {                                                                                                \
        return ::Sys::Detail::CheckExactType(*this, typeid(X), SysStaticType());                       \
    }                                                                                                \
                                                                                                     \
private:

namespace Sys {

// The base of marker records placed on types and fields ("System.Attribute").
class Attribute : public Object {
    SYS_OBJECT(Attribute)

protected:
    Attribute() noexcept = default;
    explicit Attribute(Blank b) noexcept : Object(b) {}
};

} // namespace Sys

