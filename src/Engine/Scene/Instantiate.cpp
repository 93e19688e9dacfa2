/*
 * Copies a scene object with its whole subtree, and queues or carries out destruction. A copy is
 * made in two passes: the first builds all objects and components and records each original with
 * its counterpart, the second copies fields and uses that record to redirect references within the
 * tree. The result is then linked to a parent or scene, placed, and activated last, so lifecycle
 * callbacks meet a complete tree. Ownership lies with the parent's child list or the scene's
 * roots; callers get a plain pointer. Asynchronous copies and ordinary destruction wait in lists
 * on the App.
 */
#include "Engine/Scene/Instantiate.h"

#include <typeinfo>

#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneInternal.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Engine {

// ---- clone context ----

const std::shared_ptr<Sys::Object>* CloneContext::FindCopy(const Sys::Object* original) const noexcept
{
    const auto it = _copies.find(original);
    return it == _copies.end() ? nullptr : &it->second;
}

void CloneContext::Add(const Sys::Object* original, std::shared_ptr<Sys::Object> copy)
{
    _copies.emplace(original, std::move(copy));
}

// A reference to something inside the copied tree becomes a reference to its copy. Plain values,
// null references and references to objects outside the tree come back unchanged, so a copied
// enemy still points at the shared player but at its own weapon.
Sys::Box CloneContext::Remap(const Sys::Box& original) const
{
    if (!original.IsReference())
        return original;
    const auto object = original.GetObject();
    const auto* copy = object ? FindCopy(object.get()) : nullptr;
    return copy ? Sys::Box::OfObject(*copy) : original;
}

namespace Detail {

struct Cloner {
    static const Sys::TypeInfo& TypeOfComponent(const Component& component, const SceneObject& owner)
    {
        const Sys::TypeInfo* type = Sys::TypeCatalog::FindByCppType(typeid(component));
        if (!type)
            throw Sys::InvalidOperationException("Instantiate: the component type '" +
                                                std::string(typeid(component).name()) + "' on '" + owner.name() +
                                                "' is not registered with the type metadata");
        // Transforms are exempt because SceneObject::Make creates them along with the object, not
        // through the type metadata.
        if (!dynamic_cast<const Transform*>(&component) && !type->CanCreate())
            throw Sys::InvalidOperationException("Instantiate: the component type '" + type->FullName() + "' on '" +
                                                owner.name() + "' has no parameterless constructor");
        return *type;
    }

    // Every component type of the tree can be made, or nothing is made at all.
    static void Check(const SceneObject& original)
    {
        for (const auto& component : original._components)
            TypeOfComponent(*component, original);
        for (const auto& child : original._children)
            Check(*child);
    }

    // Builds the tree without copying component fields. A field may refer to an object that comes
    // later in the walk, so every counterpart has to be in the context before the first reference
    // is remapped.
    static std::shared_ptr<SceneObject> CopyStructure(const SceneObject& original, CloneContext& context)
    {
        auto copy = SceneObject::Make(original._name,
                                      original.rectTransform() ? TransformKind::Rect : TransformKind::Plain);
        copy->_tag = original._tag;
        copy->_layer = original._layer;
        copy->_activeSelf = original._activeSelf;
        copy->_hideFlags = original._hideFlags;
        context.Add(&original, copy);
        context.Add(original._transform, copy->_components[0]);
        // Starts at 1 because component 0 is the transform that Make has already put on the copy.
        for (std::size_t i = 1; i < original._components.size(); ++i) {
            const Component& source = *original._components[i];
            const Sys::TypeInfo& type = TypeOfComponent(source, original);
            auto component = std::dynamic_pointer_cast<Component>(type.Create().GetObject());
            SYS_ASSERT(component, "a registered component type makes components");
            ObjectAccess::Adopt(component);
            // Written directly instead of through SetEnabled, since the copy is still being built
            // and no transition should run.
            component->_enabled = source._enabled;
            copy->AttachComponent(component);
            context.Add(&source, component);
        }
        for (const auto& child : original._children) {
            auto childCopy = CopyStructure(*child, context);
            // The link is set by hand on both sides, without parent or child notifications,
            // because the tree is not in a scene yet.
            childCopy->_parent = copy.get();
            copy->_children.push_back(childCopy);
        }
        return copy;
    }

