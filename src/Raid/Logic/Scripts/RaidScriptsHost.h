#pragma once
// The raid's expression host: one per raid, shared by every battle object through the raid's
// battle context. Its global context is the root of every raid formula; it also files the data
// root's built-in buffs by type so scripts can apply a base buff by its enumeration value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Sys/Types/FunctionRef.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Platform::Logic::Resources {
template <class T>
class IResourceManagerOf;
} // namespace Platform::Logic::Resources

namespace Raid::Resources {
class Buff;
class DataRoot;
class EffectsHost;
} // namespace Raid::Resources

namespace Common {
class BaseContext;
class GlobalContext;
} // namespace Common

namespace Raid {

using RaidResourceManager = Platform::Logic::Resources::IResourceManagerOf<Resources::DataRoot>;

class ParsersHost {
public:
    // The global context gets `random` (the raid random) and the raid's enumeration constants;
    // the base buffs are filed from the manager's current data root.
    ParsersHost(std::shared_ptr<RaidResourceManager> rmanager, std::shared_ptr<Sys::IRandom> random);
    ~ParsersHost();
    ParsersHost(const ParsersHost&) = delete;
    ParsersHost& operator=(const ParsersHost&) = delete;

    std::shared_ptr<Common::BaseContext> GlobalContext() const;
    const std::shared_ptr<Sys::IRandom>& Random() const;
    const std::shared_ptr<Resources::DataRoot>& Data() const;
    const std::shared_ptr<RaidResourceManager>& ResourcesHost() const noexcept { return _rmanager; }

    // The base buff filed under `type`; none for a type above 254 (Custom) or one the data lacks.
    std::shared_ptr<Resources::Buff> operator[](Resources::EBuff type) const { return BuffOf(type); }
    // The same, read in place (a null pointer for none): buffs are looked up at every damage and
    // card test of a battle.
    const std::shared_ptr<Resources::Buff>& BuffOf(Resources::EBuff type) const noexcept
    {
        // A negative type wraps to a large index; every index out of range reads the empty slot.
        const std::size_t index = static_cast<std::uint32_t>(static_cast<std::int32_t>(type));
        return _buffs[index < BuffCount ? index : BuffCount];
    }

    static constexpr std::size_t BuffCount = 255;

private:
    // One slot a type, and an empty one past them.
    std::array<std::shared_ptr<Resources::Buff>, BuffCount + 1> _buffs;
    std::shared_ptr<Common::GlobalContext> _contextGlobal;
    std::shared_ptr<RaidResourceManager> _rmanager;
};

// Reading a data asset's script variable as a formula value.
class EffectsHostExtensions {
public:
    EffectsHostExtensions() = delete;

    using DynamicValue = Platform::Expressions::DynamicValue;
    using EvalFunc = std::function<DynamicValue(const std::string&)>;

    // An integer variable gives its value; a text variable `evalFunc(text)`, or the text itself
    // without a function. Absent variables and other kinds (resource, byte) give false.
    static bool EvalVariable(const Resources::EffectsHost& host, std::string_view varName, const EvalFunc& evalFunc,
                             DynamicValue& value);
    // The same read for a caller that has its function at hand: a card asks at every play whether
    // it exhausts, and wrapping its evaluator in a std::function each time would cost more than the read.
    static bool EvalVariableBy(const Resources::EffectsHost& host, std::string_view varName,
                               Sys::FunctionRef<DynamicValue(const std::string&)> evalFunc, DynamicValue& value);
};

} // namespace Raid
