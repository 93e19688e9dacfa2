#include "Shared/Base/Runtime/Expressions/ReflectionContext.h"

#include <functional>
#include <utility>

#include "Shared/Base/Rt/Collections/ConcurrentDictionary.h"
#include "Shared/Base/Rt/Core/Exceptions.h"
#include "Shared/Base/Rt/Core/Text.h"
#include "Shared/Base/Rt/Types/TypeInfo.h"

namespace Platform::Expressions {

namespace {

using MethodKey = std::pair<const Rt::TypeInfo*, std::string>;

struct MethodKeyHash {
    size_t operator()(const MethodKey& key) const noexcept
    {
        return std::hash<const void*>{}(key.first) * 31 + std::hash<std::string>{}(key.second);
    }
};

// Trees by (type, name), kept for the life of the process. A name whose overloads are all
// unusable is kept as none, so that later requests fail at once.
using MethodCache = Rt::ConcurrentDictionary<MethodKey, std::shared_ptr<const ArgsTree>, MethodKeyHash>;

MethodCache& Methods()
{
    static MethodCache methods;
    return methods;
}

} // namespace

ReflectionContext::ReflectionContext(Rt::Box targetObject) : _targetObject(std::move(targetObject)) {}

bool ReflectionContext::GetVariable(std::string_view name, DynamicValue& value)
{
    const Rt::TypeInfo* type = _targetObject.Type();
    const Rt::PropertyInfo* property = type ? type->FindProperty(name) : nullptr;
    if (!property || !property->IsPublic())
        throw Rt::InvalidDataException(Rt::Format("Unknown property (name='{0}')", name));
    value = DynamicValue(property->GetValue(_targetObject));
    return true;
}

FunctionRoutine ReflectionContext::GetFunction(std::string_view name)
{
    return CreateRoutine(_targetObject, name);
}

std::vector<const Rt::MethodInfo*> ReflectionContext::FindMethods(const Rt::TypeInfo& type, std::string_view name)
{
    // Every registered method of exactly that name, the type's own first, then its bases'.
    std::vector<const Rt::MethodInfo*> methods = type.FindMethods(name);
    if (methods.empty())
        throw Rt::InvalidDataException(Rt::Format("Unknown function: '{0}'", name));
    return methods;
}

bool ReflectionContext::IsValid(const Rt::MethodInfo& method)
{
    for (const Rt::ParameterInfo& parameter : method.Parameters()) {
        if (!parameter.IsParams() && parameter.Type().IsArray())
            return false;
    }
    return true;
}

std::string ReflectionContext::GetFullMethodName(const Rt::TypeInfo& type, std::string_view name)
{
    return Rt::Format("{0}::{1}", type.Name(), name);
}

std::shared_ptr<const ArgsTree> ReflectionContext::CreateTree(const Rt::TypeInfo& type, std::string_view name)
{
    std::shared_ptr<ArgsTree> tree;
    for (const Rt::MethodInfo* method : FindMethods(type, name)) {
        if (!IsValid(*method))
            continue;
        if (!tree)
            tree = std::make_shared<ArgsTree>(GetFullMethodName(type, name), &type);
        tree->Add(*method);
    }
    return tree;
}

const ArgsTree& ReflectionContext::GetTree(const Rt::TypeInfo& type, std::string_view name)
{
    const auto tree = Methods().GetOrAdd(MethodKey(&type, std::string(name)),
                                         [](const MethodKey& key) { return CreateTree(*key.first, key.second); });
    if (!tree)
        throw Rt::NotImplementedException(Rt::Format("Method not found (name='{0}')", GetFullMethodName(type, name)));
    // The cache never drops a tree, so the reference outlives every routine made from it.
    return *tree;
}

FunctionRoutine ReflectionContext::CreateRoutine(const Rt::TypeInfo& type, void* target, std::string_view name)
{
    const CallContext call(target, GetTree(type, name));
    return [call](std::span<const DynamicValue> args) { return call.Call(args); };
}

FunctionRoutine ReflectionContext::CreateRoutine(const Rt::TypeInfo& type, std::string_view name)
{
    return CreateRoutine(type, nullptr, name);
}

FunctionRoutine ReflectionContext::CreateRoutine(const Rt::Box& target, std::string_view name)
{
    if (!target.Type())
        throw Rt::InvalidDataException(Rt::Format("Unknown function: '{0}'", name));
    const ArgsTree& tree = GetTree(*target.Type(), name);
    // The box keeps a shared instance alive and gives the address of a boxed value.
    auto held = std::make_shared<Rt::Box>(target);
    return [held, &tree](std::span<const DynamicValue> args) { return tree.Call(held->Data(), args); };
}

} // namespace Platform::Expressions