    // Redirects references held inside a value, at any depth of nested structs and supported
    // containers. For a list of structs that each hold a reference, it visits each item, then the
    // fields of that struct, and remaps the reference where it lies.
    static void RemapInPlace(const Sys::TypeInfo& type, void* address, const CloneContext& context)
    {
        if (const Sys::ContainerInfo* container = type.Container()) {
            const auto kind = container->Kind();
            if (kind != Sys::ContainerKind::List && kind != Sys::ContainerKind::Array &&
                kind != Sys::ContainerKind::Nullable)
                return; // references inside dictionaries and sets are kept as they are
            const Sys::StorageOps& element = container->Element();
            const bool reference = element.storage != Sys::FieldStorage::Value;
            // Skips the walk over the items when their type cannot lead to a reference, as with a
            // list of numbers.
            if (!reference && !MayHoldReferences(element.type()))
                return;
            const std::int32_t count = container->Count(address);
            for (std::int32_t i = 0; i < count; ++i) {
                void* item = container->At(address, static_cast<std::size_t>(i));
                if (!item)
                    continue;
                if (reference)
                    element.set(item, context.Remap(element.get(item)));
                else
                    RemapInPlace(element.type(), item, context);
            }
            return;
        }
        if (!MayHoldReferences(type))
            return;
        for (const Sys::FieldInfo& field : type.Fields()) {
            if (field.IsStatic())
                continue;
            void* at = field.Address(address);
            if (field.Storage() == Sys::FieldStorage::Value)
                RemapInPlace(field.FieldType(), at, context);
            else
                field.Ops().set(at, context.Remap(field.Ops().get(at)));
        }
    }

    // A quick filter by shape, not a proof: true means the value is worth walking. A container
    // always passes, because its element type is examined in RemapInPlace, and a struct passes as
    // soon as it has registered fields.
    static bool MayHoldReferences(const Sys::TypeInfo& type)
    {
        if (type.Container())
            return true;
        return type.Kind() == Sys::TypeKind::Struct && !type.IsPrimitive() && !type.Fields().empty();
    }

    // The registered fields of a component's type chain below Engine::Component.
    static void CopyFields(const Component& source, Component& target, const CloneContext& context)
    {
        const Sys::TypeInfo* type = Sys::TypeCatalog::FindByCppType(typeid(source));
        if (!type)
            return;
        // Stopping here keeps the registered fields of Component and its bases out of the copy;
        // the enabled flag was already set in CopyStructure.
        const Sys::TypeInfo& stop = Sys::TypeOf<Component>();
        // The cast only drops const to suit FromObject; the source is read and not written.
        void* sourceExact = type->FromObject(const_cast<Sys::Object*>(static_cast<const Sys::Object*>(&source)));
        void* targetExact = type->FromObject(static_cast<Sys::Object*>(&target));
        for (const Sys::TypeInfo* t = type; t && t != &stop; t = t->BaseType()) {
            // Fields are addressed relative to the class that declares them, so the pointer is
            // converted to each base in turn as the loop climbs the type chain.
            void* from = type->CastTo(sourceExact, *t);
            void* to = type->CastTo(targetExact, *t);
            if (!from || !to)
                continue;
            for (const Sys::FieldInfo& field : t->Fields()) {
                if (field.IsStatic() || field.IsNonSerialized())
                    continue;
                if (field.Storage() == Sys::FieldStorage::Value) {
                    // The value is set as a whole first, then references inside it are remapped at
                    // the target's address.
                    field.SetValue(to, field.GetValue(from));
                    RemapInPlace(field.FieldType(), field.Address(to), context);
                } else {
                    field.SetValue(to, context.Remap(field.GetValue(from)));
                }
            }
        }
    }

