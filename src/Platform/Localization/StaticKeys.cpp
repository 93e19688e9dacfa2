#include "Platform/Localization/StaticKeys.h"

#include <mutex>

#include "Platform/Localization/DurationFormatter.h"
#include "Platform/Localization/GlobalKeys.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Localization {

LKeyList::LKeyList(int keyCount)
{
    for (int i = 0; i < keyCount; ++i)
        keys.push_back(LKey::FromPlaceholder(std::to_string(i)));
}

std::string StaticLocalization::GetLocalizationPrefix(const StaticKeyClass& type)
{
    if (type.IsGeneric)
        throw Sys::InvalidOperationException("Type " + type.Namespace + "." + type.Name +
                                             " contains Lkeys and is a generic type and cannot be localized");
    if (type.Prefix)
        return type.Prefix->empty() ? std::string() : *type.Prefix + ".";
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
    auto name = [&](ILKey* key, const std::string& text) {
        if (!prefix)
            prefix = GetLocalizationPrefix(type);
        if (key && key->generate())
            key->key(*prefix + text);
    };
    for (const auto& field : type.Fields) {
        if (auto* const* key = std::get_if<ILKey*>(&field.Target)) {
            name(*key, field.Name);
            continue;
        }
        std::vector<LKeyPtr>* keys = nullptr;
        if (auto* const* list = std::get_if<LKeyList*>(&field.Target))
            keys = *list ? &(*list)->keys : nullptr;
        else
            keys = std::get<std::vector<LKeyPtr>*>(field.Target);
        if (!keys)
            return;
        for (std::size_t i = 0; i < keys->size(); ++i)
            name((*keys)[i].get(), field.Name + "." + std::to_string(i));
    }
}

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::function<StaticKeyClass()>> pending;
    bool ownAdded = false;
};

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
    for (const auto& table : tables)
        StaticLocalization::LocalizeStaticKeys(table());
}

} // namespace Platform::Localization
