#pragma once
// Stores of named values that formulas reach with a dotted path ("player.hp"), and the player's
// preferences kept inside the meta world.
//
// Values are untyped (Sys::Box): a 32-bit integer, a float, a flag, a text, a resource, an
// evaluator value (Platform::Expressions::DynamicValue) or any other registered value; the reader
// tests the kind it needs.
//
// Registered names: "Vorlenmark.Common.IReadOnlyVariableHost", "Vorlenmark.Common.IVariableHost",
// "Vorlenmark.Common.SimpleVariableHost", "Vorlenmark.Common.WorldVariableHost" (world field
// "_vars"), "Vorlenmark.Common.IPlayerPrefsReadOnly", "Vorlenmark.Common.IPlayerPrefs",
// "Vorlenmark.Common.IPlayerPrefsWriteOnly", "Vorlenmark.Common.LocalPlayerPrefs" (world field
// "_vars") and "Vorlenmark.Common.SetPlayerPrefsVarCommand" (fields "Name", "Value").

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Tasks/TasksFwd.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Runtime/Expressions/IContext.h"

namespace Common {

// Name -> untyped value, in the runtime's enumeration order.
using VariableMap = Sys::Dictionary<std::string, Sys::Box>;

class IReadOnlyVariableHost {
public:
    SYS_TYPE(IReadOnlyVariableHost)
    virtual ~IReadOnlyVariableHost() = default;

    // True and the value when the name is held; false and the null box otherwise.
    virtual bool Get(std::string_view name, Sys::Box& value) const = 0;
    // Every stored value (empty before the first Set).
    virtual const VariableMap& Values() const = 0;
};

class IVariableHost : public IReadOnlyVariableHost {
public:
    SYS_TYPE(IVariableHost)

    virtual void Set(std::string_view name, Sys::Box value) = 0;
    virtual void Remove(std::string_view name) = 0;
    // A function the host offers to formulas, or an empty routine.
    virtual Platform::Expressions::FunctionRoutine GetFunction(std::string_view name) = 0;
};

// An in-memory store; it offers no functions.
class SimpleVariableHost : public Sys::Object, public IVariableHost {
    SYS_OBJECT(SimpleVariableHost)

public:
    SimpleVariableHost() = default;
    explicit SimpleVariableHost(Sys::Blank b) : Sys::Object(b) {}

    bool Get(std::string_view name, Sys::Box& value) const override;
    const VariableMap& Values() const override { return _vars; }
    void Set(std::string_view name, Sys::Box value) override;
    void Remove(std::string_view name) override;
    Platform::Expressions::FunctionRoutine GetFunction(std::string_view) override { return {}; }

private:
    VariableMap _vars;
};

// A store that is a world object: its variables are saved and replicated with the world. The raid
// player, fighters, cards in battle, buffs, abilities, relics and the meta world's buildings derive
// from it and answer computed names of their own (GetEmbeddedVariable).
class WorldVariableHost : public Tidewell::WorldObject, public IVariableHost {
    SYS_OBJECT(WorldVariableHost)

public:
    explicit WorldVariableHost(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit WorldVariableHost(Tidewell::IWorld& world) : WorldObject(world) {}

    // Stores and marks the object changed.
    void Set(std::string_view name, Sys::Box value) override;
    // What this class's Set(name, Sys::Box::From(value)) stores, for a value of a registered value
    // type (a text, a number, a flag): a value of that type already held under the name is
    // overwritten where it lies, without a box made for the new one. Any other case goes through
    // Set, a derived class's too.
    template <class T>
    void SetValue(std::string_view name, T&& value)
    {
        SetValueIn(_vars.Find(name), name, std::forward<T>(value));
    }
    // The same for a caller that sets the same name over and over: `slot` (any number at first) is
    // where the name was last found, tried before the name is hashed, and left as its slot.
    template <class T>
    void SetValue(const std::string& name, std::int32_t& slot, T&& value)
    {
        SetValueIn(_vars.FindFrom(name, slot), name, std::forward<T>(value));
    }
    // Marks the object changed only when a value was removed.
    void Remove(std::string_view name) override;
    Platform::Expressions::FunctionRoutine GetFunction(std::string_view name) override
    {
        return GetEmbeddedFunction(name);
    }
    bool Get(std::string_view name, Sys::Box& value) const override { return GetEmbeddedVariable(name, value); }
    const VariableMap& Values() const override { return _vars; }

    // "Id" is always the object's world id (a 32-bit signed integer), whatever is stored under
    // that name; other names read the stored map. Derived objects answer their own names first
    // and call this for the rest.
    virtual bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const;
    virtual Platform::Expressions::FunctionRoutine GetEmbeddedFunction(std::string_view name);

private:
    // SetValue's store, given what the name holds (`held`, none when it is absent).
    template <class T>
    void SetValueIn(Sys::Box* held, std::string_view name, T&& value)
    {
        using V = std::remove_cvref_t<T>;
        if (held)
            if (V* in = held->TryGet<V>()) {
                *in = std::forward<T>(value);
                _vars.Touch();
                IsDirty(true);
                return;
            }
        Set(name, Sys::Box::From(std::forward<T>(value)));
    }

    VariableMap _vars;
};

class IPlayerPrefsReadOnly {
public:
    SYS_TYPE(IPlayerPrefsReadOnly)
    virtual ~IPlayerPrefsReadOnly() = default;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t valueDefault) const = 0;
};

class IPlayerPrefs : public IPlayerPrefsReadOnly {
public:
    SYS_TYPE(IPlayerPrefs)
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
};

// The meta client sends a SetPlayerPrefsVarCommand with the value as a 32-bit integer.
class IPlayerPrefsWriteOnly {
public:
    SYS_TYPE(IPlayerPrefsWriteOnly)
    virtual ~IPlayerPrefsWriteOnly() = default;
    virtual Sys::Task<> SetInt(std::string key, std::int32_t value) = 0;
};

// The player's preferences inside the meta world.
class LocalPlayerPrefs : public Tidewell::WorldObject, public IPlayerPrefs {
    SYS_OBJECT(LocalPlayerPrefs)

public:
    explicit LocalPlayerPrefs(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit LocalPlayerPrefs(Tidewell::IWorld& world) : WorldObject(world) {}

    void SetInt(std::string_view key, std::int32_t value) override { Set(key, Sys::Box::From(value)); }
    // The stored value when it is a 32-bit integer; `valueDefault` otherwise (also for a value of
    // another kind).
    std::int32_t GetInt(std::string_view key, std::int32_t valueDefault) const override;
    // Stores or replaces, and marks the object changed.
    void Set(std::string_view key, Sys::Box value);
    const VariableMap& Values() const noexcept { return _vars; }

private:
    VariableMap _vars;
};

class SetPlayerPrefsVarCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(SetPlayerPrefsVarCommand)

public:
    SetPlayerPrefsVarCommand() = default;
    explicit SetPlayerPrefsVarCommand(Sys::Blank b) noexcept : WorldCommand(b) {}

    std::string Name;
    Sys::Box Value;
};

} // namespace Common
