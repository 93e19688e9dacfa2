#pragma once
// `WorldObject`, the base of every piece of game state in a logic world, and `MakeObject`, the one
// way to create an object that joins a world.
//
// Ownership (see docs/logic-world.md): the object graph owns its objects (a parent holds its
// children by std::shared_ptr, back references are std::weak_ptr); the world's registry holds
// weak references only. When the last owner lets go of an object that still belongs to a world,
// its end-of-life hook reports (id, flags, type) to the world's thread-safe queue; the world turns
// that into "finalized" (and "destroyed", when the object was never destroyed) at its next
// synchronisation. Destroy() does not free anything: a destroyed object stays a valid object with
// the Destroyed flag for as long as something refers to it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "Platform/Tidewell/World/UpdateHandler.h"
#include "Platform/Tidewell/World/WorldFwd.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Tidewell {

namespace Detail {
struct ObjectAccess;
struct ConstructionFrame;
} // namespace Detail

class WorldObject : public Sys::Object {
    SYS_OBJECT(WorldObject)

public:
    // A detached object: id 0, no flags, no world. Loaders make objects this way (through the type
    // metadata's blank construction) and register them later under a known id.
    explicit WorldObject(Sys::Blank b) noexcept;
    // Joins `world` at once: the world hands out the next id and records the object as added. The
    // object must be made by Tidewell::MakeObject (the registry needs its shared owner while it
    // is being constructed).
    explicit WorldObject(IWorld& world);
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;
    ~WorldObject() override;

    // The world the object belongs to; null for a detached object and once its world is gone (or
    // is being torn down). In line: game code asks for it at every turn, and the answer is two loads.
    IWorld* World() const noexcept { return worldLink_.expired() ? nullptr : world_; }
    std::uint32_t Id() const noexcept { return id_; }
    // The public flags only: the world's own bit (DropsEnd) is no one else's.
    ESystemFlags SFlags() const noexcept { return sflags_ & ~DropsEnd; }

    // Binds the object to a world under `id` and clears Updated; the world's own registration.
    void SetWorld(std::uint32_t id, IWorld* value);

    bool IsDirty() const noexcept { return HasAnyFlag(sflags_, ESystemFlags::Updated); }
    bool IsUpdated() const noexcept { return IsDirty(); }
    bool IsDestroyed() const noexcept { return HasAnyFlag(sflags_, ESystemFlags::Destroyed); }
    bool IsAdded() const noexcept { return HasAnyFlag(sflags_, ESystemFlags::Added); }
    // true: marks the object changed (recorded at most once between two synchronisations; in a
    // world without CanUpdate and without DirectUpdateEnabled it raises "World is readonly").
    // false: clears Updated and records nothing.
    // In line: most marks find the object marked already, and only the others are recorded.
    void IsDirty(bool value)
    {
        if (value && IsDirty())
            return;
        ChangeDirty(value);
    }
    void MakeDirty() { IsDirty(true); }

    // Stores `value` into `target` (a field of this object), then marks the object changed. There is
    // no comparison: an equal value still marks it.
    template <class T>
    void Set(T& target, std::type_identity_t<T> value)
    {
        target = std::move(value);
        IsDirty(true);
    }

    void SetFlag(ESystemFlags flags) noexcept { sflags_ = sflags_ | flags; }
    void ClearFlag(ESystemFlags flags) noexcept { sflags_ = sflags_ & ~flags; }

    // Sets Destroyed once, runs OnDestroy(), then tells the world (a Destroyed record, and every
    // update handler under this id removed). A second call does nothing. A detached object only
    // gets the flag and OnDestroy().
    void Destroy();
    // The quiet form: sets Destroyed and (when `call`) runs OnDestroy(), records nothing, tells
    // nobody. True when the object was not destroyed before.
    bool ProcessDestroy(bool call);

    // Per-step handlers under this object's id, through the world (ignored without CanSubscribe).
    void Subscribe(UpdateHandler func, std::int32_t layer);
    void Unsubscribe(const UpdateHandler& func);
    // A method of this object, bound weakly: `Subscribe(&Card::OnStep, 0)`.
    template <class T>
    void Subscribe(bool (T::*method)(float), std::int32_t layer)
    {
        Subscribe(UpdateHandler::Bind(SelfAs<T>(), method), layer);
    }
    template <class T>
    void Unsubscribe(bool (T::*method)(float))
    {
        Unsubscribe(UpdateHandler::Bind(SelfAs<T>(), method));
    }

