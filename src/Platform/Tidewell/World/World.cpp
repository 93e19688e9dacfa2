#include "Platform/Tidewell/World/World.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldCycles.h"
#include "Platform/Tidewell/World/WorldObjects.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Platform/Tidewell/World/WorldUpdater.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Tidewell {

namespace {

const Core::RefModule& WorldModule()
{
    static const Core::RefModule module("World", __FILE__);
    return module;
}
[[gnu::cold, gnu::noinline]] void LogEventWithoutPost(std::int32_t line);
} // namespace

// ---- the core ----

WorldWrapper::WorldWrapper(float stepTime, EWorldFlags flags) : IWorld(stepTime, flags)
{
    if (HasAnyFlag(flags, EWorldFlags::CanSendEvent)) {
        post_ = std::make_unique<WorldPost>(64);
        AttachPost(post_.get());
    }
}

WorldWrapper::~WorldWrapper()
{
    Close();
}

void WorldWrapper::Close() noexcept
{
    Shutdown();
}

void WorldWrapper::New(WorldObject& made, Detail::ConstructionFrame& frame)
{
    // The claim, the binding and the registration in one frame: the object's constructor hands
    // over to this call as its last step, so that it keeps no frame of its own around it, and the
    // owner goes from the MakeObject call straight into the Added record, where the constructor's
    // own copy of it was moved through this call and tested again after it.
    frame.claimed = true;
    // The frame's owner is not needed once claimed: MakeObject's own owner outlives it.
    std::shared_ptr<WorldObject> owner(std::move(frame.owner), &made);
    const std::uint32_t id = ++idLast_;
    // Bind's steps here, at every object made, rather than through its call. Whether the world has
    // a shared owner, which SetWorld asks at every object, is asked at its first object only
    // (below): the link is the same for all. The object's constructor has set nothing yet, so its
    // two references are empty and each is made in place, with no former one to let go of.
    ::new (static_cast<void*>(&made.self_)) std::weak_ptr<WorldObject>(owner);
    made.id_ = id;
    made.world_ = this;
    ::new (static_cast<void*>(&made.worldLink_)) std::weak_ptr<IWorld>(weak_from_this());
    // Nor any flag (Updated is clear): only a world that drops end-of-life reports marks it so.
    made.sflags_ = IsWritable() ? ESystemFlags{} : WorldObject::DropsEnd;
    Registry().Add(id, owner);
    Registry().OnAdd(std::move(owner));
    made.SetFlag(ESystemFlags::Added);
    frame.registeredWorld = this;
    frame.registeredId = id;
    frame.registeredObject = &made;
    if (id == 1) {
        SYS_ASSERT(!made.worldLink_.expired(), "a world core is owned by a std::shared_ptr");
        // The object is still being constructed, so it cannot be asked whether it is a root yet;
        // a WorldRootObject's constructor announces itself (OnRootConstructed).
        root_.reset();
    }
}

void WorldWrapper::OnRootConstructed(const std::shared_ptr<WorldRootObject>& root) noexcept
{
    if (root && root->Id() == 1 && root->World() == this)
        root_ = root;
}

void WorldWrapper::RegisterCommand(const Sys::TypeInfo& type, std::shared_ptr<IWorldCommandInvoker> invoker)
{
    ++commandsVersion_;
    ClearRoutes();
    if (std::shared_ptr<IWorldCommandInvoker>* existing = invokers_.Find(&type)) {
        LetGoOfInvoker(*existing);
        *existing = std::move(invoker);
        return;
    }
    if (commandTypes_.empty()) {
        // A root registers its handlers in one burst as it is made, often dozens of them: room
        // for a few dozen at the first spares the tables their growth steps.
        constexpr std::int32_t Expected = 64;
        invokers_.EnsureCapacity(Expected);
        commandTypes_.reserve(Expected);
    }
    // Found absent above: stored without a second search.
    invokers_.AddAbsent(&type, std::move(invoker));
    commandTypes_.push_back(&type);
}