    // Pairs originals and copies by index, which relies on CopyStructure having kept the order of
    // components and children. OnCloneFrom runs once the component's own registered fields are in
    // place, but components later in the walk are not filled in yet, so it should not read their
    // state.
    static void CopyState(const SceneObject& original, SceneObject& copy, CloneContext& context)
    {
        for (std::size_t i = 0; i < original._components.size(); ++i) {
            const Component& source = *original._components[i];
            Component& target = *copy._components[i];
            CopyFields(source, target, context);
            target.OnCloneFrom(source, context);
        }
        for (std::size_t i = 0; i < original._children.size(); ++i)
            CopyState(*original._children[i], *copy._children[i], context);
    }

    static SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays,
                                    const Sys::Vector3* position, const Sys::Quaternion* rotation,
                                    CloneContext& context)
    {
        if (original.IsDestroyed())
            throw Sys::InvalidOperationException("Instantiate: the original '" + original.name() + "' was destroyed");
        // Runs before anything is created, so an unsuitable type deep in the tree throws without
        // leaving a partial copy in the scene.
        Check(original);
        SceneObject* parentObject = parent ? parent->sceneObject() : nullptr;
        // A parent that is destroyed or on its way out counts as no parent, and the copy becomes a
        // root of the active scene.
        if (parentObject && (parentObject->IsDestroyed() || parentObject->_destroying))
            parentObject = nullptr;

        auto copy = CopyStructure(original, context);
        CopyState(original, *copy, context);
        // Only the top object is renamed: "Enemy" gives "Enemy(Clone)", while its children keep
        // their names.
        copy->_name = original._name + "(Clone)";

        const Transform& source = *original._transform;
        // Taken from the original, which still sits under its own ancestors; the copy is not below
        // them, so it could not supply these figures.
        const Sys::Vector3 worldPosition = source.position();
        const Sys::Quaternion worldRotation = source.rotation();
        const Sys::Vector3 worldScale = source.lossyScale();

        Scene* scene;
        if (parentObject) {
            copy->_parent = parentObject;
            parentObject->_children.push_back(copy);
            scene = parentObject->_scene;
        } else {
            scene = &App::Current().activeScene();
            scene->_roots.push_back(copy);
        }
        Hierarchy::SetScene(*copy, scene);

        Transform& placed = *copy->_transform;
        // An explicit position or rotation takes precedence over worldPositionStays. With neither,
        // and the flag false, the copied local placement stands and is now relative to the new
        // parent.
        if (position || rotation) {
            if (rotation)
                placed.SetRotation(*rotation);
            if (position)
                placed.SetPosition(*position);
        } else if (worldPositionStays) {
            placed.SetRotation(worldRotation);
            const Transform* p = placed.parent();
            const Sys::Vector3 parentScale = p ? p->lossyScale() : Sys::Vector3::one;
            // Divides out the parent's scale to keep the world size: a world scale of 2 under a
            // parent scaled by 4 becomes a local 0.5. An axis on which the parent is 0 gets 0,
            // which avoids a division by zero.
            placed.SetLocalScale({parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                                  parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                                  parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f});
            placed.SetPosition(worldPosition);
        }
        if (parentObject) {
            Hierarchy::NotifyChildrenChanged(*parentObject);
            Hierarchy::ChildrenLayoutChanged(parentObject);
        }
        // Comes after linking and placement because activation can run callbacks such as Awake and
        // OnEnable, which may look at the parent, scene or position. They may also destroy the
        // copy; the local shared pointer keeps it readable for the check below, and the caller
        // then gets null.
        Lifecycle::RefreshActive(*copy);
        return copy->IsDestroyed() ? nullptr : copy.get();
    }
};

