#pragma once
// Formula contexts. A context is a link in a chain from the most specific scope (a card in a
// battle, a buff, a quest) up to a root; each link holds variables of its own, names variable
// hosts a formula reaches with "host.name", answers the variables of the script it belongs to and
// offers the built-in functions. What a link cannot answer goes to its parent. A world's root is a
// GlobalContext with the world's seeded generator and the game's enumeration constants.
//
// Contexts are built for an evaluation scope and dropped with it; they hold their parent strongly
// (the chain only points up, so it has no cycles) and are used on one thread.
//
// Registered names: "Vorlenmark.Common.BaseContext", "Vorlenmark.Common.SimpleContext",
// "Vorlenmark.Common.GlobalContext", "Vorlenmark.Common.FormulaMath" (the math functions).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Common/Logic/Scripts/VariableHosts.h"
#include "Shared/Base/Runtime/Expressions/IContext.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Common {

class ScriptVar;

class BaseContext : public Platform::Expressions::IContext {
    SYS_OBJECT(BaseContext)

public:
    using DynamicValue = Platform::Expressions::DynamicValue;
    using FunctionRoutine = Platform::Expressions::FunctionRoutine;

    // A context without a parent is a root and holds the root constants ("maxint", "intmax",
    // "minint", "intmin", "infinity").
    explicit BaseContext(std::shared_ptr<BaseContext> parent);
    ~BaseContext() override;

    const std::shared_ptr<BaseContext>& Parent() const noexcept { return _parent; }

    // Own variables; the name is stored as it is, dots included.
    void RegisterConstant(std::string_view name, Sys::Box value) { SetVariableInternal(name, std::move(value)); }
    void SetVariableInternal(std::string_view name, Sys::Box value);
    // Forgets one own variable; nothing when it is not held.
    void RemoveVariableInternal(std::string_view name);
    // Stores through the first named host found up the chain ("h.x" stores x into host h); a path
    // without a host stores nothing. True when a host took the value.
    bool SetVariable(std::string_view path, Sys::Box value);

    // The evaluator's lookup: the value by its own kind.
    using IContext::GetVariable;
    bool GetVariable(std::string_view path, DynamicValue& value) final;
    // The lookup itself: a named host, the own variables under the whole path, the script
    // variable named by the part after the first dot, then the parent.
    virtual bool GetVariable(std::string_view path, Sys::Box& value);
    // The routine of a function: a named host's (whatever it is), a built-in, the parent's; at the
    // root an Sys::InvalidOperationException "Function not found (name='...')".
    FunctionRoutine GetFunction(std::string_view path) override;
    virtual void Dispose() {}
    // The variable of the script this context serves; none for the contexts of this file.
    virtual std::shared_ptr<ScriptVar> GetScriptVariable(std::string_view name) = 0;
    // A named host: the base asks the parent, none at a root.
    virtual std::shared_ptr<IVariableHost> GetVariableHost(std::string_view name);

    // The variable as a 32-bit integer (an enumeration over one counts), `valueDefault` when no
    // link knows it; any other kind, none included, is an Sys::InvalidCastException.
    std::int32_t GetVariableDefault(std::string name, std::int32_t valueDefault);
    // A script variable as a value: a resource (code 1), an integer (code 9), or the formula
    // (code 18) evaluated in this context, so it is computed each time it is read.
    bool ResolveScriptVariable(std::string_view name, Sys::Box& value);

    // An empty formula gives Platform::Expressions::DynamicValue::False.
    DynamicValue Eval(const std::string& formula) { return Eval(formula, {}, Sys::Box()); }
    // With a name, the formula sees one extra variable name = value (in a child context that is
    // dropped afterwards, also when the evaluation fails). An empty formula gives `value` itself,
    // or False when there is none.
    DynamicValue Eval(const std::string& formula, std::string_view name, const Sys::Box& value);

    // (host or none, the name after the first dot); (none, path) for a path without a dot.
    std::pair<std::shared_ptr<IVariableHost>, std::string_view> FindVariableHost(std::string_view path);

    // ---- The built-in functions (exposed to formulas through GetFunction) ----

    // "lookup": the value at `index` of the values after it; an index at or past the end logs an
    // Error and takes the last value; a negative index or an empty list is an
    // Sys::IndexOutOfRangeException.
    Sys::Box Lookup(std::int32_t index, std::span<const Sys::Box> values);
    // "random": uniform in from..to, both included, from the process-wide unseeded generator (not
    // reproducible from a world's seed; the deterministic draw is "range" of GlobalContext).
    std::int32_t GenerateRandom(std::int32_t from, std::int32_t to);
    // "intdiv": truncated toward zero; a divisor of 0 gives 0, the minimum by -1 gives the minimum.
    std::int32_t IntegerDivision(std::int32_t a, std::int32_t b);
    // Each rounded to the nearest integer, ties to even (beyond the range: the nearer end, except
    // +infinity -> minimum; NaN -> 0), then divided as above.
    std::int32_t IntegerDivision(float a, float b);
    // "ifthen".
    std::int32_t IfThenElse(bool condition, std::int32_t a, std::int32_t b);
    float IfThenElse(bool condition, float a, float b);

