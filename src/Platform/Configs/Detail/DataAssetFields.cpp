/*
 * Works out by reflection which fields of a type a data document holds, and answers lookups by
 * name against that list. A list is built on the first request for its type and then kept in a
 * cache local to the function, guarded by a mutex, so name lookups and later requests share one
 * result.
 */
#include "Platform/Configs/Detail/DataAssetFields.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Platform/Configs/TypeTree.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Configs::Detail {

const std::vector<const Sys::FieldInfo*>& DataFields(const Sys::TypeInfo& type)
{
    static std::mutex lock;
    static std::unordered_map<const Sys::TypeInfo*, std::unique_ptr<const std::vector<const Sys::FieldInfo*>>> cache;
    std::lock_guard guard(lock);
    // Entries are never removed or replaced once filled, so the returned reference stays valid
    // after the lock is released.
    auto& entry = cache[&type];
    if (!entry) {
        std::vector<const Sys::TypeInfo*> chain;
        for (const auto* t = &type; t; t = t->BaseType())
            chain.push_back(t);
        auto fields = std::make_unique<std::vector<const Sys::FieldInfo*>>();
        const auto& resource = Sys::TypeOf<Logic::Resources::Resource>();
        // The chain was collected from the type upwards, so walking it backwards puts base fields
        // first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            for (const auto& field : (*it)->Fields()) {
                if (field.IsStatic() || !TypeTreeUtils::IsSerializable(field))
                    continue;
                if (*it == &resource && field.Name() == "_guid")
                    continue;
                fields->push_back(&field);
            }
        }
        // A field redeclared by a subclass hides the base's.
        for (std::size_t i = 0; i < fields->size();) {
            // The last declaration wins: names a, b, a become b, a. After an erase the index
            // stays, because the next field has moved into that slot.
            const auto name = (*fields)[i]->Name();
            const bool hidden = std::any_of(fields->begin() + static_cast<std::ptrdiff_t>(i) + 1, fields->end(),
                                            [&](const Sys::FieldInfo* f) { return f->Name() == name; });
            if (hidden)
                fields->erase(fields->begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        entry = std::move(fields);
    }
    return *entry;
}

const Sys::FieldInfo* FindDataField(const Sys::TypeInfo& type, std::string_view name)
{
    const auto& fields = DataFields(type);
    const auto it = std::find_if(fields.begin(), fields.end(), [&](const Sys::FieldInfo* f) { return f->Name() == name; });
    return it == fields.end() ? nullptr : *it;
}

bool IsResourceType(const Sys::TypeInfo& type) { return type.IsAssignableTo(Sys::TypeOf<Logic::Resources::Resource>()); }

} // namespace Platform::Configs::Detail