// Copies the whole object that carries the component, then uses the context to find the
// counterpart of that one component. The result is null when the copy was destroyed during its own
// activation.
Sys::Object* InstantiateFor(const Sys::Object& component, Transform* parent, bool worldPositionStays)
{
    const auto* engineComponent = dynamic_cast<const Component*>(&component);
    if (!engineComponent || !engineComponent->sceneObject())
        throw Sys::InvalidOperationException("Instantiate: the original component is not on a scene object");
    CloneContext context;
    SceneObject* copy = Cloner::Instantiate(*engineComponent->sceneObject(), parent, worldPositionStays, nullptr,
                                            nullptr, context);
    if (!copy)
        return nullptr;
    const auto* found = context.FindCopy(&component);
    return found ? found->get() : nullptr;
}

} // namespace Detail

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays)
{
    CloneContext context;
    return Detail::Cloner::Instantiate(original, parent, worldPositionStays, nullptr, nullptr, context);
}

SceneObject* Instantiate(const SceneObject& original, const Sys::Vector3& position, const Sys::Quaternion& rotation,
                         Transform* parent)
{
    CloneContext context;
    // The flag has no effect here, since a position and a rotation are both given.
    return Detail::Cloner::Instantiate(original, parent, true, &position, &rotation, context);
}

Sys::Task<std::vector<Ref<SceneObject>>> InstantiateAsync(const SceneObject& original, Transform* parent,
                                                         bool worldPositionStays)
{
    Sys::TaskCompletionSource<std::vector<Ref<SceneObject>>> source;
    // The work runs later, so the original and the parent are held through Ref and looked up again
    // then, when either may have been destroyed.
    Ref<const SceneObject> from(&original);
    Ref<Transform> under(parent);
    const bool hadParent = parent != nullptr;
    App::Current().impl().updatePhaseWork.push_back([source, from, under, hadParent, worldPositionStays] {
        std::vector<Ref<SceneObject>> made;
        const SceneObject* templateObject = from.get();
        // hadParent separates a call without a parent from one whose parent has since gone. The
        // first makes a root object; the second makes nothing and completes with an empty list, as
        // does a vanished original.
        if (templateObject && (!hadParent || under)) {
            try {
                if (SceneObject* copy = Instantiate(*templateObject, under.get(), worldPositionStays))
                    made.emplace_back(copy);
            } catch (...) {
                // The failure is handed to whoever awaits the task instead of escaping into the
                // frame's update work.
                source.TrySetException(std::current_exception());
                return;
            }
        }
        source.TrySetResult(std::move(made));
    });
    return source.Task();
}

// ---- destruction ----

void Destroy(Object* object, float delaySeconds)
{
    if (!object || object->IsDestroyed())
        return;
    App* app = App::TryCurrent();
    // With no App there is no frame end to wait for, so the object goes at once and the delay is
    // ignored.
    if (!app) {
        DestroyImmediate(object);
        return;
    }
    auto& impl = app->impl();
    if (delaySeconds <= 0.0f) {
        // The object joins the queue only if TryQueueDestroy accepts it, and stays usable until
        // the queue is processed.
        if (Detail::ObjectAccess::TryQueueDestroy(*object))
            impl.destroyQueue.emplace_back(object);
        return;
    }
    // The due time is in scaled time, so it stretches with slow motion and stands still at a time
    // scale of 0. A delay of 2.5 s requested at 10 s falls due at 12.5 s. The sequence number
    // records the order of requests, which tells apart entries with the same due time.
    impl.delayedDestroys.push_back(Detail::DelayedDestroy{
        Ref<Object>(object), impl.time.scaledTime + SecondsToDuration(delaySeconds), impl.destroySequence++});
}

// Skips the queue and runs the teardown within this call. Scene objects and components have
// separate paths, chosen by the object's actual type.
void DestroyImmediate(Object* object)
{
    if (!object || object->IsDestroyed())
        return;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object))
        Detail::Lifecycle::DestroyObjectNow(*sceneObject);
    else if (auto* component = dynamic_cast<Component*>(object))
        Detail::Lifecycle::DestroyComponentNow(*component);
}

} // namespace Engine
