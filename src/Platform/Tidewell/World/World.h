#pragma once
// `World<T>`: a logic world as its owner sees it (create it, feed it commands, step it, hand its
// changes to the serializers), over its core `WorldWrapper`. T is the root type: a
// WorldRootObject with a constructor taking the core alone.
//
//     Tidewell::World<RaidRoot> world(0, Tidewell::EWorldFlags::FullMask);
//     world.Process(playerId, 0, cmd);     // every command that arrived, in arrival order
//     world.DoStep(&changes);              // handlers, Step + 1, synchronisation into `changes`
//     ... serialize `changes` ...; changes.Clear();

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Sys/Types/CachedCast.h"

namespace Tidewell {

// The one implementation of the core.
class WorldWrapper final : public IWorld {
public:
    // Orders objects by id, ascending.
    struct ObjectsByIdComparer {
        bool operator()(const WorldObject* a, const WorldObject* b) const noexcept { return a->Id() < b->Id(); }
        bool operator()(const std::shared_ptr<WorldObject>& a, const std::shared_ptr<WorldObject>& b) const noexcept
        {
            return a->Id() < b->Id();
        }
    };

    WorldWrapper(float stepTime, EWorldFlags flags);
    ~WorldWrapper() override;

    void New(WorldObject& made, Detail::ConstructionFrame& frame) override;
    using IWorld::RegisterCommand;
    void RegisterCommand(const Sys::TypeInfo& type, std::shared_ptr<IWorldCommandInvoker> invoker) override;
    void UnregisterCommands() override;
    std::uint64_t CommandsVersion() const noexcept override { return commandsVersion_; }
    void SendEvent(const std::shared_ptr<WorldEvent>& evt) override;
    void SendEvent(std::shared_ptr<WorldEvent>&& evt) override;
    std::shared_ptr<WorldRootObject> Root() const override { return root_; }
    WorldPost* Post() const override { return post_.get(); }

    // Runs the handler of the command's exact type; false when there is none.
    bool Process(std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<WorldCommand>& cmd);
    std::span<const Sys::TypeInfo* const> Commands() const noexcept { return commandTypes_; }
    bool OnAdd(std::span<const AddedObject> added, std::int32_t addedCount);
    void OnChange(std::uint32_t step, std::span<const std::shared_ptr<WorldObject>> added,
                  std::span<const std::uint32_t> destroyed);
    // Last id handed out or received.
    std::uint32_t IdLast() const noexcept { return idLast_; }
    // The owning World<T> is going away.
    void Close() noexcept;

private:
    void Abandon(std::uint32_t id, const void* object) noexcept override;
    void OnRootConstructed(const std::shared_ptr<WorldRootObject>& root) noexcept override;

    // A command's class and the handler its exact type found: a command of a class seen before
    // reaches its handler through the class's entry, without asking the command for its type and
    // the table for the type. Emptied at every change of the table.
    struct CommandRoute {
        const std::type_info* Class = nullptr;
        IWorldCommandInvoker* Invoker = nullptr;
    };
    static constexpr std::size_t RouteCount = 64;
    static std::size_t RouteOf(const std::type_info& cls) noexcept
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(&cls);
        return ((bits >> 3) ^ (bits >> 9)) & (RouteCount - 1);
    }
    // A Process call under way, innermost first. The table may change while a handler runs: a
    // handler taken out of it then is kept by the outermost call running it, until that call ends.
    struct RunningCommand {
        IWorldCommandInvoker* Invoker;
        RunningCommand* Outer;
        std::shared_ptr<IWorldCommandInvoker> Kept;
    };
    IWorldCommandInvoker* FindRoute(const WorldCommand& cmd, CommandRoute& route);
    void LetGoOfInvoker(std::shared_ptr<IWorldCommandInvoker>& invoker) noexcept;
    void ClearRoutes() noexcept
    {
        // A root registers its handlers one by one before its first command: nothing to empty then.
        if (routed_) {
            routes_.fill(CommandRoute{});
            routed_ = false;
        }
    }

