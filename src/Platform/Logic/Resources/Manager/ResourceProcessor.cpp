#include "Platform/Logic/Resources/Manager/ResourceProcessor.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Logic/Resources/MyStructResource.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Logic::Resources {

std::string ResourceProcessor::Location::ToString() const
{
    std::string text;
    if (Parent)
        text = Parent->ToString();
    else if (ParentType)
        text = ParentType->FullName();
    text += '.';
    if (Field)
        text += Field->Name();
    if (Index >= 0)
        text += "[" + std::to_string(Index) + "]";
    return text;
}

namespace {

enum class Handler : std::uint8_t { None, Resource, Fields, AssetReference, Array };

// One visited value: a class instance (held by its box, whose type is the exact runtime type) or
// a value (a record or an array) at an address inside its holder.
struct Value {
    const Sys::TypeInfo* type = nullptr;
    void* address = nullptr; // the instance of exactly `type`
    Sys::Box box;             // set for class instances
    // A record shares its address with its first field, so the address alone would take a
    // record's first array or record for the record itself and never enter it.
    std::pair<const void*, const Sys::TypeInfo*> Identity() const noexcept { return {address, type}; }
};

struct IdentityHash {
    std::size_t operator()(const std::pair<const void*, const Sys::TypeInfo*>& identity) const noexcept
    {
        return std::hash<const void*>{}(identity.first) * 31 + std::hash<const void*>{}(identity.second);
    }
};

} // namespace

struct ResourceProcessor::Walk {
    explicit Walk(ResourceProcessor& owner) : self(owner) { stack.reserve(8); }

    ResourceProcessor& self;
    // Instances by identity; values by their storage, which is where the walk met them.
    std::unordered_set<std::pair<const void*, const Sys::TypeInfo*>, IdentityHash> processed;
    std::unordered_map<const Resource*, std::unordered_set<const Resource*>> applied;
    std::unordered_map<const Sys::TypeInfo*, Handler> handlers;
    std::unordered_map<const Sys::TypeInfo*, std::vector<const Sys::FieldInfo*>> typeFields;
    std::vector<std::shared_ptr<Resource>> stack;

    Handler GetTypeHandler(const Sys::TypeInfo& type)
    {
        if (const auto it = handlers.find(&type); it != handlers.end())
            return it->second;
        const Handler handler = SelectTypeHandler(type);
        handlers.emplace(&type, handler);
        return handler;
    }

    Handler SelectTypeHandler(const Sys::TypeInfo& type)
    {
        if (type.IsPrimitive() || type.IsEnum() || type.Code() == Sys::TypeCode::String)
            return Handler::None;
        if (type.IsArray())
            return GetTypeHandler(*type.ElementType()) != Handler::None ? Handler::Array : Handler::None;
        if (type.IsAssignableTo(Sys::TypeOf<Resource>()))
            return Handler::Resource;
        if (type.IsAssignableTo(Sys::TypeOf<MyStructResource>()))
            return Handler::Fields;
        if (type.IsAssignableTo(Sys::TypeOf<AssetReference>()))
            return Handler::AssetReference;
        if (type.IsSerializable())
            return Handler::Fields;
        return Handler::None;
    }

    // Public instance fields, the class's own first and then each base's, whose declared type has
    // a handler. Private fields (a resource's own GUID text among them) are never entered.
    const std::vector<const Sys::FieldInfo*>& GetFields(const Sys::TypeInfo& type)
    {
        if (const auto it = typeFields.find(&type); it != typeFields.end())
            return it->second;
        std::vector<const Sys::FieldInfo*> fields;
        for (const Sys::TypeInfo* t = &type; t != nullptr; t = t->BaseType()) {
            for (const auto& field : t->Fields()) {
                if (field.IsPublic() && !field.IsStatic() && GetTypeHandler(field.FieldType()) != Handler::None)
                    fields.push_back(&field);
            }
        }
        return typeFields.emplace(&type, std::move(fields)).first->second;
    }

    static Value OfBox(Sys::Box box)
    {
        Value value;
        value.type = box.Type();
        value.address = box.Data();
        value.box = std::move(box);
        return value;
    }

    // A value read from storage in the form `ops` describes; false for null.
    static bool Read(const Sys::StorageOps& ops, void* storage, Value& value)
    {
        if (ops.storage == Sys::FieldStorage::Value) {
            value = Value{&ops.type(), storage, {}};
            return true;
        }
        Sys::Box box = ops.get(storage);
        if (box.IsNull() || !box.IsReference())
            return false; // a plain value in an untyped slot has nothing to walk
        value = OfBox(std::move(box));
        return true;
    }

