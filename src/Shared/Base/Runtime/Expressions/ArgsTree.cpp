#include "Shared/Base/Runtime/Expressions/ArgsTree.h"

#include <array>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Expressions/ImplicitConversions.h"

namespace Platform::Expressions {

namespace {

TypeCode KindOf(const Sys::TypeInfo& type) noexcept
{
    return static_cast<TypeCode>(type.Code());
}

bool IsUntyped(const Sys::TypeInfo& type)
{
    return &type == &Sys::TypeOf<Sys::Box>() || &type == &Sys::TypeOf<Sys::Object>();
}

template <class T>
bool Holds(const Sys::TypeInfo& type) noexcept
{
    return type.CppType() && *type.CppType() == typeid(T);
}

// The integer bits of an argument for an enumeration parameter of that underlying kind.
uint64_t EnumBits(const DynamicValue& arg, const Sys::TypeInfo& underlying)
{
    const bool isSigned = Sys::VisitValueKind(static_cast<int>(KindOf(underlying)), false, []<class K>(K) {
        return std::is_signed_v<typename K::Type>;
    });
    return isSigned ? static_cast<uint64_t>(arg.ToInt64()) : arg.ToUInt64();
}

// A Char reaches floating parameters through the widening table, but its own conversion to a
// floating kind is refused: it widens by its number.
template <class F>
F ToFloating(const DynamicValue& arg)
{
    if (arg.TypeCode() == TypeCode::Char)
        return static_cast<F>(arg.ToUInt16());
    if constexpr (std::is_same_v<F, float>)
        return arg.ToSingle();
    else
        return arg.ToDouble();
}

// One argument in the form its parameter takes: a number in the parameter's own width (the tree
// only lets through kinds that widen to it), the plain value for an untyped parameter.
Sys::Box ToArgument(const DynamicValue& arg, const Sys::TypeInfo& type)
{
    using Sys::Box;
    if (IsUntyped(type))
        return arg.Value();
    if (&type == &Sys::TypeOf<DynamicValue>())
        return Box::From(arg);
    if (type.IsEnum()) {
        Box value = type.Create();
        type.WriteEnum(value.Data(), EnumBits(arg, *type.EnumUnderlyingType()));
        return value;
    }
    if (type.IsPrimitive()) {
        Box value;
        const bool converted = Sys::VisitValueKind(static_cast<int>(KindOf(type)), false, [&]<class K>(K) {
            using T = typename K::Type;
            if constexpr (K::IsRuntime && std::is_floating_point_v<T>) {
                value = Box::From(ToFloating<T>(arg));
                return true;
            } else if constexpr (K::IsRuntime && std::is_arithmetic_v<T>) {
                value = Box::From(arg.To<T>());
                return true;
            } else {
                return false;
            }
        });
        if (converted)
            return value;
    }
    if (Holds<std::string>(type))
        return Box::From(arg.ToString());
    if (&type == &Sys::TypeOf<Sys::DateTime>())
        return Box::From(arg.ToDateTime());
    // Objects pass as they are; the call checks that they fit the parameter.
    return arg.Value();
}

// An element of a variable argument list. A list of untyped values (or of values) receives the
// argument values themselves; a typed list receives each converted like a plain argument.
Sys::Box ToTailArgument(const DynamicValue& arg, const Sys::TypeInfo& element)
{
    if (IsUntyped(element) || &element == &Sys::TypeOf<DynamicValue>())
        return Sys::Box::From(arg);
    return ToArgument(arg, element);
}

} // namespace

void ArgsTree::ArgsNode::Add(const Sys::MethodInfo& method, size_t index)
{
    const auto parameters = method.Parameters();
    if (index >= parameters.size()) {
        // A later overload with the same parameter kinds replaces an earlier one.
        _method = &method;
        return;
    }
    const Sys::ParameterInfo& parameter = parameters[index];
    // A variable argument list is keyed by its element kind.
    const TypeCode key = KindOf(parameter.Type());
    ArgsNode* child = nullptr;
    for (auto& [kind, node] : _children) {
        if (kind == key) {
            child = node.get(); // an existing child keeps the array flag it was created with
            break;
        }
    }
    if (!child)
        child = _children.emplace_back(key, std::make_unique<ArgsNode>(parameter.IsParams())).second.get();
    child->Add(method, index + 1);
}

const ArgsTree::ArgsNode* ArgsTree::ArgsNode::Child(TypeCode kind) const noexcept
{
    for (const auto& [key, node] : _children) {
        if (key == kind)
            return node.get();
    }
    return nullptr;
}

const ArgsTree::ArgsNode* ArgsTree::ArgsNode::GetNext(TypeCode kind) const
{
    // A variable argument list absorbs every further argument.
    if (_isArray)
        return this;
    if (_children.empty())
        return nullptr;
    if (const ArgsNode* exact = Child(kind))
        return exact;
    if (const auto* targets = ImplicitConversions::Get(kind)) {
        for (TypeCode target : *targets) {
            if (const ArgsNode* node = Child(target))
                return node;
        }
    }
    return nullptr;
}

const Sys::MethodInfo& ArgsTree::FindMethod(std::span<const DynamicValue> args) const
{
    const ArgsNode* node = &_root;
    for (const DynamicValue& arg : args) {
        node = node->GetNext(arg.TypeCode());
        if (!node)
            break;
    }
    // Also when the arguments end before every overload's parameters do.
    if (!node || !node->Method()) {
        std::string kinds;
        for (const DynamicValue& arg : args) {
            if (!kinds.empty())
                kinds += ", ";
            kinds += TypeCodeName(arg.TypeCode());
        }
        throw Sys::InvalidCastException(Sys::Format("Params are not supported (name='{0}' args=[{1}])", Name, kinds));
    }
    return *node->Method();
}

DynamicValue ArgsTree::Call(void* target, std::span<const DynamicValue> args) const
{
    const Sys::MethodInfo& method = FindMethod(args);
    const auto parameters = method.Parameters();
    const bool tail = method.HasParamsTail();
    const size_t fixed = tail ? parameters.size() - 1 : parameters.size();

    // Most calls take a few arguments; those need no allocation.
    std::array<Sys::Box, 6> local;
    std::vector<Sys::Box> heap;
    std::span<Sys::Box> boxes;
    if (args.size() <= local.size()) {
        boxes = std::span<Sys::Box>(local.data(), args.size());
    } else {
        heap.resize(args.size());
        boxes = heap;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (i < fixed)
            boxes[i] = ToArgument(args[i], parameters[i].Type());
        else if (tail)
            boxes[i] = ToTailArgument(args[i], parameters.back().Type());
        else
            boxes[i] = args[i].Value(); // more arguments than parameters: the call refuses them
    }

    void* instance = nullptr;
    if (target && !method.IsStatic()) {
        // The overloads are the type's own methods and its bases', so the cast always succeeds.
        instance = _type ? _type->CastTo(target, method.DeclaringType()) : target;
        SYS_ASSERT(instance != nullptr, "a method of the target's type or of a base");
    }
    return DynamicValue(method.Invoke(instance, std::span<const Sys::Box>(boxes.data(), boxes.size())));
}

} // namespace Platform::Expressions
