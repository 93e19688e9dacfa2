#pragma once
// Commands, the only way into a world, and events, the way out. Both are classes held by
// std::shared_ptr; a world dispatches them by their exact registered type (GetType()), so every
// command and event class carries SYS_OBJECT and a registration table.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>

#include "Platform/Tidewell/World/WorldFwd.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Tidewell {

// The base of every command. Subclasses carry the command's fields as public members.
class WorldCommand : public Sys::Object {
    SYS_OBJECT(WorldCommand)

public:
    // The type's simple name.
    std::string ToString() const override;

    // A readable dump of a serialized command for log lines: "2: {A FF }" for the bytes 0A FF.
    // Safe from any thread.
    static std::string GetCommandText(std::span<const std::uint8_t> data, std::int32_t offset, std::int32_t length);

protected:
    WorldCommand() noexcept = default;
    explicit WorldCommand(Sys::Blank b) noexcept : Object(b) {}
};

// The base of every event: a command that also names the object it is about.
class WorldEvent : public WorldCommand {
    SYS_OBJECT(WorldEvent)

public:
    // The simple type name, then "(->17)" with the target's id when there is a target.
    std::string ToString() const override;

    // The object the event is about, or none.
    std::shared_ptr<WorldObject> Target;

protected:
    WorldEvent() noexcept = default;
    explicit WorldEvent(Sys::Blank b) noexcept : WorldCommand(b) {}
    explicit WorldEvent(std::shared_ptr<WorldObject> target) noexcept : Target(std::move(target)) {}
};

class IWorldCommandInvoker {
public:
    virtual ~IWorldCommandInvoker() = default;
    virtual bool Invoke(std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<WorldCommand>& cmd) = 0;
};

// The handler of one command type: true when the command was accepted and applied.
template <class T>
using CommandHandler = std::function<bool(std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<T>& cmd)>;

namespace Detail {
[[noreturn]] void ThrowCommandCast(const WorldCommand* cmd, const Sys::TypeInfo& expected);

// The command as a T; one that is not (or none) is an invalid-cast error. The world finds the
// invoker by the command's exact class, so a command is a T itself nearly always: that is one
// compare, where the runtime's cast would search the class tree for each command.
template <class T>
T& CommandAs(WorldCommand* raw)
{
    T* typed = nullptr;
    if (raw != nullptr)
        typed = typeid(*raw) == typeid(T) ? static_cast<T*>(raw) : dynamic_cast<T*>(raw);
    if (typed == nullptr)
        ThrowCommandCast(raw, Sys::TypeOf<T>());
    return *typed;
}
} // namespace Detail

template <class T>
class WorldCommandInvoker final : public IWorldCommandInvoker {
public:
    explicit WorldCommandInvoker(CommandHandler<T> action) : action_(std::move(action)) {}

    // A command that is not a T is an invalid-cast error (Detail::CommandAs); the handler gets the
    // command's own owner, typed.
    bool Invoke(std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<WorldCommand>& cmd) override
    {
        T& typed = Detail::CommandAs<T>(cmd.get());
        return action_(playerId, delayInMs, std::shared_ptr<T>(cmd, &typed));
    }

private:
    CommandHandler<T> action_;
};

// The handler of one command type that only reads the command, called as
// `action(playerId, delayInMs, const T&)`. The world's caller holds the command by its pointer for
// the whole call, so the command is handed on by reference: no typed pointer's count taken and
// dropped, nor a function object's call between, for each command. The same casts and the same
// invalid-cast error as WorldCommandInvoker (Detail::CommandAs).
template <class T, class F>
class WorldCommandReader final : public IWorldCommandInvoker {
public:
    explicit WorldCommandReader(F action) : action_(std::move(action)) {}

    bool Invoke(std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<WorldCommand>& cmd) override
    {
        return action_(playerId, delayInMs, std::as_const(Detail::CommandAs<T>(cmd.get())));
    }

private:
    F action_;
};

class IWorldEventInvoker {
public:
    virtual ~IWorldEventInvoker() = default;
    virtual void Invoke(const std::shared_ptr<WorldEvent>& evt) = 0;
    virtual std::int32_t GetFuncCode() const = 0;
};

template <class T>
class WorldEventInvoker final : public IWorldEventInvoker {
public:
    explicit WorldEventInvoker(std::function<void(const std::shared_ptr<T>&)> action)
        : action_(std::make_shared<std::function<void(const std::shared_ptr<T>&)>>(std::move(action)))
    {
    }

    void Invoke(const std::shared_ptr<WorldEvent>& evt) override
    {
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(evt);
        if (!typed)
            Detail::ThrowCommandCast(evt.get(), Sys::TypeOf<T>());
        (*action_)(typed);
    }

    // The callback's identity as a number (copies of this invoker share it).
    std::int32_t GetFuncCode() const override
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(action_.get());
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
    }

private:
    std::shared_ptr<std::function<void(const std::shared_ptr<T>&)>> action_;
};

} // namespace Tidewell
