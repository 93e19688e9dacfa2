#pragma once
// Keys gathered under one static field: a map from a member key (often an enumeration member) to
// its localization key, or a list of keys by position. The static-key scan names each member key
// field + "." + the member's text ("Menu.Panel.Tabs.Shop", "Menu.Panel.Hints.2"); for an
// enumeration it first adds the members the map lacks, each with its name as placeholder, so a
// new enumeration member has a key before anyone writes its text.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/LString.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Localization {

class ILKeyCollection {
public:
    virtual ~ILKeyCollection() = default;
    // The type of the member keys.
    virtual const Sys::TypeInfo& KeyType() const = 0;
    virtual std::vector<Sys::Box> GetKeys() const = 0;
    // The key of that member; a map adds one made from the member's text when it has none.
    virtual ILKey& GetKey(const Sys::Box& key) = 0;
    // A member as it stands in a lookup key: an enumeration member's name, a number's digits, a
    // text as it is.
    virtual std::string KeyText(const Sys::Box& key) const = 0;
};

namespace Detail {

template <class TKey>
std::string MemberText(const TKey& key)
{
    if constexpr (std::is_enum_v<TKey>)
        return Sys::EnumToString(key);
    else if constexpr (std::is_integral_v<TKey>)
        return std::to_string(key);
    else
        return std::string(key);
}

// The map and its collection face; TValue is the kind of key the members hold.
template <class TKey, class TValue>
class KeyMap : public Sys::Dictionary<TKey, std::shared_ptr<TValue>>, public ILKeyCollection {
    using Base = Sys::Dictionary<TKey, std::shared_ptr<TValue>>;

public:
    using Base::Add;
    // A key made from the placeholder, named by the scan.
    void Add(TKey key, std::string placeholder) { Base::Add(std::move(key), TValue::FromPlaceholder(std::move(placeholder))); }
    // The member's key, or null when it has none.
    std::shared_ptr<TValue> operator[](const TKey& key) const
    {
        const auto* found = Base::Find(key);
        return found ? *found : nullptr;
    }

    const Sys::TypeInfo& KeyType() const override { return Sys::TypeOf<TKey>(); }
    std::vector<Sys::Box> GetKeys() const override
    {
        std::vector<Sys::Box> keys;
        for (const auto& entry : *this)
            keys.push_back(Sys::Box::From(TKey(entry.Key)));
        return keys;
    }
    ILKey& GetKey(const Sys::Box& key) override
    {
        const TKey& k = key.Get<TKey>();
        if (const auto* found = Base::Find(k); found && *found)
            return **found;
        auto made = TValue::FromPlaceholder(MemberText(k));
        Base::Set(k, made);
        return *made;
    }
    std::string KeyText(const Sys::Box& key) const override { return MemberText(key.Get<TKey>()); }
};

} // namespace Detail

// Plain keys by member.
template <class TKey>
class LkeyCollection final : public Detail::KeyMap<TKey, LKey> {};

// Keys with one parameter by member.
template <class TKey, class TArg>
class LKeyCollection final : public Detail::KeyMap<TKey, LKeyWith<TArg>> {};

// Keys by position; made with "0", "1", ... as placeholders.
class LKeyList final : public ILKeyCollection {
public:
    LKeyList() = default;
    explicit LKeyList(int keyCount);
    std::vector<LKeyPtr> keys;

    const Sys::TypeInfo& KeyType() const override;
    std::vector<Sys::Box> GetKeys() const override;
    // Sys::ArgumentOutOfRangeException for a position outside the list or a null element.
    ILKey& GetKey(const Sys::Box& key) override;
    std::string KeyText(const Sys::Box& key) const override;
};

} // namespace Platform::Localization
