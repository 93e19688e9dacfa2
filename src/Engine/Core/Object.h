#pragma once
// The root of everything the engine owns in a scene: scene objects and their components. Each has
// a process-wide unique instance id and a destroyed flag. The scene graph holds them strongly
// (a scene holds its root objects, an object its children and components); everything else refers
// to them through weak handles (`Ref<T>`, or a `std::weak_ptr<T>` field), which read as none as
// soon as the object is destroyed. Code that waits (a task, a routine) keeps a handle, never a raw
// pointer, and checks it after every wait.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Engine {

namespace Detail {
struct ObjectAccess;
} // namespace Detail

class Object : public Sys::Object {
    SYS_OBJECT(Object)

public:
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole process, never reused.
    std::int32_t GetInstanceID() const noexcept { return _instanceId; }
    // Destroyed immediately, or at the end of the frame in which it was queued for destruction.
    // A destroyed object stays a valid C++ object for as long as something holds it strongly, but
    // every handle to it reads as none.
    bool IsDestroyed() const noexcept { return _destroyed; }
    // Queued for destruction at the end of this frame (or after a delay) and not yet destroyed.
    bool IsDestroyQueued() const noexcept { return _destroyQueued; }

    // A scene object's own name; a component's is its scene object's.
    virtual const std::string& name() const = 0;

    // A strong reference to this object (null once the engine let go of it).
    std::shared_ptr<Object> SharedFromThis() const noexcept { return _self.lock(); }
    const std::weak_ptr<Object>& WeakFromThis() const noexcept { return _self; }

protected:
    Object() noexcept;

private:
    friend struct Detail::ObjectAccess;
    std::weak_ptr<Object> _self;
    std::int32_t _instanceId;
    bool _destroyed = false;
    bool _destroyQueued = false;
};

namespace Detail {
// The engine's own access to the bookkeeping of objects.
struct ObjectAccess {
    static void Adopt(const std::shared_ptr<Object>& object) { object->_self = object; }
    static void MarkDestroyed(Object& object) noexcept
    {
        object._destroyed = true;
        object._destroyQueued = false;
    }
    static bool TryQueueDestroy(Object& object) noexcept
    {
        if (object._destroyed || object._destroyQueued)
            return false;
        object._destroyQueued = true;
        return true;
    }
};

// The engine object behind a pointer to a class or to an interface an engine class implements.
template <class T>
const Object* EngineObjectOf(const T* pointer) noexcept
{
    if (!pointer)
        return nullptr;
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<const Object*>(pointer);
    else
        return dynamic_cast<const Object*>(pointer);
}
} // namespace Detail

// Makes an engine object (scene objects and components are made by the engine; this is for the
// engine's factories and for tests of detached components).
template <class T, class... Args>
std::shared_ptr<T> MakeObject(Args&&... args)
{
    static_assert(std::is_base_of_v<Object, T>, "MakeObject makes engine objects");
    auto object = Sys::MakeShared<T>(std::forward<Args>(args)...);
    Detail::ObjectAccess::Adopt(object);
    return object;
}

// A weak handle to an engine object, or to an interface an engine object implements. It reads as
// none (false, null, equal to nullptr) once the object is destroyed, whether or not the memory is
// still held. Main thread only, like the objects themselves.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {} // NOLINT: a handle to nothing
    Ref(T* pointer) noexcept { Reset(pointer); } // NOLINT: handles are taken from live pointers
    Ref(const std::shared_ptr<T>& pointer) noexcept { Reset(pointer.get()); } // NOLINT
    Ref(const std::weak_ptr<T>& pointer) noexcept { Reset(pointer.lock().get()); } // NOLINT
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) noexcept // NOLINT: a handle to a derived class is a handle to its base
        : _owner(other._owner), _object(other._object), _pointer(other._pointer)
    {
    }

    void Reset(T* pointer = nullptr) noexcept
    {
        _pointer = pointer;
        _object = Detail::EngineObjectOf(pointer);
        if (_object) {
            _owner = _object->WeakFromThis();
            SYS_ASSERT(!_owner.expired(), "a handle needs an object made by the engine");
        } else {
            _owner.reset();
            _pointer = nullptr;
        }
    }

    // The object, or null when there is none or it was destroyed.
    T* get() const noexcept { return Alive() ? _pointer : nullptr; }
    bool Alive() const noexcept { return _pointer && !_owner.expired() && !_object->IsDestroyed(); }
    explicit operator bool() const noexcept { return Alive(); }
    T* operator->() const noexcept
    {
        SYS_ASSERT(Alive(), "use of a destroyed engine object");
        return _pointer;
    }
    T& operator*() const noexcept
    {
        SYS_ASSERT(Alive(), "use of a destroyed engine object");
        return *_pointer;
    }
    // A strong reference, or null; keeps the memory, not the object's life in the scene.
    std::shared_ptr<T> Lock() const noexcept
    {
        if (!Alive())
            return nullptr;
        auto owner = _owner.lock();
        return owner ? std::shared_ptr<T>(owner, _pointer) : nullptr;
    }
    std::weak_ptr<T> Weak() const noexcept { return Lock(); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a.Alive(); }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.get() == b; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<Object> _owner;
    const Object* _object = nullptr; // valid while _owner has not expired
    T* _pointer = nullptr;
};

// The object a weak field refers to, or null when it is gone or destroyed. The pointer is valid
// until the object is destroyed; do not keep it across a wait.
template <class T>
T* Live(const std::weak_ptr<T>& pointer) noexcept
{
    auto shared = pointer.lock();
    if (!shared)
        return nullptr;
    const Object* object = Detail::EngineObjectOf(shared.get());
    return !object || !object->IsDestroyed() ? shared.get() : nullptr;
}

// A weak field from a live pointer (null stays null).
template <class T>
std::weak_ptr<T> WeakOf(T* pointer) noexcept
{
    return Ref<T>(pointer).Weak();
}

} // namespace Engine
