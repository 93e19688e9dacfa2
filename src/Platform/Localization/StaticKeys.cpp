/*
 * Gives static keys their lookup names, built from a class prefix, the field name and, for
 * collections, the member. Classes are queued in a registry as functions that build their field
 * tables; PerformStaticLocalization drains the queue, calls each function and passes the table to
 * LocalizeStaticKeys. The names are written into the key objects the tables point to, so those
 * objects must exist when the table is processed. LKeyList is a collection of keys addressed by
 * position.
 */
#include "Platform/Localization/StaticKeys.h"

#include <mutex>

#include "Platform/Localization/DurationFormatter.h"
#include "Platform/Localization/GlobalKeys.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Localization {

// Each key's placeholder is its own position, so a count of 3 gives "0", "1" and "2"; zero or a
// negative count gives an empty list.
LKeyList::LKeyList(int keyCount)
{
    for (int i = 0; i < keyCount; ++i)
        keys.push_back(LKey::FromPlaceholder(std::to_string(i)));
}

const Sys::TypeInfo& LKeyList::KeyType() const { return Sys::TypeOf<std::int32_t>(); }

std::vector<Sys::Box> LKeyList::GetKeys() const
{
    std::vector<Sys::Box> positions;
    for (std::size_t i = 0; i < keys.size(); ++i)
        positions.push_back(Sys::Box::From(static_cast<std::int32_t>(i)));
    return positions;
}

// An empty slot throws just as a position out of range does, so the returned reference has a key
// behind it.
ILKey& LKeyList::GetKey(const Sys::Box& key)
{
    const std::int32_t at = key.Get<std::int32_t>();
    if (at < 0 || static_cast<std::size_t>(at) >= keys.size() || !keys[static_cast<std::size_t>(at)])
        throw Sys::ArgumentOutOfRangeException("index", "no key at position " + std::to_string(at));
    return *keys[static_cast<std::size_t>(at)];
}

std::string LKeyList::KeyText(const Sys::Box& key) const { return std::to_string(key.Get<std::int32_t>()); }

std::string StaticLocalization::GetLocalizationPrefix(const StaticKeyClass& type)
{
    if (type.IsGeneric)
        throw Sys::InvalidOperationException("Type " + type.Namespace + "." + type.Name +
                                             " contains Lkeys and is a generic type and cannot be localized");
    // An explicit prefix gets its dot here, so "Shop" becomes "Shop."; an empty one must not, or
    // names would start with a dot.
    if (type.Prefix)
        return type.Prefix->empty() ? std::string() : *type.Prefix + ".";
    // Only the last namespace segment is used: "Game.Menu" with declaring class "Outer" and name
    // "Inner" gives "Menu.Outer.Inner.".
    const std::size_t dot = type.Namespace.rfind('.');
    std::string prefix = dot == std::string::npos ? type.Namespace : type.Namespace.substr(dot + 1);
    prefix += ".";
    if (!type.DeclaringClass.empty())
        prefix += type.DeclaringClass + ".";
    return prefix + type.Name + ".";
}

void StaticLocalization::LocalizeStaticKeys(const StaticKeyClass& type)
{
    std::optional<std::string> prefix;
    // Keys whose generate() is false keep the key they have. The lambda reads prefix through a
    // reference, so it may be called only once prefix is set, which the loop does first.
    auto name = [&](ILKey* key, const std::string& text) {
        if (key && key->generate())
            key->key(*prefix + text);
    };
    for (const auto& field : type.Fields) {
        // Taken at the first field of a key kind, so a generic class fails even with empty fields.
        if (!prefix)
            prefix = GetLocalizationPrefix(type);
        if (auto* const* key = std::get_if<ILKey*>(&field.Target)) {
            name(*key, field.Name);
            continue;
        }
        if (auto* const* collection = std::get_if<ILKeyCollection*>(&field.Target)) {
            // Returning leaves earlier fields named and skips all later ones, so field order
            // matters here.
            if (!*collection)
                return;
            ILKeyCollection& c = **collection;
            std::vector<Sys::Box> members;
            const Sys::TypeInfo& keyType = c.KeyType();
            if (keyType.IsEnum()) {
                // Every member, those the collection lacks included.
                for (const Sys::EnumMember& m : keyType.EnumMembers()) {
                    const std::uint64_t bits = m.Value;
                    members.push_back(Sys::Box::CopyOf(keyType, &bits));
                }
            } else {
                members = c.GetKeys();
            }
            // With prefix "UI.", field "Titles" and member text "Gold", the key becomes
            // "UI.Titles.Gold".
            for (const Sys::Box& member : members)
                name(&c.GetKey(member), field.Name + "." + c.KeyText(member));
            continue;
        }
        std::vector<LKeyPtr>* keys = nullptr;
        if (auto* const* list = std::get_if<LKeyList*>(&field.Target))
            keys = *list ? &(*list)->keys : nullptr;
        else
            keys = std::get<std::vector<LKeyPtr>*>(field.Target);
        if (!keys)
            return;
        // Empty slots are skipped but still count: if slot 0 is null, the next key is still named
        // with ".1".
        for (std::size_t i = 0; i < keys->size(); ++i)
            name((*keys)[i].get(), field.Name + "." + std::to_string(i));
    }
}

namespace {

// The lock guards both other fields; ownAdded makes the library's own tables go in on the first
// run only.
struct Registry {
    std::mutex lock;
    std::vector<std::function<StaticKeyClass()>> pending;
    bool ownAdded = false;
};

// Built on first use, so Add also works from static initializers, whatever their order.
Registry& R()
{
    static Registry registry;
    return registry;
}

} // namespace

void StaticKeyRegistry::Add(std::function<StaticKeyClass()> table)
{
    std::lock_guard guard(R().lock);
    R().pending.push_back(std::move(table));
}

void StaticKeyRegistry::PerformStaticLocalization()
{
    std::vector<std::function<StaticKeyClass()>> tables;
    {
        std::lock_guard guard(R().lock);
        if (!R().ownAdded) {
            R().ownAdded = true;
            tables.push_back(&UI::GlobalKeys::StaticKeys);
            tables.push_back(&DurationFormatter::StaticKeys);
        }
        tables.insert(tables.end(), R().pending.begin(), R().pending.end());
        R().pending.clear();
    }
    // Runs after the lock is released, so a table function may itself call Add without deadlock;
    // what it adds waits for the next call.
    for (const auto& table : tables)
        StaticLocalization::LocalizeStaticKeys(table());
}

} // namespace Platform::Localization