void WorldWrapper::UnregisterCommands()
{
    ++commandsVersion_;
    ClearRoutes();
    if (running_ != nullptr) {
        for (const Sys::TypeInfo* type : commandTypes_)
            LetGoOfInvoker(*invokers_.Find(type));
    }
    invokers_.Clear();
    commandTypes_.clear();
}

void WorldWrapper::LetGoOfInvoker(std::shared_ptr<IWorldCommandInvoker>& invoker) noexcept
{
    // The outermost call running it keeps it; the calls inside it end before that one.
    RunningCommand* keeper = nullptr;
    for (RunningCommand* call = running_; call != nullptr; call = call->Outer) {
        if (call->Invoker == invoker.get())
            keeper = call;
    }
    if (keeper != nullptr && !keeper->Kept)
        keeper->Kept = std::move(invoker);
}

void WorldWrapper::SendEvent(const std::shared_ptr<WorldEvent>& evt)
{
    if (RecordsEvents())
        Registry().OnEvent(evt);
    if (post_) {
        post_->Post(evt);
        return;
    }
    // Out of line: the log call's frame is set up only by an event that has no post.
    LogEventWithoutPost(__LINE__);
}

void WorldWrapper::SendEvent(std::shared_ptr<WorldEvent>&& evt)
{
    if (!post_) {
        if (RecordsEvents())
            Registry().OnEvent(std::move(evt));
        LogEventWithoutPost(__LINE__);
        return;
    }
    if (!RecordsEvents()) {
        post_->Post(std::move(evt));
        return;
    }
    // Recorded before it is delivered, as the other send does; the record takes the reference
    // over when the post would call no one and keeps none of its own.
    post_->Post(std::move(evt), [this](std::shared_ptr<WorldEvent>&& kept) { Registry().OnEvent(std::move(kept)); });
}

namespace {

void LogEventWithoutPost(std::int32_t line)
{
    Core::Log::Write(Core::ELogLevel::Error, "Trying to send event from client, this is not supported", WorldModule(),
                     "SendEvent", line);
}

} // namespace

bool WorldWrapper::Process(std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<WorldCommand>& cmd)
{
    const WorldCommand* raw = cmd.get();
    if (raw == nullptr)
        return false;
    const std::type_info& cls = typeid(*raw);
    CommandRoute& route = routes_[RouteOf(cls)];
    IWorldCommandInvoker* invoker = route.Class == &cls ? route.Invoker : FindRoute(*raw, route);
    if (invoker == nullptr)
        return false;
    // Should the table let go of this handler while it runs, the call keeps it (LetGoOfInvoker).
    struct Scope {
        WorldWrapper& world;
        RunningCommand call;
        ~Scope() { world.running_ = call.Outer; }
    } scope{*this, {invoker, running_, nullptr}};
    running_ = &scope.call;
    return invoker->Invoke(playerId, delayInMs, cmd);
}

IWorldCommandInvoker* WorldWrapper::FindRoute(const WorldCommand& cmd, CommandRoute& route)
{
    // The exact type is the class's: the route found for this command holds for its whole class.
    const std::shared_ptr<IWorldCommandInvoker>* invoker = invokers_.Find(&cmd.GetType());
    if (invoker == nullptr)
        return nullptr;
    route = CommandRoute{&typeid(cmd), invoker->get()};
    routed_ = true;
    return route.Invoker;
}

