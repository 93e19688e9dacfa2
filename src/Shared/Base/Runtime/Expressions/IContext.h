#pragma once
// What a formula's names are resolved through. The game's contexts (scripts of cards, buffs,
// relics and fighters, quests, texts) implement it; a dotted name such as owner.health reaches
// GetVariable as one name, and splitting it is the context's business.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace Platform::Expressions {

// A formula function: the arguments in written order, the result (Empty for none).
using FunctionRoutine = std::function<DynamicValue(std::span<const DynamicValue> args)>;

// Evaluation of a formula text in a context of the caller's choosing.
using EvalFunc = std::function<DynamicValue(const std::string& formula)>;

// Contexts are objects of the runtime layer, so that a context registered with SYS_OBJECT exposes
// its registered functions by its exact type (ReflectionContext::CreateRoutine).
class IContext : public Sys::Object {
public:

    // True with the value when the context knows the name. Contexts hand back objects of any kind
    // by building the value from them (numbers, flags, texts, objects, other values).
    // Derived classes that override it should add `using IContext::GetVariable;` to keep the
    // throwing form below visible.
    virtual bool GetVariable(std::string_view path, DynamicValue& value) = 0;
    // The routine of a function name, or an empty routine when there is none.
    virtual FunctionRoutine GetFunction(std::string_view name) = 0;

    // The value of a variable; a name the context does not know fails with an invalid-operation
    // error "Variable not found (path='...')".
    DynamicValue GetVariable(std::string_view path);

    // Bound lookups, for contexts whose names map to fixed slots. Such a context answers a key
    // shared by every context with the same name-to-slot map (the address of a static of its
    // class, say), the slot of a name (or -1 for a name it looks up by name only), and the value
    // of a slot exactly as GetVariable would answer it for that name. The evaluator then binds
    // each name of a cached formula once per key and thread instead of looking it up on every
    // evaluation. Contexts without a key (the default) are asked by name.
    virtual const void* BindingKey() const noexcept { return nullptr; }
    virtual std::int32_t BindVariable(std::string_view /*path*/) { return -1; }
    virtual bool GetBoundVariable(std::int32_t /*slot*/, DynamicValue& /*value*/) { return false; }
    // A context that holds the values of its slots in one array may hand it over, indexed by
    // slot, each entry exactly what GetBoundVariable answers for that slot (which it must still
    // answer). The evaluator then reads bound numbers in place, without a call or a copy. It asks
    // at the start of an evaluation and again after every function call (a routine may change
    // the context), so the array needs to stay valid only while no other code of the context
    // runs. None (the default): every slot is asked for with GetBoundVariable.
    virtual const DynamicValue* BoundValues() noexcept { return nullptr; }
    // A context with a key may also promise that the routine it answers for a function name is
    // the same for every context with that key and stays so (a routine that reads only its
    // arguments, say). The evaluator then asks for a name's routine once per formula, key and
    // thread and calls the one it kept; an empty routine is not kept, so such a name is asked for
    // again. Contexts whose routines reach the context itself must answer false (the default).
    virtual bool KeepsRoutines() const noexcept { return false; }
};

} // namespace Platform::Expressions
