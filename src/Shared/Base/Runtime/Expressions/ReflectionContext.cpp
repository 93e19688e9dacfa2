#include "Shared/Base/Runtime/Expressions/ReflectionContext.h"

#include <functional>
#include <utility>

#include "Shared/Base/Sys/Collections/ConcurrentDictionary.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Expressions {

namespace {

using MethodKey = std::pair<const Sys::TypeInfo*, std::string>;

struct MethodKeyHash {
    size_t operator()(const MethodKey& key) const noexcept
    {
        return std::hash<const void*>{}(key.first) * 31 + std::hash<std::string>{}(key.second);
    }
};

// Trees by (type, name), kept for the life of the process. A name whose overloads are all
// unusable is kept as none, so that later requests fail at once.
using MethodCache = Sys::ConcurrentDictionary<MethodKey, std::shared_ptr<const ArgsTree>, MethodKeyHash>;

MethodCache& Methods()
{
    static MethodCache methods;
    return methods;
}

} // namespace

ReflectionContext::ReflectionContext(Sys::Box targetObject) : _targetObject(std::move(targetObject)) {}

bool ReflectionContext::GetVariable(std::string_view name, DynamicValue& value)
{
    const Sys::TypeInfo* type = _targetObject.Type();
    const Sys::PropertyInfo* property = type ? type->FindProperty(name) : nullptr;
    if (!property || !property->IsPublic())
        throw Sys::InvalidDataException(Sys::Format("Unknown property (name='{0}')", name));
    value = DynamicValue(property->GetValue(_targetObject));
    return true;
}

FunctionRoutine ReflectionContext::GetFunction(std::string_view name)
{
    return CreateRoutine(_targetObject, name);
}

std::vector<const Sys::MethodInfo*> ReflectionContext::FindMethods(const Sys::TypeInfo& type, std::string_view name)
{
    // Every registered method of exactly that name, the type's own first, then its bases'.
    std::vector<const Sys::MethodInfo*> methods = type.FindMethods(name);
    if (methods.empty())
        throw Sys::InvalidDataException(Sys::Format("Unknown function: '{0}'", name));
    return methods;
}

bool ReflectionContext::IsValid(const Sys::MethodInfo& method)
{
    for (const Sys::ParameterInfo& parameter : method.Parameters()) {
        if (!parameter.IsParams() && parameter.Type().IsArray())
            return false;
    }
    return true;
}

std::string ReflectionContext::GetFullMethodName(const Sys::TypeInfo& type, std::string_view name)
{
    return Sys::Format("{0}::{1}", type.Name(), name);
}

std::shared_ptr<const ArgsTree> ReflectionContext::CreateTree(const Sys::TypeInfo& type, std::string_view name)
{
    std::shared_ptr<ArgsTree> tree;
    for (const Sys::MethodInfo* method : FindMethods(type, name)) {
        if (!IsValid(*method))
            continue;
        if (!tree)
            tree = std::make_shared<ArgsTree>(GetFullMethodName(type, name), &type);
        tree->Add(*method);
    }
    return tree;
}

const ArgsTree& ReflectionContext::GetTree(const Sys::TypeInfo& type, std::string_view name)
{
    const auto tree = Methods().GetOrAdd(MethodKey(&type, std::string(name)),
                                         [](const MethodKey& key) { return CreateTree(*key.first, key.second); });
    if (!tree)
        throw Sys::NotImplementedException(Sys::Format("Method not found (name='{0}')", GetFullMethodName(type, name)));
    // The cache never drops a tree, so the reference outlives every routine made from it.
    return *tree;
}

FunctionRoutine ReflectionContext::CreateRoutine(const Sys::TypeInfo& type, void* target, std::string_view name)
{
    const CallContext call(target, GetTree(type, name));
    return [call](std::span<const DynamicValue> args) { return call.Call(args); };
}

FunctionRoutine ReflectionContext::CreateRoutine(const Sys::TypeInfo& type, std::string_view name)
{
    return CreateRoutine(type, nullptr, name);
}

FunctionRoutine ReflectionContext::CreateRoutine(const Sys::Box& target, std::string_view name)
{
    if (!target.Type())
        throw Sys::InvalidDataException(Sys::Format("Unknown function: '{0}'", name));
    const ArgsTree& tree = GetTree(*target.Type(), name);
    // The box keeps a shared instance alive and gives the address of a boxed value.
    auto held = std::make_shared<Sys::Box>(target);
    return [held, &tree](std::span<const DynamicValue> args) { return tree.Call(held->Data(), args); };
}

} // namespace Platform::Expressions