bool WorldWrapper::OnAdd(std::span<const AddedObject> added, std::int32_t addedCount)
{
    bool rootArrived = false;
    const std::size_t count = std::min(added.size(), static_cast<std::size_t>(std::max(addedCount, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        const AddedObject& entry = added[i];
        if (!entry.Obj)
            throw Sys::ArgumentNullException("obj");
        if (entry.Id == 1) {
            // Bind does not ask at every object whether the world has a shared owner.
            SYS_ASSERT(!weak_from_this().expired(), "a world core is owned by a std::shared_ptr");
            Registry().Clear();
            UnregisterCommands();
            root_.reset();
            idLast_ = 0;
            root_ = std::dynamic_pointer_cast<WorldRootObject>(entry.Obj);
            rootArrived = true;
        }
        // The map refuses an id it already holds before the object is touched.
        Registry().Add(entry.Id, entry.Obj);
        Bind(*entry.Obj, entry.Id, this, entry.Obj);
        idLast_ = std::max(idLast_, entry.Id);
    }
    return rootArrived;
}

void WorldWrapper::OnChange(std::uint32_t step, std::span<const std::shared_ptr<WorldObject>> added,
                            std::span<const std::uint32_t> destroyed)
{
    Step(step);
    if (root_) {
        for (const auto& obj : added) {
            if (obj)
                root_->Initialize(*obj);
        }
    }
    Registry().OnDestroy(destroyed, IsWritable());
    Registry().CollectCycles();
}

void WorldWrapper::Abandon(std::uint32_t id, const void* object) noexcept
{
    IWorld::Abandon(id, object);
    if (post_)
        post_->UnsubscribeAll(static_cast<std::int32_t>(id));
    if (root_.get() == object)
        root_.reset();
}

// ---- the owner's world ----

WorldBase::WorldBase(const Sys::TypeInfo& rootType, float stepTime, EWorldFlags flags)
    : rootType_(&rootType), wrapper_(std::make_shared<WorldWrapper>(stepTime, flags))
{
}

WorldBase::~WorldBase()
{
    // Objects that end their life while the world is torn down are not reported anywhere.
    wrapper_->Close();
    // Once the world's own owners are gone, what it knew lives on only where something else holds
    // it, or where objects own one another in a circle: those circles are broken now, as nothing
    // would know of them afterwards.
    std::vector<std::weak_ptr<WorldObject>> known = wrapper_->Registry().TakeKnown();
    wrapper_.reset();
    root_.reset();
    FreeUnreachableCycles(known);
}

void WorldBase::AdoptRoot()
{
    root_ = wrapper_->Root();
}

void WorldBase::ThrowCtorNotFound()
{
    throw Sys::Exception("Ctor not found");
}

void WorldBase::ThrowRootCast() const
{
    throw Sys::InvalidCastException(Sys::Format("Unable to cast object of type '{0}' to type '{1}'.",
                                              root_->GetType().FullName(), rootType_->FullName()));
}

bool WorldBase::Process(std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<WorldCommand>& cmd)
{
    return wrapper_->Process(playerId, delayInMs, cmd);
}

bool WorldBase::DoStep(WorldChanges* changes)
{
    wrapper_->Update();
    wrapper_->Sync(changes);
    return true;
}

bool WorldBase::Sync(WorldChanges* changes)
{
    wrapper_->Sync(changes);
    return true;
}

bool WorldBase::IsDirty() const noexcept
{
    return wrapper_->Registry().Acquired() > 0;
}

const Sys::TypeInfo* WorldBase::EventsParentType() const
{
    return root_ ? root_->EventsParentType() : nullptr;
}

bool WorldBase::OnAdd(std::span<const AddedObject> added, std::int32_t addedCount)
{
    const bool rootArrived = wrapper_->OnAdd(added, addedCount);
    if (rootArrived)
        root_ = wrapper_->Root();
    return rootArrived;
}

void WorldBase::OnChange(std::uint32_t step, std::span<const std::shared_ptr<WorldObject>> added,
                         std::span<const std::shared_ptr<WorldObject>>, std::span<const std::uint32_t> destroyed)
{
    wrapper_->OnChange(step, added, destroyed);
}

void WorldBase::HeldReferences(std::function<bool(const WorldObject&)> held)
{
    wrapper_->Registry().HeldReferences(std::move(held));
}

} // namespace Tidewell
