#include "Platform/Tidewell/World/WorldObject.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldObjects.h"
#include "Platform/Tidewell/World/WorldUpdater.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

SYS_DEFINE_TYPE(Tidewell::WorldObject, "Tidewell.WorldObject")
{
    t.Module("Tidewell").Abstract();
    t.Field("id_", &WorldObject::id_).NonPublic();
    t.Field("sflags_", &WorldObject::sflags_).NonPublic();
}

namespace Tidewell {

SYS_DEFINE_TYPE_OF(ESystemFlags, "Tidewell.ESystemFlags")
{
    t.Module("Tidewell").Flags();
    t.Member("Updated", ESystemFlags::Updated)
        .Member("Destroyed", ESystemFlags::Destroyed)
        .Member("Added", ESystemFlags::Added)
        .Member("Finalized", ESystemFlags::Finalized)
        .Member("DirectUpdateEnabled", ESystemFlags::DirectUpdateEnabled)
        .Member("IndirectUpdateDisabled", ESystemFlags::IndirectUpdateDisabled)
        .Member("Changed", ESystemFlags::Changed);
}

SYS_DEFINE_TYPE_OF(EWorldFlags, "Tidewell.EWorldFlags")
{
    t.Module("Tidewell").Flags();
    t.Member("None", EWorldFlags::None)
        .Member("CanUpdate", EWorldFlags::CanUpdate)
        .Member("CanAdd", EWorldFlags::CanAdd)
        .Member("CanSendEvent", EWorldFlags::CanSendEvent)
        .Member("CanSubscribe", EWorldFlags::CanSubscribe)
        .Member("WritableMask", EWorldFlags::WritableMask)
        .Member("FullMask", EWorldFlags::FullMask);
}

namespace {

const Core::RefModule& ObjectModule()
{
    static const Core::RefModule module("WorldObject", __FILE__);
    return module;
}

bool Contains(const Detail::ConstructionFrame& frame, const void* address) noexcept
{
    const std::less<const void*> less;
    return !less(address, frame.begin) && less(address, frame.begin + frame.size);
}

} // namespace

namespace Detail {

void AbandonConstruction(const ConstructionFrame& frame) noexcept
{
    if (frame.registeredWorld != nullptr)
        frame.registeredWorld->Abandon(frame.registeredId, frame.registeredObject);
}

} // namespace Detail

void WorldObject::ClaimConstruction(Detail::ConstructionFrame* frame) noexcept
{
    if (frame != nullptr && !frame->claimed && Contains(*frame, this)) {
        frame->claimed = true;
        // The frame's owner is not needed once claimed: MakeObject's own owner outlives it.
        self_ = std::shared_ptr<WorldObject>(std::move(frame->owner), this);
    }
}

WorldObject::WorldObject(Sys::Blank b) noexcept : Object(b)
{
    ClaimConstruction(Detail::CurrentConstructionFrame());
}

WorldObject::WorldObject(IWorld& world)
{
    // The world claims the frame's owner and registers the object (New): this constructor ends in
    // that call, with nothing of its own to do after it. The frame is found once for the check and
    // the registration: a MakeObject call inside New would put it back as it ends.
    Detail::ConstructionFrame* frame = Detail::CurrentConstructionFrame();
    if (frame == nullptr || frame->claimed || !Contains(*frame, this)) [[unlikely]]
        NotMadeToJoin();
    world.New(*this, *frame);
}

void WorldObject::NotMadeToJoin() noexcept
{
    SYS_ASSERT(false, "a world object that joins a world is made by Tidewell::MakeObject");
    std::abort();
}

WorldObject::~WorldObject() = default;

void WorldObject::SetWorld(std::uint32_t id, IWorld* value)
{
    JoinWorld(id, value, value != nullptr ? value->weak_from_this() : std::weak_ptr<IWorld>(),
              value != nullptr && value->IsWritable());
    SYS_ASSERT(value == nullptr || !worldLink_.expired(), "a world core is owned by a std::shared_ptr");
}

namespace {

[[noreturn]] void ThrowReadonly()
{
    throw Sys::InvalidOperationException("World is readonly");
}

// IWorld::AddDirty, in line in ChangeDirty too: a mark is one call, not two. The owner is locked
// from the object's own weak reference straight into the record; an object in the middle of its
// end of life has none left and is not recorded.
[[gnu::always_inline]] inline void RecordDirty(IWorld& world, const std::weak_ptr<WorldObject>& self, bool force)
{
    if (!HasAnyFlag(world.Flags(), EWorldFlags::CanUpdate) && !force)
        ThrowReadonly();
    world.Registry().OnUpdate(self);
}

} // namespace

void IWorld::AddDirty(WorldObject& obj, bool force)
{
    RecordDirty(*this, obj.self_, force);
}

[[gnu::always_inline]] inline void WorldObject::MarkChanged()
{
    SetFlag(ESystemFlags::Updated);
    // World(): a link that has not expired comes with its world's address (SetWorld sets both).
    if (worldLink_.expired())
        return;
    RecordDirty(*world_, self_, HasAnyFlag(sflags_, ESystemFlags::DirectUpdateEnabled));
}

// Out of line and cold: building the error line needs a frame that every mark would otherwise set
// up, also the many that find the object marked already.
void WorldObject::ChangeDestroyed()
{
    Core::Log::Write(Core::ELogLevel::Error,
                     Sys::Format("Object destroyed and changing (type={0} id={1})", GetType().Name(), Id()),
                     ObjectModule(), "IsDirty", __LINE__);
    MarkChanged();
}

void WorldObject::ChangeDirty(bool value)
{
    if (!value) {
        ClearFlag(ESystemFlags::Updated);
        return;
    }
    // The error line and the record's growth are calls at the end, out of the common path: a mark
    // that makes no call keeps its values in scratch registers and saves and restores none.
    if (IsDestroyed()) [[unlikely]] {
        ChangeDestroyed();
        return;
    }
    MarkChanged();
}

// Beside its one caller, in line there: a destruction is one call into the world, not two.
void IWorld::OnDestroy(WorldObject& obj)
{
    // The owner is locked from the object's own weak reference straight into the record, which
    // holds the object until the next Sync.
    _objs->OnDestroy(obj.self_);
    _updater->UnsubscribeAll(obj.Id());
}

void WorldObject::Destroy()
{
    if (IsDestroyed())
        return;
    SetFlag(ESystemFlags::Destroyed);
    OnDestroy();
    if (IWorld* world = World())
        world->OnDestroy(*this);
}

bool WorldObject::ProcessDestroy(bool call)
{
    if (IsDestroyed())
        return false;
    SetFlag(ESystemFlags::Destroyed);
    if (call)
        OnDestroy();
    return true;
}

void WorldObject::Subscribe(UpdateHandler func, std::int32_t layer)
{
    if (IWorld* world = World())
        world->Subscribe(id_, std::move(func), layer);
}

void WorldObject::Unsubscribe(const UpdateHandler& func)
{
    if (IWorld* world = World())
        world->Unsubscribe(id_, func);
}

void WorldObject::Finalize() noexcept
{
    EndLife([](const WorldObject& object) -> const Sys::TypeInfo& { return object.GetType(); });
}

// EndLife is defined beside the queue its reports go to (IWorld.cpp).

} // namespace Tidewell
