#pragma once
// Formula functions and variables from a type's registration table. A game context exposes its
// registered methods as formula functions with CreateRoutine on itself (or on a static type such
// as a math library); the overload is chosen per call from the kinds of the arguments. Only what a
// table registers is reachable: a formula can call nothing else.
//
// ReflectionContext itself is a complete context over one object: its public properties are the
// variables and its methods the functions.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/Object.h"
#include "Shared/Base/Runtime/Expressions/ArgsTree.h"
#include "Shared/Base/Runtime/Expressions/IContext.h"

namespace Sys {
class MethodInfo;
class TypeInfo;
} // namespace Sys

namespace Platform::Expressions {

class ReflectionContext : public IContext {
public:
    // Calls one function's overloads on a target. The tree comes from the process-wide cache and
    // lives as long as the process.
    class CallContext {
    public:
        CallContext(void* targetObject, const ArgsTree& tree) noexcept : _targetObject(targetObject), _tree(&tree) {}
        DynamicValue Call(std::span<const DynamicValue> args) const { return _tree->Call(_targetObject, args); }

    private:
        void* _targetObject; // none for static functions
        const ArgsTree* _tree;
    };

    // `targetObject` is an instance of a registered class (its std::shared_ptr) or a value of a
    // registered type.
    explicit ReflectionContext(Sys::Box targetObject);

    using IContext::GetVariable;
    // The target's public property of exactly that name; a name without one fails with an
    // invalid-data error "Unknown property (name='...')" (never "not found").
    bool GetVariable(std::string_view name, DynamicValue& value) override;
    FunctionRoutine GetFunction(std::string_view name) override;

    // A routine over the methods of that name of the target's exact type, called on the target;
    // the routine keeps a boxed instance alive.
    static FunctionRoutine CreateRoutine(const Sys::Box& target, std::string_view name);
    // The same bound to an object the caller keeps alive for as long as it keeps the routine
    // (typically a context exposing its own functions: CreateRoutine(*this, name)). An Sys::Object
    // is called by its exact runtime type.
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, Sys::Box> && !std::is_same_v<std::remove_cv_t<T>, Sys::TypeInfo>)
    static FunctionRoutine CreateRoutine(T& target, std::string_view name)
    {
        if constexpr (std::is_base_of_v<Sys::Object, T>)
            return CreateRoutine(target.GetType(), const_cast<void*>(dynamic_cast<const void*>(&target)), name);
        else
            return CreateRoutine(Sys::TypeOf<T>(), const_cast<std::remove_cv_t<T>*>(&target), name);
    }
    // A routine over a type's static functions, called without a target.
    static FunctionRoutine CreateRoutine(const Sys::TypeInfo& type, std::string_view name);
    // The common form: `target` is an instance of exactly `type`, or none for static functions.
    // Fails with an invalid-data error "Unknown function: '...'" when the type has no method of
    // that name, and with a not-implemented error "Method not found (name='Type::name')" when none
    // of them can be called from a formula.
    static FunctionRoutine CreateRoutine(const Sys::TypeInfo& type, void* target, std::string_view name);

    // The steps of building a function's overload tree.
    static std::vector<const Sys::MethodInfo*> FindMethods(const Sys::TypeInfo& type, std::string_view name);
    // None when no overload can be called from a formula.
    static std::shared_ptr<const ArgsTree> CreateTree(const Sys::TypeInfo& type, std::string_view name);
    // A formula cannot pass an array except as a variable argument list.
    static bool IsValid(const Sys::MethodInfo& method);
    static std::string GetFullMethodName(const Sys::TypeInfo& type, std::string_view name);

private:
    static const ArgsTree& GetTree(const Sys::TypeInfo& type, std::string_view name);

    Sys::Box _targetObject;
};

} // namespace Platform::Expressions