    // The object's shared owner (empty for an object made outside MakeObject that no world has
    // registered yet). Usable inside constructors of objects made by MakeObject.
    std::shared_ptr<WorldObject> SharedFromThis() const noexcept { return self_.lock(); }
    std::weak_ptr<WorldObject> WeakFromThis() const noexcept { return self_; }
    template <class T>
    std::shared_ptr<T> SharedFromThisAs() const noexcept
    {
        return Sys::CachedPointerCast<T>(self_.lock());
    }

protected:
    // The object is destroyed: destroy the objects it owns, release run-time companions.
    virtual void OnDestroy() {}
    // The registry lets the object go (the synchronisation after its destruction, or a replica
    // applying its destruction).
    virtual void OnDispose() {}
    // End of life: reports to the world, from whatever thread lets go last. Final: the storage of
    // MakeObject reports through EndLife, which an override here would not see.
    void Finalize() noexcept final;

private:
    friend class WorldObjects;
    friend class IWorld;
    friend class WorldWrapper;
    friend struct Detail::ObjectAccess;

    // Takes the shared owner of the MakeObject call that is making this object, if any (an object
    // made some other way keeps none); `frame` is the thread's current one. In line in the blank
    // constructor (WorldObject.cpp); an object that joins a world is claimed by the world as it
    // registers it (IWorld::New).
    inline void ClaimConstruction(Detail::ConstructionFrame* frame) noexcept;
    // An object that joins a world made outside MakeObject, or not by the call running: the error
    // line, then the end of the process.
    [[noreturn, gnu::cold, gnu::noinline]] static void NotMadeToJoin() noexcept;
    // Finalize's report, its type asked of `typeOf` only for a world that keeps the report. In line
    // up to the question whether the object's world keeps it: a replica's objects end their life as
    // often as the owner's, and theirs is dropped without the world being locked for it.
    void EndLife(const Sys::TypeInfo& (*typeOf)(const WorldObject&)) noexcept
    {
        if (!HasAnyFlag(sflags_, DropsEnd))
            ReportEnd(typeOf);
    }
    // EndLife's report to the object's world, if it still exists and is writable (IWorld.cpp).
    void ReportEnd(const Sys::TypeInfo& (*typeOf)(const WorldObject&)) noexcept;
    // IsDirty(value) of an object not marked yet, or clearing the mark.
    void ChangeDirty(bool value);
    // The mark of a destroyed object: the error line, then the mark.
    [[gnu::cold, gnu::noinline]] void ChangeDestroyed();
    // SetWorld's steps in line, `link` being `world`'s own (empty for none), for the world's making
    // and binding of its objects: whether the world has a shared owner is asked once a world there.
    // `writable`: whether `world` is writable (it keeps end-of-life reports).
    void JoinWorld(std::uint32_t id, IWorld* world, std::weak_ptr<IWorld>&& link, bool writable) noexcept
    {
        id_ = id;
        world_ = world;
        worldLink_ = std::move(link);
        // The answer shifted into DropsEnd's bit, with no branch on it: a replica binds every
        // object it receives.
        sflags_ = (sflags_ & ~(ESystemFlags::Updated | DropsEnd)) |
                  static_cast<ESystemFlags>(static_cast<std::uint32_t>(!writable) << DropsEndBit);
    }
    // Sets Updated and records the object in its world (WorldObject.cpp).
    inline void MarkChanged();
    // Also usable from T's own constructor, where a dynamic cast would not see T yet.
    template <class T>
    std::shared_ptr<T> SelfAs() const noexcept
    {
        static_assert(std::is_base_of_v<WorldObject, T>, "a method of a world object");
        return std::static_pointer_cast<T>(self_.lock());
    }

    // A bit of sflags_ above the public flags: the object's world is known to drop end-of-life
    // reports, being not writable (a world's flags are set once, as it is made, so this is known as
    // the object joins it). It lives in the flags' word, where the object has room for it; SFlags()
    // leaves it out, and no other reader sees the word whole. An object that never joined a world
    // has no world to report to either.
    static constexpr int DropsEndBit = 31;
    static constexpr ESystemFlags DropsEnd = static_cast<ESystemFlags>(std::uint32_t{1} << DropsEndBit);

