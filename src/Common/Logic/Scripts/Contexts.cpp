/*
 * Resolves the variables and functions that formulas name, through a chain of contexts linked by
 * their parents. Eval passes a formula and a context to the expression parser; a lookup tries the
 * context's own sources first and then climbs. Functions are bound by name to methods listed in
 * the type tables at the end, so the names used in GetFunction and kBuiltIns must match those
 * tables. Variable stores are shared between contexts and cloned before a write, so changes must
 * go through OwnedVariables.
 */
#include "Common/Logic/Scripts/Contexts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Expressions/ParseHost.h"
#include "Shared/Base/Runtime/Expressions/ReflectionContext.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"

namespace Common {

using Platform::Expressions::DynamicValue;
using Platform::Expressions::FunctionRoutine;
using Platform::Expressions::ReflectionContext;
using Platform::MathUtils::RandomExtensions;

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Wrapping 32-bit addition, as the formulas' integer arithmetic has it.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) noexcept
{
    // Signed overflow is undefined in C++, so the sum is taken unsigned: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

double RoundHalfEven(double value) noexcept
{
    const double floor = std::floor(value);
    // Floor goes down for negatives too, so for finite input diff lies between 0 and 1: -2.5 has
    // floor -3 and diff 0.5.
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    // An exact half goes to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. The test is
    // against 0 because fmod of a negative odd number is -1, not 1.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::int32_t RoundToInt32(float value) noexcept
{
    if (std::isnan(value))
        return 0;
    // Positive infinity gives the minimum, whereas a finite value that is too large, such as 3e9,
    // gives the maximum below. This test must therefore stay ahead of the range checks. Negative
    // infinity needs no test of its own: it ends in the lower range check.
    if (value == std::numeric_limits<float>::infinity())
        return kIntMin;
    // Compared as double because a float cannot represent 2147483647 exactly. The range checks
    // must precede the cast, which is undefined for a value that does not fit.
    const double rounded = RoundHalfEven(value);
    if (rounded >= 2147483647.0)
        return kIntMax;
    if (rounded <= -2147483648.0)
        return kIntMin;
    return static_cast<std::int32_t>(rounded);
}

// The built-in functions of every context: formula name -> the context's own operation.
struct BuiltIn {
    std::string_view name;
    std::string_view operation;
    bool math; // a static operation of FormulaMath
};

// The first column is what a formula writes and is matched exactly, case included. The second must
// be a registered method name of FormulaMath when the flag is true, of the context otherwise.
constexpr BuiltIn kBuiltIns[] = {
    {"ifthen", "IfThenElse", false}, {"intdiv", "IntegerDivision", false}, {"clamp", "Clamp", true},
    {"max", "Max", true},           {"min", "Min", true},                  {"floor", "Floor", true},
    {"abs", "Abs", true},           {"round", "Round", true},              {"pow", "Pow", true},
    {"sign", "Sign", true},         {"lookup", "Lookup", false},          {"getvar", "GetVariableDefault", false},
    {"random", "GenerateRandom", false},
};

} // namespace

// ---- BaseContext ----

namespace {

// The constants of every context without a parent, stored once a thread and shared until such a
// context stores or removes one: each world root is one.
const std::shared_ptr<SimpleVariableHost>& RootConstants()
{
    // This pointer is itself an owner. While the thread lives, a context that holds the store thus
    // sees a use count above one, and OwnedVariables clones instead of changing the constants of
    // other roots.
    thread_local const std::shared_ptr<SimpleVariableHost> constants = [] {
        auto made = Sys::MakeShared<SimpleVariableHost>();
        made->Set("maxint", Sys::Box::From(kIntMax));
        made->Set("intmax", Sys::Box::From(kIntMax));
        made->Set("minint", Sys::Box::From(kIntMin));
        made->Set("intmin", Sys::Box::From(kIntMin));
        made->Set("infinity", Sys::Box::From(std::numeric_limits<float>::infinity()));
        return made;
    }();
    return constants;
}

} // namespace

BaseContext::BaseContext(std::shared_ptr<BaseContext> parent) : _parent(std::move(parent))
{
    // Only a context without a parent takes the constants; a child starts without a store and
    // finds them by climbing.
    if (!_parent)
        _vars = RootConstants();
    // Stays true until a variable is stored or removed. RegisterEnums relies on it to know that
    // replacing the whole store loses nothing.
    _varsAsBuilt = true;
}

BaseContext::~BaseContext() = default;

// Null for a context that has stored nothing and has a parent; does not climb.
const IVariableHost* BaseContext::OwnVariables() const noexcept { return _vars.get(); }

// The gate for writes: it creates a missing store, clones a shared one and returns a store with a
// single owner as it is. Writing to _vars directly would change the variables of other contexts.
SimpleVariableHost& BaseContext::OwnedVariables()
{
    if (!_vars)
        _vars = Sys::MakeShared<SimpleVariableHost>();
    else if (_vars.use_count() != 1)
        _vars = Sys::MakeShared<SimpleVariableHost>(*_vars);
    else {
        // The other owners may have let go on other threads (a root made on one thread whose
        // constants' thread has ended): pairs with their release, so their reads come first.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *_vars;
}

void BaseContext::SetVariableInternal(std::string_view name, Sys::Box value)
{
    _varsAsBuilt = false;
    OwnedVariables().Set(name, std::move(value));
}

void BaseContext::RemoveVariableInternal(std::string_view name)
{
    _varsAsBuilt = false;
    // Removes from this context only, so a parent's variable of the same name becomes visible
    // again. Without a store there is nothing to remove, and none is created.
    if (_vars)
        OwnedVariables().Remove(name);
}

void BaseContext::CopyVariablesFrom(const BaseContext& from)
{
    // The flag travels with the store: a copy of a context that has registered constants no longer
    // counts as built, so later registrations add to it instead of replacing it.
    _varsAsBuilt = from._varsAsBuilt;
    // Shared until either side stores or removes one: every world root copies the same few
    // constants, and most never change them.
    _vars = from._vars;
}

std::pair<std::shared_ptr<IVariableHost>, std::string_view> BaseContext::FindVariableHost(std::string_view path)
{
    // Split at the first dot only: "a.b.c" gives the host named "a" and the name "b.c". The
    // returned name is a view into path, which must outlive it.
    const std::size_t dot = path.find('.');
    if (dot == std::string_view::npos)
        return {nullptr, path};
    return {GetVariableHost(path.substr(0, dot)), path.substr(dot + 1)};
}

bool BaseContext::SetVariable(std::string_view path, Sys::Box value)
{
    // Only dotted paths can succeed, since a path without a dot yields no host at any level; plain
    // variables are stored through SetVariableInternal instead.
    for (BaseContext* context = this; context; context = context->_parent.get()) {
        auto [host, name] = context->FindVariableHost(path);
        if (host) {
            // Moving inside the loop is fine because the function returns at once, so the value is
            // moved no more than once.
            host->Set(name, std::move(value));
            return true;
        }
    }
    return false;
}

// Wraps the boxed lookup below and turns a miss into None, so the output is set either way.
bool BaseContext::GetVariable(std::string_view path, DynamicValue& value)
{
    Sys::Box box;
    if (!GetVariable(path, box)) {
        value = DynamicValue::None;
        return false;
    }
    value = DynamicValue(box);
    return true;
}

bool BaseContext::GetVariable(std::string_view path, Sys::Box& value)
{
    // Order decides which value hides another: the host, then this context's store, then script
    // variables, then the parent. A host that lacks the name does not end the search.
    auto [host, name] = FindVariableHost(path);
    if (host && host->Get(name, value))
        return true;
    // Searched by the full path, so a stored name may itself contain a dot; the script variable
    // below is searched by the part after the dot.
    if (_vars && _vars->Get(path, value))
        return true;
    if (ResolveScriptVariable(name, value))
        return true;
    if (_parent)
        return _parent->GetVariable(path, value);
    // Empties the output on a miss, which lets Item ignore the returned flag.
    value = Sys::Box();
    return false;
}

std::shared_ptr<IVariableHost> BaseContext::GetVariableHost(std::string_view name)
{
    // The base class has no hosts of its own and only asks upwards; null at the top of the chain
    // means unknown.
    return _parent ? _parent->GetVariableHost(name) : nullptr;
}

FunctionRoutine BaseContext::GetFunction(std::string_view path)
{
    auto [host, name] = FindVariableHost(path);
    // A found host has the final word: neither the built-ins nor the parent are tried after it.
    if (host)
        return host->GetFunction(name);
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (builtIn.name != path)
            continue;
        if (builtIn.math)
            return ReflectionContext::CreateRoutine(Sys::TypeOf<FormulaMath>(), builtIn.operation);
        // Bound to the context that was asked, not to an ancestor, so "getvar" called in a child
        // sees the child's variables first.
        return ReflectionContext::CreateRoutine(*this, builtIn.operation);
    }
    // Built-ins are matched before climbing, so this serves names that only an ancestor adds, such
    // as "range" of GlobalContext.
    if (_parent)
        return _parent->GetFunction(path);
    throw Sys::InvalidOperationException(Sys::Format("Function not found (name='{0}')", path));
}

std::int32_t BaseContext::GetVariableDefault(std::string name, std::int32_t valueDefault)
{
    Sys::Box value;
    // The default covers a missing variable only. A variable that exists but is neither an int32
    // nor an enumeration over int32, a float for instance, raises the exception at the end.
    if (!GetVariable(name, value))
        return valueDefault;
    const Sys::TypeInfo* type = value.Type();
    if (type == &Sys::TypeOf<std::int32_t>())
        return value.Get<std::int32_t>();
    if (type && type->IsEnum() && type->EnumUnderlyingType() == &Sys::TypeOf<std::int32_t>())
        return static_cast<std::int32_t>(type->ReadEnum(value.Data()));
    throw Sys::InvalidCastException("Specified cast is not valid.");
}

bool BaseContext::ResolveScriptVariable(std::string_view name, Sys::Box& value)
{
    const std::shared_ptr<ScriptVar> var = GetScriptVariable(name);
    if (var) {
        // A formula variable is evaluated anew on each read, against this context, so its text
        // must not lead back to its own name. A code outside these three counts as not found.
        switch (var->Code) {
        case ScriptVar::CodeResource: value = Sys::Box::From(var->Object); return true;
        case ScriptVar::CodeInt: value = Sys::Box::From(var->Int); return true;
        case ScriptVar::CodeFormula: value = Sys::Box::From(Eval(var->String, {}, Sys::Box())); return true;
        default: break;
        }
    }
    value = Sys::Box();
    return false;
}

DynamicValue BaseContext::Eval(const std::string& formula, std::string_view name, const Sys::Box& value)
{
    // Without a formula the passed value is the result, or False when there is none.
    if (formula.empty())
        return value ? DynamicValue(value) : DynamicValue::False;
    // Without a name the value is not used, and the formula runs directly in this context.
    if (name.empty())
        return Platform::Expressions::ParseHost::Eval(formula, *this);
    // The child lives for this evaluation only, so it refers to this context without owning it.
    SimpleContext child(std::shared_ptr<BaseContext>(std::shared_ptr<void>(), this), name, value);
    // Disposes the child even when the evaluation throws. Being declared after the child, it is
    // destroyed first, while the child is still alive.
    struct DisposeAtExit {
        SimpleContext& context;
        ~DisposeAtExit() { context.Dispose(); }
    } disposeAtExit{child};
    return Platform::Expressions::ParseHost::Eval(formula, child);
}

Sys::Box BaseContext::Lookup(std::int32_t index, std::span<const Sys::Box> values)
{
    // Negative indexes and an empty list are errors, while an index past the end is logged and
    // clamped: index 5 of three values returns the third. The empty check must come first, as
    // clamping would otherwise produce -1.
    if (index < 0 || values.empty())
        throw Sys::IndexOutOfRangeException();
    const auto length = static_cast<std::int32_t>(values.size());
    if (index >= length) {
        Core::Log::Error(Sys::Format("Array out of bound, clamping (index={0} length={1})", index, length));
        index = length - 1;
    }
    return values[static_cast<std::size_t>(index)];
}

std::int32_t BaseContext::GenerateRandom(std::int32_t from, std::int32_t to)
{
    // The bound passed on is to + 1: 1 and 6 become Range(1, 7). No generator is handed over here,
    // unlike in GlobalContext::Range.
    return RandomExtensions::Range(from, WrapAdd(to, 1));
}

std::int32_t BaseContext::IntegerDivision(std::int32_t a, std::int32_t b)
{
    // Dividing by zero yields 0 so that a formula goes on. The minimum divided by -1 does not fit
    // in 32 bits and is undefined in C++, so it is answered before the division, which truncates
    // towards zero: -7 / 2 = -3.
    if (b == 0)
        return 0;
    if (a == kIntMin && b == -1)
        return kIntMin;
    return a / b;
}

std::int32_t BaseContext::IntegerDivision(float a, float b) { return IntegerDivision(RoundToInt32(a), RoundToInt32(b)); }

// Both branches arrive as finished values; this only picks one of them.
std::int32_t BaseContext::IfThenElse(bool condition, std::int32_t a, std::int32_t b) { return condition ? a : b; }

float BaseContext::IfThenElse(bool condition, float a, float b) { return condition ? a : b; }

// ---- SimpleContext ----

SimpleContext::SimpleContext(std::shared_ptr<BaseContext> parent, const VariableMap* variables)
    : BaseContext(std::move(parent))
{
    if (!variables)
        return;
    // Storing through SetVariableInternal makes a parentless context clone the shared constants on
    // the first entry.
    for (const auto& [name, value] : *variables)
        SetVariableInternal(name, value);
}

SimpleContext::SimpleContext(std::shared_ptr<BaseContext> parent, std::string_view name, Sys::Box value)
    : BaseContext(std::move(parent))
{
    SetVariableInternal(name, std::move(value));
}

Sys::Box SimpleContext::Item(std::string_view name)
{
    Sys::Box value;
    GetVariable(name, value);
    return value;
}

// ---- GlobalContext ----

GlobalContext::GlobalContext(std::shared_ptr<Sys::IRandom> random, std::shared_ptr<BaseContext> parent)
    : BaseContext(std::move(parent)), _random(std::move(random))
{
}

FunctionRoutine GlobalContext::GetFunction(std::string_view path)
{
    // Checked before the base class, which would end in an exception if no ancestor knew the name.
    if (path == "range")
        return ReflectionContext::CreateRoutine(*this, "Range");
    return BaseContext::GetFunction(path);
}

Sys::IRandom& GlobalContext::Generator(std::string_view function)
{
    // Checked on use and not on construction, so a context without a generator still serves
    // variables and constants; RegisterEnums makes such a one.
    if (!_random)
        throw Sys::InvalidOperationException(
            Sys::Format("No random generator in this context (function='{0}')", function));
    return *_random;
}

std::int32_t GlobalContext::Range(std::int32_t min, std::int32_t range)
{
    // Returns before asking for the generator, so a range below 1 draws no number and works
    // without one.
    if (range < 1)
        return min;
    // With min 5 and range 3 this is 5 plus a draw with bounds 0 and 4.
    return WrapAdd(min, RandomExtensions::Range(Generator("range"), 0, WrapAdd(range, 1)));
}

float GlobalContext::Range(float min, float range)
{
    if (range <= 0)
        return min;
    // The span is widened by 1 here as well: min 2 and range 3 draw with bounds 0 and 4 before 2
    // is added.
    return min + RandomExtensions::Range(Generator("range"), 0.0f, range + 1);
}

void GlobalContext::RegisterEnum(const Sys::TypeInfo& type, std::string_view prefix)
{
    SYS_ASSERT(type.IsEnum(), "RegisterEnum takes an enumeration");
    std::vector<const Sys::EnumMember*> members;
    for (const Sys::EnumMember& member : type.EnumMembers())
        members.push_back(&member);
    // Sorted by value; members with equal values keep their declared order.
    std::stable_sort(members.begin(), members.end(),
                     [](const Sys::EnumMember* a, const Sys::EnumMember* b) { return a->Value < b->Value; });
    // Every world root registers its enumerations, so the names are joined in one buffer rather
    // than formatted.
    std::string name(prefix);
    name += '_';
    for (const Sys::EnumMember* member : members) {
        // Cuts the buffer back to the prefix and underscore, dropping the previous member's name:
        // prefix "P" and member "Rare" give "P_Rare".
        name.resize(prefix.size() + 1);
        name += member->Name;
        // Keeps the low 32 bits, so a member with all 32 bits set becomes -1.
        RegisterConstant(name, Sys::Box::From(static_cast<std::int32_t>(static_cast<std::uint32_t>(member->Value))));
    }
}

void GlobalContext::RegisterEnums(std::span<const EnumPrefix> enums)
{
    // Every world root registers the same few enumerations right after it is made, so such a root
    // copies the constants of one registered once per thread; any other context registers them
    // one by one.
    if (Parent() || !VariablesAsBuilt()) {
        for (const EnumPrefix& each : enums)
            RegisterEnum(*each.type, each.prefix);
        return;
    }
    struct Built {
        // Owns copies of the prefixes, as the entry outlives the caller's list.
        std::vector<std::pair<const Sys::TypeInfo*, std::string>> key;
        std::shared_ptr<GlobalContext> root;
    };
    // One cache per thread, so no lock is needed. It gains an entry for each distinct list of
    // enumerations and drops none before the thread ends.
    thread_local std::vector<Built> built;
    const auto same = [&](const Built& entry) {
        // Types, prefixes and their order must all agree; the same enumerations in another order
        // make a new entry.
        return std::equal(entry.key.begin(), entry.key.end(), enums.begin(), enums.end(),
                          [](const auto& a, const EnumPrefix& b) { return a.first == b.type && a.second == b.prefix; });
    };
    auto found = std::find_if(built.begin(), built.end(), same);
    if (found == built.end()) {
        Built entry;
        entry.root = std::make_shared<GlobalContext>(nullptr);
        for (const EnumPrefix& each : enums) {
            entry.key.emplace_back(each.type, std::string(each.prefix));
            entry.root->RegisterEnum(*each.type, each.prefix);
        }
        // Added only once complete, so an exception during registration leaves no half-filled
        // entry behind.
        built.push_back(std::move(entry));
        // Taken afresh because push_back may move the elements and invalidate earlier iterators.
        found = built.end() - 1;
    }
    // Replaces the whole store, which is why contexts with a parent or with changed variables were
    // handled above.
    CopyVariablesFrom(*found->root);
}

// ---- FormulaMath ----

float FormulaMath::Clamp(float value, float min, float max)
{
    // The lower bound is tested first. If the bounds are swapped, as in Clamp(5, 10, 0), the
    // result is 10. A NaN value fails both tests and is returned.
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

std::int32_t FormulaMath::Clamp(std::int32_t value, std::int32_t min, std::int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// When either side is NaN the comparison is false and b is returned, so the order of arguments
// matters: Max(NaN, 1) is 1, Max(1, NaN) is NaN.
float FormulaMath::Max(float a, float b) { return a > b ? a : b; }
std::int32_t FormulaMath::Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
float FormulaMath::Min(float a, float b) { return a < b ? a : b; }
std::int32_t FormulaMath::Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

float FormulaMath::Min(std::span<const float> values)
{
    // An empty list gives 0, and reading values[0] below depends on this check.
    if (values.empty())
        return 0;
    float result = values[0];
    for (float value : values.subspan(1))
        if (value < result)
            result = value;
    return result;
}

float FormulaMath::Floor(float value) { return static_cast<float>(std::floor(static_cast<double>(value))); }
float FormulaMath::Abs(float value) { return std::fabs(value); }

std::int32_t FormulaMath::Abs(std::int32_t value)
{
    // The positive counterpart, 2147483648, does not fit in an int32, so this raises instead of
    // overflowing.
    if (value == kIntMin)
        throw Sys::OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return value < 0 ? -value : value;
}

float FormulaMath::Round(float value)
{
    // Infinities and NaN come back unchanged. Finite halves go to the even neighbour: 0.5 gives 0
    // and 1.5 gives 2.
    if (!std::isfinite(value))
        return value;
    return static_cast<float>(RoundHalfEven(value));
}

float FormulaMath::Pow(float base, float exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// Has two results only: zero and NaN both give 1.
float FormulaMath::Sign(float value) { return value < 0 ? -1.0f : 1.0f; }

} // namespace Common

// These strings are what the non-math rows of kBuiltIns refer to; renaming one here without the
// other breaks the formula function. Overloads share a name and differ by signature.
SYS_DEFINE_TYPE(Common::BaseContext, "Vorlenmark.Common.BaseContext")
{
    using Common::BaseContext;
    t.Module("Common.Logic");
    t.Method("IntegerDivision", Sys::Overload<std::int32_t(std::int32_t, std::int32_t)>(&BaseContext::IntegerDivision))
        .NonPublic();
    t.Method("IntegerDivision", Sys::Overload<std::int32_t(float, float)>(&BaseContext::IntegerDivision)).NonPublic();
    t.Method("IfThenElse", Sys::Overload<std::int32_t(bool, std::int32_t, std::int32_t)>(&BaseContext::IfThenElse))
        .NonPublic();
    t.Method("IfThenElse", Sys::Overload<float(bool, float, float)>(&BaseContext::IfThenElse)).NonPublic();
    t.Method("Lookup", &BaseContext::Lookup).NonPublic();
    t.Method("GenerateRandom", &BaseContext::GenerateRandom).NonPublic();
    t.Method("GetVariableDefault", &BaseContext::GetVariableDefault);
}

SYS_DEFINE_TYPE(Common::SimpleContext, "Vorlenmark.Common.SimpleContext")
{
    t.Base<Common::BaseContext>().Module("Common.Logic");
}

SYS_DEFINE_TYPE(Common::GlobalContext, "Vorlenmark.Common.GlobalContext")
{
    using Common::GlobalContext;
    t.Base<Common::BaseContext>().Module("Common.Logic");
    // Both overloads answer to the name that GlobalContext::GetFunction asks for when a formula
    // calls "range".
    t.Method("Range", Sys::Overload<std::int32_t(std::int32_t, std::int32_t)>(&GlobalContext::Range)).NonPublic();
    t.Method("Range", Sys::Overload<float(float, float)>(&GlobalContext::Range)).NonPublic();
}

// Registered as static methods because GetFunction creates these routines from the type alone,
// without an instance. The names must match the math rows of kBuiltIns.
SYS_DEFINE_TYPE(Common::FormulaMath, "Vorlenmark.Common.FormulaMath")
{
    using Common::FormulaMath;
    t.Module("Common.Logic");
    t.StaticMethod("Clamp", Sys::Overload<float(float, float, float)>(&FormulaMath::Clamp));
    t.StaticMethod("Clamp", Sys::Overload<std::int32_t(std::int32_t, std::int32_t, std::int32_t)>(&FormulaMath::Clamp));
    t.StaticMethod("Max", Sys::Overload<float(float, float)>(&FormulaMath::Max));
    t.StaticMethod("Max", Sys::Overload<std::int32_t(std::int32_t, std::int32_t)>(&FormulaMath::Max));
    t.StaticMethod("Min", Sys::Overload<float(float, float)>(&FormulaMath::Min));
    // The list form exists for the float Min only; Max and the integer Min take exactly two
    // arguments.
    t.StaticMethod("Min", Sys::Overload<float(std::span<const float>)>(&FormulaMath::Min));
    t.StaticMethod("Min", Sys::Overload<std::int32_t(std::int32_t, std::int32_t)>(&FormulaMath::Min));
    t.StaticMethod("Floor", &FormulaMath::Floor);
    t.StaticMethod("Abs", Sys::Overload<float(float)>(&FormulaMath::Abs));
    t.StaticMethod("Abs", Sys::Overload<std::int32_t(std::int32_t)>(&FormulaMath::Abs));
    t.StaticMethod("Round", &FormulaMath::Round);
    t.StaticMethod("Pow", &FormulaMath::Pow);
    t.StaticMethod("Sign", &FormulaMath::Sign);
}