    std::uint32_t idLast_ = 0;
    std::array<CommandRoute, RouteCount> routes_{};
    RunningCommand* running_ = nullptr;
    bool routed_ = false;
    Sys::Dictionary<const Sys::TypeInfo*, std::shared_ptr<IWorldCommandInvoker>> invokers_;
    std::vector<const Sys::TypeInfo*> commandTypes_;
    std::uint64_t commandsVersion_ = 1;
    std::unique_ptr<WorldPost> post_;
    std::shared_ptr<WorldRootObject> root_;
};

// The part of World<T> that does not depend on T.
class WorldBase : public ISerializableWorld {
public:
    WorldBase(const WorldBase&) = delete;
    WorldBase& operator=(const WorldBase&) = delete;
    ~WorldBase() override;

    template <class TC>
    void RegisterCommand(CommandHandler<TC> callback)
    {
        wrapper_->RegisterCommand<TC>(std::move(callback));
    }
    // The handler's result: true when the command was accepted and applied; false when it was
    // rejected or its type has no handler. Never steps the world.
    bool Process(std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<WorldCommand>& cmd);
    // Update handlers, Step + 1, then the synchronisation into `changes` (may be null). Always true.
    bool DoStep(WorldChanges* changes);
    bool DoStep(WorldChanges& changes) { return DoStep(&changes); }
    // The synchronisation alone (after a load, with no change set, to settle every flag).
    bool Sync(WorldChanges* changes = nullptr);

    // The core, for code that constructs objects in this world or calls its operations.
    IWorld& Stub() const noexcept { return *wrapper_; }
    WorldWrapper& Wrapper() const noexcept { return *wrapper_; }
    float Time() const noexcept { return wrapper_->Time(); }
    float StepTime() const noexcept { return wrapper_->StepTime(); }
    void StepTime(float value) noexcept { wrapper_->StepTime(value); }
    // True while the registry holds pending change records.
    bool IsDirty() const noexcept;

    const ObjectMap& Objects() const override { return wrapper_->Objects(); }
    std::uint32_t Step() const override { return wrapper_->Step(); }
    void Step(std::uint32_t value) override { wrapper_->Step(value); }
    std::span<const Sys::TypeInfo* const> Commands() const override { return wrapper_->Commands(); }
    const Sys::TypeInfo* EventsParentType() const override;
    const Sys::TypeInfo* RootType() const override { return rootType_; }
    std::shared_ptr<WorldRootObject> RootObj() const override { return root_; }
    bool OnAdd(std::span<const AddedObject> added, std::int32_t addedCount) override;
    void OnChange(std::uint32_t step, std::span<const std::shared_ptr<WorldObject>> added,
                  std::span<const std::shared_ptr<WorldObject>> updated,
                  std::span<const std::uint32_t> destroyed) override;
    void HeldReferences(std::function<bool(const WorldObject&)> held) override;

protected:
    WorldBase(const Sys::TypeInfo& rootType, float stepTime, EWorldFlags flags);
    // Step 4 and 5 of construction: the root made with the core, then taken as the root.
    void AdoptRoot();
    [[noreturn]] static void ThrowCtorNotFound();
    [[noreturn]] void ThrowRootCast() const;

    std::shared_ptr<WorldRootObject> root_;
    const Sys::TypeInfo* rootType_ = nullptr;
    std::shared_ptr<WorldWrapper> wrapper_;
};

template <class T>
class World final : public WorldBase {
    static_assert(std::is_base_of_v<WorldRootObject, T>, "the root of a world is a WorldRootObject");

public:
    // Builds the core, then the root with it (ids 1, 2, ... to the root and what it creates).
    // A root type without a constructor taking the core alone fails with "Ctor not found".
    World(float stepTime, EWorldFlags flags) : WorldBase(Sys::TypeOf<T>(), stepTime, flags)
    {
        if constexpr (std::is_constructible_v<T, IWorld&>) {
            MakeObject<T>(static_cast<IWorld&>(*wrapper_));
            AdoptRoot();
        } else {
            ThrowCtorNotFound();
        }
    }

    // The root as a T; null without a root; Sys::InvalidCastException when it is of another type.
    // Callers read it at every step, so the cast's answer is remembered per root type.
    std::shared_ptr<T> Root() const
    {
        if (!root_)
            return nullptr;
        std::shared_ptr<T> typed = Sys::CachedPointerCast<T>(root_);
        if (!typed)
            ThrowRootCast();
        return typed;
    }
};

} // namespace Tidewell
