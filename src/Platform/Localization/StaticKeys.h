#pragma once
// Naming of static keys. Code declares its texts as static keys made from their English text;
// before the first scene, each registered class's keys get their lookup key: the class prefix
// plus the field name ("UI.Ok"). A class is registered once with its fields in declaration order
// (the registration stands in for walking the classes at run time; the naming rule is the same).

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Localization/KeyCollections.h"
#include "Platform/Localization/LString.h"

namespace Platform::Localization {

struct StaticKeyClass {
    // The class's namespace ("Platform.Localization"), declaring class when nested, own name.
    std::string Namespace;
    std::string DeclaringClass;
    std::string Name;
    // A prefix set on the class replaces the derived one; empty means no prefix at all.
    std::optional<std::string> Prefix;
    bool IsGeneric = false;

    struct Field {
        std::string Name;
        // A null key is skipped; a null collection, list or array ends the class's naming.
        std::variant<ILKey*, LKeyList*, std::vector<LKeyPtr>*, ILKeyCollection*> Target;
    };
    std::vector<Field> Fields;
};

class StaticLocalization {
public:
    // "Menu.Outer.Inner.", "UI." or "". A generic class fails (Sys::InvalidOperationException).
    static std::string GetLocalizationPrefix(const StaticKeyClass& type);
    static void LocalizeStaticKeys(const StaticKeyClass& type);
};

class StaticKeyRegistry {
public:
    // Adds a class whose keys the next PerformStaticLocalization names.
    static void Add(std::function<StaticKeyClass()> table);
    // Names the keys of every class added so far, in order of adding, each once. This library's
    // own classes (UI.GlobalKeys, DurationFormatter) come first.
    static void PerformStaticLocalization();
};

} // namespace Platform::Localization
