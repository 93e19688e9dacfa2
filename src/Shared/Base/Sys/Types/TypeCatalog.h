#pragma once
// The process-wide catalog of registered types. Every registration table enters its type when the
// program starts (or, for instances of templates, when first used); the catalog finds types by
// full name, by C++ type and by generic definition and arguments, lists a module's types, and
// validates the tables. Lookups are safe from any thread.
//
// A lookup that misses first completes the catalog: it follows every registered type's references
// (fields, bases, elements, parameters) so that every type reachable from a registration is known,
// then looks again. So "the list of Card" is found as soon as some registered type mentions it.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Sys {

class TypeCatalog {
public:
    TypeCatalog() = delete;

    // By full name as the runtime prints it ("Ns.Outer+Inner", "System.Collections.Generic.List`1[System.Int32]").
    static const TypeInfo* FindByName(std::string_view fullName);
    // By canonical name, the text whose CRC-32 is the binary type id ("Ns/[Ns.Outer]Pair`2[...]").
    static const TypeInfo* FindByCanonicalName(std::string_view canonicalName);
    static const TypeInfo* FindByCppType(const std::type_info& type);
    // Every registered type (generic definitions included), ordered by full name.
    static std::vector<const TypeInfo*> All();
    // Every registered type as All() gives them, in the order they joined instead of by name (for
    // walks that need no order: no sort).
    static std::vector<const TypeInfo*> Registered();
    // How many types are registered so far, without completing the catalog: a cheap way for a
    // table worked out from Registered() to tell that types have joined since.
    static std::size_t Count();
    // The types of one module, ordered by full name: this is the module's type order.
    static std::vector<const TypeInfo*> ModuleTypes(std::string_view module);
    // The classes of `parent`'s module that are not generic, not abstract and derive (directly or
    // not) from `parent`, in the module's type order.
    static std::vector<const TypeInfo*> GetTypeChildren(const TypeInfo& parent);

    // The instance of a generic definition for these arguments, or null when no registered C++
    // type is that instance.
    static const TypeInfo* FindGeneric(const TypeInfo& definition, std::span<const TypeInfo* const> arguments);
    // A generic definition by its full name ("System.Collections.Generic.List`1").
    static const TypeInfo* FindDefinition(std::string_view fullName);
    // The container types of an element type (null when none is registered): what a reader needs
    // to create "a list of the described element type".
    static const TypeInfo* ListOf(const TypeInfo& element);
    static const TypeInfo* ArrayOf(const TypeInfo& element);
    static const TypeInfo* HashSetOf(const TypeInfo& element);
    static const TypeInfo* DictionaryOf(const TypeInfo& key, const TypeInfo& value);
    static const TypeInfo* NullableOf(const TypeInfo& element);

    // Checks every registration table and returns one line per problem, "<full name>: <problem>":
    // two types under one name, a nested name that does not match its declaring type, fields out
    // of declaration order or repeated, a blank instance with a field that is not zero, a class
    // whose registered bases disagree with its C++ bases, repeated enumeration member names.
    static std::vector<std::string> Validate();
};

} // namespace Sys
