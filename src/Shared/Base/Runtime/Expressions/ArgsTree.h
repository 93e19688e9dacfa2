#pragma once
// Overload choice for formula functions. The overloads of one name form a tree keyed by the kinds
// of their parameters; a call walks it one node per argument, taking the exact kind or else the
// first kind the argument may stand in for. The search never backtracks: the first argument fixes
// the branch. The overloads are the methods of a type's registration table (Sys::MethodInfo).

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace Sys {
class MethodInfo;
class TypeInfo;
} // namespace Sys

namespace Platform::Expressions {

class ArgsTree {
public:
    class ArgsNode {
    public:
        explicit ArgsNode(bool isArray) : _isArray(isArray) {}

        // Adds the overload below this node from its parameter at `index` on.
        void Add(const Sys::MethodInfo& method, size_t index);
        // The node for an argument of this kind, or none.
        const ArgsNode* GetNext(Expressions::TypeCode kind) const;
        const Sys::MethodInfo* Method() const noexcept { return _method; }
        bool IsArray() const noexcept { return _isArray; }

    private:
        const ArgsNode* Child(Expressions::TypeCode kind) const noexcept;

        // Few entries, in the order they were added.
        std::vector<std::pair<Expressions::TypeCode, std::unique_ptr<ArgsNode>>> _children;
        const Sys::MethodInfo* _method = nullptr;
        bool _isArray;
    };

    // `type` is the exact type the overloads are called on; methods of its bases are called on
    // the base's part of the target.
    explicit ArgsTree(std::string name, const Sys::TypeInfo* type = nullptr)
        : _root(false), _type(type), Name(std::move(name))
    {
    }

    // The method must outlive the tree (registration tables live for the whole process).
    void Add(const Sys::MethodInfo& method) { _root.Add(method, 0); }
    // The overload for these arguments; an invalid-cast error "Params are not supported (name='...'
    // args=[...])" when none accepts them.
    const Sys::MethodInfo& FindMethod(std::span<const DynamicValue> args) const;
    // Chooses the overload and calls it on the target (an instance of exactly the tree's type, or
    // none for static functions). Each argument is converted to its parameter's type; a variable
    // argument list receives the remaining arguments as the values themselves.
    DynamicValue Call(void* target, std::span<const DynamicValue> args) const;

    const Sys::TypeInfo* Type() const noexcept { return _type; }

private:
    ArgsNode _root;
    const Sys::TypeInfo* _type;

public:
    // The full method name used in messages: the type's simple name, "::", the function name.
    const std::string Name;
};

} // namespace Platform::Expressions