    std::uint32_t id_ = 0;
    ESystemFlags sflags_{};
    IWorld* world_ = nullptr;
    // End-of-life reports go through this, so they reach the world only while it exists (they may
    // come from any thread, also while the world is being torn down).
    std::weak_ptr<IWorld> worldLink_;
    std::weak_ptr<WorldObject> self_;
};

namespace Detail {

// The MakeObject call whose object is being constructed on this thread; the WorldObject base
// constructor takes its shared owner from here.
struct ConstructionFrame {
    const unsigned char* begin = nullptr;
    std::size_t size = 0;
    std::shared_ptr<void> owner;
    ConstructionFrame* outer = nullptr;
    bool claimed = false;
    IWorld* registeredWorld = nullptr;
    std::uint32_t registeredId = 0;
    const WorldObject* registeredObject = nullptr;
};

// The frame of the MakeObject call running on this thread (null: none). In line, as the variable
// itself: every object made reads and sets it, and a call for each of those cost more than the
// access does.
inline thread_local ConstructionFrame* CurrentFrame = nullptr;
inline ConstructionFrame*& CurrentConstructionFrame() noexcept { return CurrentFrame; }
// A constructor threw after the object had joined its world: the world forgets it.
void AbandonConstruction(const ConstructionFrame& frame) noexcept;

struct ObjectAccess {
    static void Finalize(WorldObject& object) noexcept { object.Finalize(); }
    // The end of life of an object whose exact class is T, where T declares its own registration:
    // its type is T's, without the virtual call and the exact-class check GetType makes.
    template <class T>
    static void FinalizeExact(WorldObject& object) noexcept
    {
        object.EndLife([](const WorldObject&) -> const Sys::TypeInfo& { return T::SysStaticType(); });
    }
    static void OnDestroy(WorldObject& object) { object.OnDestroy(); }
    static void OnDispose(WorldObject& object) { object.OnDispose(); }
};

// Storage of one object made by MakeObject: the shared owner exists before the object's
// constructor runs. The end-of-life hook runs while the object is whole, then it is destroyed.
template <class T>
struct ObjectSlot {
    alignas(T) unsigned char storage[sizeof(T)];
    T* object = nullptr;

    ObjectSlot() noexcept {}
    ObjectSlot(const ObjectSlot&) = delete;
    ObjectSlot& operator=(const ObjectSlot&) = delete;
    ~ObjectSlot()
    {
        if (object != nullptr) {
            // The object was made as a T, so T is its exact class.
            if constexpr (std::is_same_v<typename T::SysObjectSelf, T>)
                ObjectAccess::FinalizeExact<T>(*object);
            else
                ObjectAccess::Finalize(*object);
            object->~T();
        }
    }
};

} // namespace Detail

// Makes a world object (or any WorldObject subclass, also blank ones) behind a shared owner:
//     auto card = Tidewell::MakeObject<Card>(world, level);
template <class T, class... Args>
std::shared_ptr<T> MakeObject(Args&&... args)
{
    static_assert(std::is_base_of_v<WorldObject, T>, "MakeObject makes world objects");
    // The slot and its owner count share one block: one allocation per object, not two.
    std::shared_ptr<Detail::ObjectSlot<T>> slot = std::make_shared<Detail::ObjectSlot<T>>();
    Detail::ConstructionFrame frame;
    frame.begin = slot->storage;
    frame.size = sizeof(T);
    frame.owner = slot;
    // The thread's own variable: the reference stays valid across the construction.
    Detail::ConstructionFrame*& current = Detail::CurrentConstructionFrame();
    frame.outer = current;
    current = &frame;
    T* object = nullptr;
    try {
        object = ::new (static_cast<void*>(slot->storage)) T(std::forward<Args>(args)...);
    } catch (...) {
        current = frame.outer;
        Detail::AbandonConstruction(frame);
        throw;
    }
    current = frame.outer;
    slot->object = object;
    return std::shared_ptr<T>(std::move(slot), object);
}

} // namespace Tidewell