    // The context's own variables; none until the first is stored.
    const IVariableHost* OwnVariables() const noexcept;

protected:
    // Nothing stored or removed since the constructor.
    bool VariablesAsBuilt() const noexcept { return _varsAsBuilt; }
    // A context set up again for a new use takes the parent that use's own context would have.
    void Reparent(std::shared_ptr<BaseContext> parent) noexcept { _parent = std::move(parent); }
    // The own variables become a copy of `from`'s, entry order included.
    void CopyVariablesFrom(const BaseContext& from);

private:
    // The own variables, made or unshared first: a copy's store is shared until it changes.
    SimpleVariableHost& OwnedVariables();

    std::shared_ptr<BaseContext> _parent;
    std::shared_ptr<SimpleVariableHost> _vars;
    bool _varsAsBuilt = false;
};

// A context with a few variables of its own and no script.
class SimpleContext : public BaseContext {
    SYS_OBJECT(SimpleContext)

public:
    // Every pair stored in the map's enumeration order; no map stores nothing.
    explicit SimpleContext(std::shared_ptr<BaseContext> parent, const VariableMap* variables = nullptr);
    SimpleContext(std::shared_ptr<BaseContext> parent, std::string_view name, Sys::Box value);

    std::shared_ptr<ScriptVar> GetScriptVariable(std::string_view) override { return nullptr; }

    // The value GetVariable finds, or the null box.
    Sys::Box Item(std::string_view name);
    void Item(std::string_view name, Sys::Box value) { SetVariableInternal(name, std::move(value)); }
};

// A world's root context (with the world's seeded generator), or, with a parent and no
// generator, the base of the raid's item contexts.
class GlobalContext : public BaseContext {
    SYS_OBJECT(GlobalContext)

public:
    explicit GlobalContext(std::shared_ptr<Sys::IRandom> random, std::shared_ptr<BaseContext> parent = nullptr);

    const std::shared_ptr<Sys::IRandom>& Random() const noexcept { return _random; }

    // "range" is always answered here, never by the parent; every other name by the base rules.
    FunctionRoutine GetFunction(std::string_view path) override;
    std::shared_ptr<ScriptVar> GetScriptVariable(std::string_view) override { return nullptr; }

    // min + one draw uniform in 0..range (both included); `range` below 1 gives min without a draw.
    std::int32_t Range(std::int32_t min, std::int32_t range);
    // min + one float draw in [0, range + 1) (range + 1, not range); `range` of 0 or below gives
    // min without a draw. Without a generator a draw is an Sys::InvalidOperationException.
    float Range(float min, float range);

    // Every member as the constant "{prefix}_{member}" = its value as a 32-bit integer, in the
    // order of the values (Pile_Discarded = 1).
    void RegisterEnum(const Sys::TypeInfo& type, std::string_view prefix);
    template <class E>
    void RegisterEnum(std::string_view prefix)
    {
        RegisterEnum(Sys::TypeOf<E>(), prefix);
    }

    struct EnumPrefix {
        const Sys::TypeInfo* type;
        std::string_view prefix;
    };
    // RegisterEnum for each pair in turn.
    void RegisterEnums(std::span<const EnumPrefix> enums);

private:
    Sys::IRandom& Generator(std::string_view function);

    std::shared_ptr<Sys::IRandom> _random;
};

// The math functions of formulas: "clamp", "max", "min", "floor", "abs", "round", "pow", "sign".
// Only its static functions are used.
class FormulaMath {
public:
    SYS_TYPE(FormulaMath)

    static float Clamp(float value, float min, float max);
    static std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max);
    static float Max(float a, float b);
    static std::int32_t Max(std::int32_t a, std::int32_t b);
    static float Min(float a, float b);
    static std::int32_t Min(std::int32_t a, std::int32_t b);
    // The smallest; 0 for none.
    static float Min(std::span<const float> values);
    static float Floor(float value);
    static float Abs(float value);
    // The minimum has no absolute value: Sys::OverflowException, as the runtime raises.
    static std::int32_t Abs(std::int32_t value);
    // Ties to even.
    static float Round(float value);
    static float Pow(float base, float exponent);
    // -1 for a negative argument, 1 otherwise (zero included).
    static float Sign(float value);
};

} // namespace Common