    void Run(Handler handler, Value& value, Location& location)
    {
        switch (handler) {
        case Handler::Resource:
            ProcessResource(value, location);
            break;
        case Handler::Fields:
            ProcessFields(value);
            break;
        case Handler::AssetReference:
            ProcessAssetReference(value, location);
            break;
        case Handler::Array:
            ProcessArray(value, location);
            break;
        case Handler::None:
            break;
        }
    }

    // A value met through a field or an array element.
    void Visit(Value& value, Location& location)
    {
        if (processed.insert(value.Identity()).second) {
            Run(GetTypeHandler(*value.type), value, location);
        } else if (value.box.Is<Resource>()) {
            PropagateRefs(value.box.GetShared<Resource>());
        }
    }

    void ProcessResource(Value& value, Location& location)
    {
        auto resource = value.box.GetShared<Resource>();
        if (resource->IsDestroyed())
            throw Sys::ArgumentException("missing referenced asset: " + location.ToString());
        const Sys::Guid& guid = resource->Guid();
        if (guid == Sys::Guid::Empty)
            throw Sys::ArgumentException("empty resource guid: " + resource->Name());
        if (self._resources.ContainsKey(guid))
            return; // another resource with this GUID came first: this one is neither registered nor walked
        self._resources.Add(guid, ResourceEntry{resource, resource->Name()});
        stack.push_back(resource);
        ProcessFields(value);
        stack.pop_back();
    }

    void ProcessFields(Value& value)
    {
        const auto& fields = GetFields(*value.type);
        Location location;
        if (value.box.IsReference())
            location.Parent = value.type->ToObject(value.address);
        else
            location.ParentType = value.type;
        for (const Sys::FieldInfo* field : fields) {
            void* holder = value.type->CastTo(value.address, field->DeclaringType());
            Value fieldValue;
            if (!Read(field->Ops(), field->Address(holder), fieldValue))
                continue;
            location.Field = field;
            location.Index = -1;
            Visit(fieldValue, location);
        }
    }

    void ProcessArray(Value& value, const Location& incoming)
    {
        const Sys::ContainerInfo& container = *value.type->Container();
        Location location = incoming;
        std::int32_t index = 0;
        container.ForEach(value.address, [&](const void* element) {
            Value elementValue;
            if (Read(container.Element(), const_cast<void*>(element), elementValue)) {
                location.Index = index;
                Visit(elementValue, location);
            }
            ++index;
        });
    }

    void ProcessAssetReference(Value& value, const Location& location)
    {
        auto reference = value.box.GetShared<AssetReference>();
        if (reference->IsKeyEmpty())
            return;
        std::uint32_t mask = 0;
        if (location.Field != nullptr) {
            if (const auto* attribute = location.Field->GetAttribute<ResourceAssetAttribute>())
                mask = attribute->Mask;
        }
        if (stack.empty())
            return;
        const Resource* innermost = stack.back().get();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            ListOf(*it).push_back(AssetReferenceEntry{reference, mask});
            applied[it->get()].insert(innermost);
        }
    }

    // A resource met again through another path passes on what it has collected so far.
    void PropagateRefs(const std::shared_ptr<Resource>& resource)
    {
        const AssetReferenceList* found = self._assetReferences.Find(resource);
        if (found == nullptr || found->empty())
            return;
        // A copy: adding lists to the table may move the one being read.
        const AssetReferenceList pairs = *found;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->get() == resource.get())
                continue;
            if (!applied[it->get()].insert(resource.get()).second)
                break;
            auto& list = ListOf(*it);
            list.insert(list.end(), pairs.begin(), pairs.end());
        }
    }

    AssetReferenceList& ListOf(const std::shared_ptr<Resource>& resource)
    {
        if (AssetReferenceList* list = self._assetReferences.Find(resource))
            return *list;
        self._assetReferences.Add(resource, AssetReferenceList{});
        return *self._assetReferences.Find(resource);
    }
};

ResourceProcessor::ResourceProcessor() = default;
ResourceProcessor::~ResourceProcessor() = default;

void ResourceProcessor::Start(const std::shared_ptr<Resource>& root)
{
    Walk walk(*this);
    Value value = Walk::OfBox(Sys::Box::From(std::static_pointer_cast<Sys::Object>(root)));
    walk.processed.insert(value.Identity());
    Location location;
    walk.Run(walk.GetTypeHandler(*value.type), value, location);

    for (auto entry : _assetReferences) {
        AssetReferenceList& list = entry.Value;
        AssetReferenceList unique;
        unique.reserve(list.size());
        for (const auto& item : list) {
            const bool seen = std::any_of(unique.begin(), unique.end(), [&](const AssetReferenceEntry& u) {
                return u.Reference == item.Reference && u.Mask == item.Mask;
            });
            if (!seen)
                unique.push_back(item);
        }
        list = std::move(unique);
    }
}

} // namespace Platform::Logic::Resources
