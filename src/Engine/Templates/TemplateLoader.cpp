/*
 * Builds a tree of scene objects from a JSON template and stops at the first problem with an error
 * naming its place. One Loader reads one document: each entry of "objects" is created under an
 * earlier one, and its components' fields are written straight away through run-time type
 * information. References to ids may point forward, so they wait in a queue until the last object
 * exists; settings whose value contains such references are applied after that. The waiting work
 * holds raw addresses into what was already written, so none of that storage may move before Load
 * has finished.
 */
#include "Engine/Templates/TemplateLoader.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Assets/AssetKey.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Engine::Templates {

namespace {

// Document order is kept: settings are applied in the order they are written, which matters for
// setters that depend on each other (a slider's range before its value).
using Json = nlohmann::ordered_json;

constexpr std::string_view kFormat = "engine-template/1";

// Errors leave the loader in this form, the place first: "objects[2].layer: expected a layer
// number 0..31". It never returns, so callers go on as if the checked condition held.
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw Sys::FormatException(where + ": " + what);
}

// A reference to an id of the document, set once every object is made.
struct PendingReference {
    // The place is stored because a bad id only shows up after the whole document was read.
    std::string where;
    // The type the target must have, or, when the id names an object, the type one of its
    // components must have.
    const Sys::TypeInfo* wanted;
    std::string id;
    // Writes the found target into its field or setting. It captures the destination's address, so
    // that storage must stay where it is until the queue is worked off.
    std::function<void(const Sys::Box&)> apply;
};

// What is being written into: references inside dictionaries would survive Instantiate pointing
// at the template, so they are refused there.
struct Place {
    std::string where;
    // At hands this flag on, so a reference deep inside a dictionary's value, say in a list within
    // a structure, is refused as well.
    bool inDictionary = false;
    Place At(const std::string& suffix) const { return {where + suffix, inDictionary}; }
};

// Reads a whole number and refuses one that does not fit T instead of letting it wrap: 300 for a
// byte is an error, not 44. A number written with a fraction, even 3.0, counts as a float in the
// JSON library and is refused.
template <class T>
T Integer(const Json& value, const std::string& where)
{
    if (!value.is_number_integer())
        Fail(where, "expected a whole number");
    // The parser stores numbers without a minus sign as unsigned. Reading them as such lets a
    // UInt64 take values above the Int64 maximum, which the signed path below could not hold.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            Fail(where, "out of range");
        return static_cast<T>(v);
    }
    const auto v = value.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
        // The sign is tested before the cast, as -1 would turn into the largest unsigned value.
        if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max())
            Fail(where, "out of range");
    } else {
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            Fail(where, "out of range");
    }
    return static_cast<T>(v);
}

// A JSON number as a float; one beyond the float range is refused rather than made infinite.
float Single(const Json& value, const std::string& where)
{
    if (!value.is_number())
        Fail(where, "expected a number");
    // Read as a double first, so that the size can be judged before narrowing: 1e39 is a fine
    // double but lies beyond the float maximum of about 3.4e38.
    const double d = value.get<double>();
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        Fail(where, "out of range");
    return static_cast<float>(d);
}

// `[a, b, ...]` of `count` numbers, read as floats.
template <std::size_t N>
std::array<float, N> Floats(const Json& value, const std::string& where, const char* shape)
{
    // The count must match exactly; a third number for an [x, y] value is an error and is not
    // dropped.
    if (!value.is_array() || value.size() != N)
        Fail(where, std::string("expected ") + shape);
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        // Tested here although Single tests it too, so that the message shows the whole expected
        // shape. An out-of-range element is still reported with its own index.
        if (!value[i].is_number())
            Fail(where, std::string("expected ") + shape);
        out[i] = Single(value[i], where + "[" + std::to_string(i) + "]");
    }
    return out;
}

// The integer counterpart of Floats. An element that is no whole number is reported at its own
// index, for example "[1]", by Integer.
template <class T, std::size_t N>
std::array<T, N> Integers(const Json& value, const std::string& where, const char* shape)
{
    if (!value.is_array() || value.size() != N)
        Fail(where, std::string("expected ") + shape);
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = Integer<T>(value[i], where + "[" + std::to_string(i) + "]");
    return out;
}

Sys::Vector2 Vector2Of(const Json& v, const std::string& where)
{
    const auto f = Floats<2>(v, where, "[x, y]");
    return {f[0], f[1]};
}

// The engine's math types are written as arrays of their components; true when `type` is one.
bool WriteMath(const Sys::TypeInfo& type, void* at, const Json& value, const std::string& where)
{
    // Types are compared by address, which relies on TypeOf giving the same object for a type each
    // time.
    if (&type == &Sys::TypeOf<Sys::Vector2>()) {
        *static_cast<Sys::Vector2*>(at) = Vector2Of(value, where);
    } else if (&type == &Sys::TypeOf<Sys::Vector3>()) {
        const auto f = Floats<3>(value, where, "[x, y, z]");
        *static_cast<Sys::Vector3*>(at) = {f[0], f[1], f[2]};
    } else if (&type == &Sys::TypeOf<Sys::Vector4>()) {
        const auto f = Floats<4>(value, where, "[x, y, z, w]");
        *static_cast<Sys::Vector4*>(at) = {f[0], f[1], f[2], f[3]};
    } else if (&type == &Sys::TypeOf<Sys::Quaternion>()) {
        const auto f = Floats<4>(value, where, "[x, y, z, w]");
        *static_cast<Sys::Quaternion*>(at) = {f[0], f[1], f[2], f[3]};
    } else if (&type == &Sys::TypeOf<Sys::Vector2Int>()) {
        const auto i = Integers<std::int32_t, 2>(value, where, "[x, y] (whole numbers)");
        *static_cast<Sys::Vector2Int*>(at) = {i[0], i[1]};
    } else if (&type == &Sys::TypeOf<Sys::Color>()) {
        const auto f = Floats<4>(value, where, "[r, g, b, a]");
        *static_cast<Sys::Color*>(at) = {f[0], f[1], f[2], f[3]};
    } else if (&type == &Sys::TypeOf<Sys::Color32>()) {
        // Reading the channels as bytes limits them to 0..255; 256 is refused and does not wrap to
        // 0.
        const auto i = Integers<std::uint8_t, 4>(value, where, "[r, g, b, a] (0..255)");
        *static_cast<Sys::Color32*>(at) = {i[0], i[1], i[2], i[3]};
    } else if (&type == &Sys::TypeOf<Sys::Rect>()) {
        const auto f = Floats<4>(value, where, "[x, y, width, height]");
        *static_cast<Sys::Rect*>(at) = {f[0], f[1], f[2], f[3]};
    } else {
        // Nothing was written at this point, so the caller can try the next way of reading the
        // value.
        return false;
    }
    return true;
}

// There is no check here: the storage must really hold a T, which WriteScalar ensures by choosing
// T from the type code.
template <class T>
void Store(void* at, T value)
{
    *static_cast<T*>(at) = value;
}

// A scalar (bool, number, string); true when `type` is one.
bool WriteScalar(const Sys::TypeInfo& type, void* at, const Json& value, const std::string& where)
{
    switch (type.Code()) {
    case Sys::TypeCode::Boolean:
        if (!value.is_boolean())
            Fail(where, "expected true or false");
        Store(at, value.get<bool>());
        return true;
    case Sys::TypeCode::SByte:
        Store(at, Integer<std::int8_t>(value, where));
        return true;
    case Sys::TypeCode::Byte:
        Store(at, Integer<std::uint8_t>(value, where));
        return true;
    case Sys::TypeCode::Int16:
        Store(at, Integer<std::int16_t>(value, where));
        return true;
    case Sys::TypeCode::UInt16:
        Store(at, Integer<std::uint16_t>(value, where));
        return true;
    case Sys::TypeCode::Int32:
        Store(at, Integer<std::int32_t>(value, where));
        return true;
    case Sys::TypeCode::UInt32:
        Store(at, Integer<std::uint32_t>(value, where));
        return true;
    case Sys::TypeCode::Int64:
        Store(at, Integer<std::int64_t>(value, where));
        return true;
    case Sys::TypeCode::UInt64:
        Store(at, Integer<std::uint64_t>(value, where));
        return true;
    case Sys::TypeCode::Single:
        Store(at, Single(value, where));
        return true;
    case Sys::TypeCode::Double:
        if (!value.is_number())
            Fail(where, "expected a number");
        Store(at, value.get<double>());
        return true;
    case Sys::TypeCode::String:
        if (!value.is_string())
            Fail(where, "expected a string");
        *static_cast<std::string*>(at) = value.get<std::string>();
        return true;
    default:
        // As with WriteMath, false means that the storage is untouched and the type is of another
        // kind. A value that does not suit a scalar type throws instead.
        return false;
    }
}

// A member name (for flags also "A, B"), or a whole number that is a member (for flags: made of
// members' bits). A number no member stands for is almost always a typing error in a template.
void WriteEnum(const Sys::TypeInfo& type, void* at, const Json& value, const std::string& where)
{
    std::uint64_t bits = 0;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Text that starts with a digit or a minus sign is refused before the name lookup, so
        // numbers have to be written as JSON numbers, which go through the member check below.
        const bool numeric = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-');
        if (numeric || !type.TryParseEnum(text, bits))
            Fail(where, "\"" + text + "\" is not a member of " + type.FullName());
    } else if (value.is_number_integer()) {
        const Sys::TypeCode code = type.EnumUnderlyingType()->Code();
        std::int64_t signedValue = 0;
        // Reading through the underlying type applies its range: -1 for a byte-based enum already
        // fails here.
        switch (code) {
        case Sys::TypeCode::SByte: signedValue = Integer<std::int8_t>(value, where); break;
        case Sys::TypeCode::Byte: signedValue = Integer<std::uint8_t>(value, where); break;
        case Sys::TypeCode::Int16: signedValue = Integer<std::int16_t>(value, where); break;
        case Sys::TypeCode::UInt16: signedValue = Integer<std::uint16_t>(value, where); break;
        case Sys::TypeCode::Int32: signedValue = Integer<std::int32_t>(value, where); break;
        case Sys::TypeCode::UInt32: signedValue = Integer<std::uint32_t>(value, where); break;
        case Sys::TypeCode::Int64: signedValue = Integer<std::int64_t>(value, where); break;
        // This case covers UInt64. Values above the Int64 maximum become negative for a moment,
        // and the cast back to unsigned below restores the same bits.
        default: signedValue = static_cast<std::int64_t>(Integer<std::uint64_t>(value, where)); break;
        }
        // A negative value is sign-extended to 64 bits, so -1 has all of them set; the comparison
        // needs the members' values to be stored in the same way.
        bits = static_cast<std::uint64_t>(signedValue);
        bool known = false;
        std::uint64_t all = 0;
        for (const Sys::EnumMember& m : type.EnumMembers()) {
            known = known || m.Value == bits;
            all |= m.Value;
        }
        // With flags 1, 2 and 4 the combined mask is 7: 5 passes, while 8 leaves a bit outside the
        // mask and is refused. Zero sets no bits and so passes for flags even without a member for
        // it; in a plain enum it needs one.
        if (type.IsFlagsEnum() ? (bits & ~all) != 0 : !known)
            Fail(where, std::to_string(signedValue) + " is not a value of " + type.FullName());
    } else {
        Fail(where, "expected a member name of " + type.FullName() + " or a whole number");
    }
    type.WriteEnum(at, bits);
}

// Holds the ids and the waiting work of a single document. Nothing is cleared between loads, so
// each document needs a Loader of its own.
class Loader {
public:
    explicit Loader(const TemplateOptions& options) : _options(options) {}

    std::shared_ptr<SceneObject> Load(std::string_view text)
    {
        Json doc;
        try {
            // Only the JSON library's own errors are turned into template errors here; they carry
            // no place in the document, so "template" stands for it.
            doc = Sys::ParseJson<Json>(text.begin(), text.end());
        } catch (const Json::exception& e) {
            // Not only syntax: a number beyond a double is the reader's range error.
            Fail("template", std::string("not JSON (") + e.what() + ")");
        }
        if (!doc.is_object())
            Fail("template", "the document is not an object");
        // The key is looked for first, because operator[] on a missing key of a non-const object
        // would insert it.
        if (!doc.contains("format") || doc["format"] != kFormat)
            Fail("format", "expected \"" + std::string(kFormat) + "\"");
        if (!doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].empty())
            Fail("objects", "expected a non-empty array");
        const Json& objects = doc["objects"];
        std::shared_ptr<SceneObject> root;
        // Each object is made and fully described before the next, which is why a parent has to
        // come earlier in the array while a reference may name a later id.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::string where = "objects[" + std::to_string(i) + "]";
            const Json& o = objects[i];
            if (!o.is_object())
                Fail(where, "expected an object");
            // Only the first entry gets the slot for the root; for the others the null pointer
            // makes a parent compulsory.
            SceneObject* object = MakeObject(o, where, i == 0 ? &root : nullptr);
            Describe(*object, o, where);
        }
        // All ids are known by now, so forward references, and those of an object to itself, can
        // be found.
        for (const PendingReference& ref : _references)
            Resolve(ref);
        // This runs after the whole queue and not after each reference, because one setting can
        // wait for several: a list of two references must have both filled in before its setter
        // sees it.
        for (const auto& assign : _afterReferences)
            assign();
        return root;
    }

private:
    // Finds the target of one waiting reference, checks its type and passes it to the stored
    // callback.
    void Resolve(const PendingReference& ref)
    {
        auto it = _ids.find(ref.id);
        if (it == _ids.end())
            Fail(ref.where, "no object or component has the id \"" + ref.id + "\"");
        Engine::Object* target = it->second;
        const Sys::TypeInfo& actual = target->GetType();
        // The named target itself is tried first, so a reference that wants a scene object gets
        // that object and not one of its components.
        if (!actual.IsAssignableTo(*ref.wanted)) {
            // An object's id stands for its component of the wanted type (its rect transform, say).
            Engine::Object* component = nullptr;
            // Only objects are searched. The id of a component stands for that component alone,
            // and a mismatch there goes straight to the error.
            if (auto* object = dynamic_cast<SceneObject*>(target)) {
                for (const auto& c : object->components()) {
                    // The first match in component order wins; to reach a second component of the
                    // same type, the template has to give it an id.
                    if (c->GetType().IsAssignableTo(*ref.wanted)) {
                        component = c.get();
                        break;
                    }
                }
            }
            if (!component)
                Fail(ref.where, "\"" + ref.id + "\" is a " + actual.FullName() + ", not a " + ref.wanted->FullName());
            target = component;
        }
        // The target is passed on as a shared pointer obtained from the object itself, so it joins
        // the existing ownership.
        ref.apply(Sys::Box::OfObject(target->SharedFromThis()));
    }

    // Creates one object and records its id; its settings follow in Describe. A non-null root
    // marks the first entry and receives the owning pointer, while the returned raw pointer is
    // only for use during loading.
    SceneObject* MakeObject(const Json& o, const std::string& where, std::shared_ptr<SceneObject>* root)
    {
        const std::string name = String(o, "name", where, "New Object");
        // The presence of "rect" decides the kind of transform at creation. Describe depends on
        // this when it dereferences the rect transform for the same key.
        const bool rect = o.contains("rect");
        SceneObject* object = nullptr;
        if (root) {
            if (o.contains("parent"))
                Fail(where + ".parent", "the first object is the root and has no parent");
            *root = SceneObject::CreateTemplate(name, rect ? TransformKind::Rect : TransformKind::Plain);
            object = root->get();
        } else {
            if (!o.contains("parent") || !o["parent"].is_string())
                Fail(where + ".parent", "expected the id of an earlier object");
            // The search covers objects only, so the id of a component is not accepted as a
            // parent. As the object's own id is registered further down, it cannot name itself
            // either.
            auto it = _objects.find(o["parent"].get<std::string>());
            if (it == _objects.end())
                Fail(where + ".parent", "no earlier object has the id \"" + o["parent"].get<std::string>() + "\"");
            object = SceneObject::Create(name, &it->second->transform(), rect ? TransformKind::Rect : TransformKind::Plain);
        }
        if (o.contains("id"))
            Register(o["id"], where + ".id", object, true);
        return object;
    }

    // Objects and components share one set of ids, so an object and a component cannot both be
    // called "title". Objects are also entered in the map that parents are looked up in.
    void Register(const Json& id, const std::string& where, Engine::Object* target, bool isObject)
    {
        if (!id.is_string() || id.get<std::string>().empty())
            Fail(where, "expected a non-empty string");
        const std::string key = id.get<std::string>();
        // emplace leaves an existing entry alone and reports it, so the first owner of an id is
        // never silently replaced.
        if (!_ids.emplace(key, target).second)
            Fail(where, "the id \"" + key + "\" is used twice");
        // The cast is valid only because isObject is passed as true for scene objects alone.
        if (isObject)
            _objects.emplace(key, static_cast<SceneObject*>(target));
    }

    static std::string String(const Json& o, const char* key, const std::string& where, std::string fallback)
    {
        // Only an absent key gives the fallback; a key written as null is an error. The test must
        // also come before operator[], which on a const object requires the key to exist.
        if (!o.contains(key))
            return fallback;
        if (!o[key].is_string())
            Fail(where + "." + key, "expected a string");
        return o[key].get<std::string>();
    }

    // Applies the settings in this fixed order, whatever their order in the document. The rect
    // comes before the components, so a component is added to an object that already has its
    // anchors and size.
    void Describe(SceneObject& object, const Json& o, const std::string& where)
    {
        if (o.contains("active")) {
            if (!o["active"].is_boolean())
                Fail(where + ".active", "expected true or false");
            object.SetActive(o["active"].get<bool>());
        }
        if (o.contains("tag"))
            object.SetTag(String(o, "tag", where, {}));
        if (o.contains("layer")) {
            // The kind is tested first, since get would throw the library's own error for a
            // string. A number of 2^63 or more turns negative in the conversion and so fails the
            // lower bound.
            if (!o["layer"].is_number_integer() || o["layer"].get<std::int64_t>() < 0 || o["layer"].get<std::int64_t>() > 31)
                Fail(where + ".layer", "expected a layer number 0..31");
            object.SetLayer(o["layer"].get<std::int32_t>());
        }
        if (o.contains("rect"))
            Rect(*object.rectTransform(), o["rect"], where + ".rect");
        if (o.contains("components")) {
            const Json& list = o["components"];
            if (!list.is_array())
                Fail(where + ".components", "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                AddComponent(object, list[i], where + ".components[" + std::to_string(i) + "]");
        }
    }

    static void Rect(RectTransform& rect, const Json& r, const std::string& where)
    {
        if (!r.is_object())
            Fail(where, "expected an object");
        // The setters run in document order, and a setting that is not written is left as it is.
        // An unknown key is an error, so a misspelt name cannot pass unnoticed.
        for (const auto& [key, value] : r.items()) {
            const std::string at = where + "." + key;
            if (key == "anchorMin")
                rect.SetAnchorMin(Vector2Of(value, at));
            else if (key == "anchorMax")
                rect.SetAnchorMax(Vector2Of(value, at));
            else if (key == "pivot")
                rect.SetPivot(Vector2Of(value, at));
            else if (key == "anchoredPosition")
                rect.SetAnchoredPosition(Vector2Of(value, at));
            else if (key == "sizeDelta")
                rect.SetSizeDelta(Vector2Of(value, at));
            else
                Fail(at, "not a rect setting");
        }
    }

    void AddComponent(SceneObject& object, const Json& c, const std::string& where)
    {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            Fail(where, "expected an object with a \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        const Sys::TypeInfo* type = Sys::TypeCatalog::FindByName(typeName);
        if (!type)
            Fail(where + ".type", "no registered type is named \"" + typeName + "\"");
        // A null result covers types that are registered but cannot be added as components, which
        // the name lookup alone does not tell.
        Component* component = object.AddComponent(*type);
        if (!component)
            Fail(where + ".type", "\"" + typeName + "\" is not a component type that can be added here");
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean())
                Fail(where + ".enabled", "expected true or false");
            component->SetEnabled(c["enabled"].get<bool>());
        }
        // The id is recorded with isObject false, which keeps components out of the parent lookup.
        if (c.contains("id"))
            Register(c["id"], where + ".id", component, false);
        if (c.contains("fields")) {
            if (!c["fields"].is_object())
                Fail(where + ".fields", "expected an object");
            // Fields and properties are written in document order, except for those that wait for
            // a reference.
            for (const auto& [name, value] : c["fields"].items())
                SetMember(*component, *type, name, value, where + ".fields." + name);
        }
    }

    // A registered field of the component's type or a base below Component; else a writable
    // registered property (a setting whose setter runs).
    void SetMember(Component& component, const Sys::TypeInfo& type, const std::string& name, const Json& value,
                   const std::string& where)
    {
        // The component's address as its own registered type. Member addresses are worked out from
        // here, after a cast to the type that declares the member.
        void* exact = type.FromObject(static_cast<Sys::Object*>(&component));
        const Sys::TypeInfo& stop = Sys::TypeOf<Component>();
        // The walk goes from the derived type upwards, so a field hides one of the same name in a
        // base. It stops at Component, whose own fields cannot be written through "fields".
        for (const Sys::TypeInfo* t = &type; t && t != &stop; t = t->BaseType()) {
            const Sys::FieldInfo* field = t->FindField(name);
            if (!field || field->IsStatic())
                continue;
            Write(field->Ops(), field->Address(type.CastTo(exact, *t)), value, Place{where});
            return;
        }
        const Sys::PropertyInfo* property = type.FindProperty(name);
        // Fields were tried first, so a property is used only if no field has the name. Properties
        // declared by Component or above it are refused, in line with the limit for fields.
        if (property && !property->IsStatic() && property->CanWrite() &&
            property->DeclaringType().IsSubclassOf(stop)) {
            SetProperty(*property, type.CastTo(exact, property->DeclaringType()), value, where);
            return;
        }
        Fail(where, "\"" + type.FullName() + "\" has no field \"" + name + "\"");
    }

    // Runs a setter and gives whatever it throws the place of the setting. As it may run long
    // after the value was read, the place is passed in as a copy kept by the callback.
    static void Assign(const Sys::PropertyInfo& property, void* target, const Sys::Box& box, const std::string& where)
    {
        try {
            property.SetValue(target, box);
        } catch (const Sys::Exception& e) {
            Fail(where, e.Message());
        } catch (const std::exception& e) {
            // A game component's setter may refuse a value with a standard error.
            Fail(where, e.what());
        }
    }

    void SetProperty(const Sys::PropertyInfo& property, void* target, const Json& value, const std::string& where)
    {
        const Sys::TypeInfo& type = property.PropertyType();
        // A type held by shared pointer is itself a reference, so there is no value to fill in.
        // The setter runs at once for null or an asset, and when the queue is resolved for an id.
        if (type.Storage() == Sys::TypeStorage::Shared) {
            Reference(type, value, Place{where}, false,
                      [&property, target, where](const Sys::Box& box) { Assign(property, target, box, where); });
            return;
        }
        // Starting from the current value lets a structure setting name only some of its fields.
        // The box stays put on the heap: references inside it (a list of them, say) are written
        // into it at the end, and only then is the setting applied.
        auto box = std::make_shared<Sys::Box>(property.GetValue(target));
        // The queue's length shows whether Write left references open: 4 before and 4 after means
        // the value is complete, while 4 and 6 means two places in the box are still to be filled.
        const std::size_t waiting = _references.size();
        Write(type, box->Data(), value, Place{where});
        // A complete value is applied now, which keeps its turn among the settings. One with open
        // references is applied after all objects are done, so a setting that depends on it cannot
        // count on document order.
        if (_references.size() == waiting)
            Assign(property, target, *box, where);
        else
            _afterReferences.push_back([&property, target, box, where] { Assign(property, target, *box, where); });
    }

    // `{"ref": "<id>"}` (resolved at the end), `{"asset": key}` (resolved now) or null.
    void Reference(const Sys::TypeInfo& wanted, const Json& value, const Place& place, bool weak,
                   std::function<void(const Sys::Box&)> apply)
    {
        // The callback runs at most once: during this call for null or an asset, later for an id.
        // If the document is refused first, it never runs.
        const std::string& where = place.where;
        if (value.is_null()) {
            // An empty box stands for null, so writing null clears a reference that has a default.
            apply(Sys::Box());
            return;
        }
        // The object must hold this one key and nothing else; an extra key falls through to the
        // error at the end.
        if (value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string()) {
            if (place.inDictionary)
                Fail(where, "references to objects of the template cannot be kept in dictionaries");
            // No lookup happens here even if the id is known already, so backward and forward
            // references take the same path.
            _references.push_back({where, &wanted, value["ref"].get<std::string>(), std::move(apply)});
            return;
        }
        if (value.is_object() && value.size() == 1 && value.contains("asset")) {
            // A weak reference does not keep its target alive, and the loader drops its own
            // pointer to the asset when this call ends.
            if (weak)
                Fail(where, "a weak reference cannot hold an asset");
            const AssetKey key = Key(value["asset"], where + ".asset");
            if (!_options.resolveAsset)
                Fail(where, "assets cannot be named: no asset resolver was given");
            std::shared_ptr<Sys::Object> asset;
            // The resolver belongs to the caller and may throw its own errors; they are wrapped so
            // that the message names both the place and the key.
            try {
                asset = _options.resolveAsset(key);
            } catch (const Sys::Exception& e) {
                Fail(where, "the asset \"" + key.ToString() + "\" could not be resolved: " + e.Message());
            } catch (const std::exception& e) {
                Fail(where, "the asset \"" + key.ToString() + "\" could not be resolved: " + e.what());
            }
            if (!asset)
                Fail(where, "no asset has the key \"" + key.ToString() + "\"");
            // The type is checked before the asset is handed on, because the callback stores it
            // without a further check here.
            if (!asset->GetType().IsAssignableTo(wanted))
                Fail(where, "the asset \"" + key.ToString() + "\" is a " + asset->GetType().FullName() + ", not a " +
                                wanted.FullName());
            apply(Sys::Box::OfObject(std::move(asset)));
            return;
        }
        Fail(where, "expected {\"ref\": \"<id>\"}, {\"asset\": \"<key>\"} or null");
    }

    // Accepts both forms of an asset key: a non-empty string as an address, or an object with a
    // single "guid". An empty string is refused.
    static AssetKey Key(const Json& value, const std::string& where)
    {
        if (value.is_string() && !value.get<std::string>().empty())
            return AssetKey(value.get<std::string>());
        if (value.is_object() && value.size() == 1 && value.contains("guid") && value["guid"].is_string()) {
            Sys::Guid guid;
            if (!Sys::Guid::TryParse(value["guid"].get<std::string>(), guid))
                Fail(where + ".guid", "not a GUID");
            return AssetKey(guid);
        }
        Fail(where, "expected an address or {\"guid\": \"...\"}");
    }

    // Writes into storage of the form `ops` describes (a field, or a container's element).
    void Write(const Sys::StorageOps& ops, void* at, const Json& value, const Place& place)
    {
        // The form of storage decides how the JSON is read: values are written in place, shared
        // and weak pointers go through Reference.
        switch (ops.storage) {
        case Sys::FieldStorage::Value:
            Write(ops.type(), at, value, place);
            return;
        case Sys::FieldStorage::Shared:
        case Sys::FieldStorage::Weak:
            // For an id the callback outlives this call and keeps both the storage's description
            // and its address, so both must stay valid until the references are resolved.
            Reference(ops.type(), value, place, ops.storage == Sys::FieldStorage::Weak,
                      [&ops, at](const Sys::Box& box) { ops.set(at, box); });
            return;
        case Sys::FieldStorage::Boxed:
            // Boxed storage names no type that could say how to read the JSON.
            break;
        }
        Fail(place.where, "untyped values cannot be written in a template");
    }

    // Writes a value of the value type `type` at `at`.
    void Write(const Sys::TypeInfo& type, void* at, const Json& value, const Place& place)
    {
        const std::string& where = place.where;
        // Enums come first, so that member names are accepted and numbers are checked against the
        // members.
        if (type.IsEnum()) {
            WriteEnum(type, at, value, where);
            return;
        }
        // Both return false without writing when the type is not theirs. Math types have to be
        // caught before the structure branch below, as they are written as arrays and not as
        // objects.
        if (WriteScalar(type, at, value, where) || WriteMath(type, at, value, where))
            return;
        if (const Sys::ContainerInfo* container = type.Container()) {
            WriteContainer(type, *container, at, value, place);
            return;
        }
        if (type.Kind() == Sys::TypeKind::Struct && type.Storage() == Sys::TypeStorage::Value && !type.IsPrimitive()) {
            if (!value.is_object())
                Fail(where, "expected an object with fields of " + type.FullName());
            // Fields that are not named keep the value they had, so a template can change one
            // field of a structure and leave its other defaults.
            for (const auto& [name, item] : value.items()) {
                const Sys::FieldInfo* field = type.FindField(name);
                if (!field || field->IsStatic())
                    Fail(where + "." + name, "\"" + type.FullName() + "\" has no field \"" + name + "\"");
                // The place grows with each level, so an error deep in a structure gives the full
                // path to it.
                Write(field->Ops(), field->Address(at), item, place.At("." + name));
            }
            return;
        }
        Fail(where, "fields of type " + type.FullName() + " cannot be written in a template");
    }

    void WriteContainer(const Sys::TypeInfo& type, const Sys::ContainerInfo& container, void* at, const Json& value,
                        const Place& place)
    {
        const std::string& where = place.where;
        // The kinds handled here replace what the container held; nothing is merged with its
        // defaults.
        switch (container.Kind()) {
        case Sys::ContainerKind::List:
        case Sys::ContainerKind::Array: {
            if (!value.is_array())
                Fail(where, "expected an array");
            // Sized first, so element addresses stay put while references to them wait.
            container.Clear(at);
            // For a list of lists, the outer one has its final size before an inner one is
            // resized, so filling the inner list does not move its neighbours.
            container.Resize(at, value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Place item = place.At("[" + std::to_string(i) + "]");
                if (void* element = container.At(at, i)) {
                    Write(container.Element(), element, value[i], item);
                } else {
                    // A list of bools hands out no element addresses.
                    bool b = false;
                    // The local variable can serve as storage because a bool cannot contain a
                    // reference that would be written later.
                    Write(container.ElementType(), &b, value[i], item);
                    container.Set(at, i, &b);
                }
            }
            return;
        }
        case Sys::ContainerKind::Nullable:
            // Clearing first makes null mean "no value". Otherwise one default element is added
            // and the JSON is written into it.
            container.Clear(at);
            if (!value.is_null())
                Write(container.Element(), container.AddDefault(at), value, place);
            return;
        case Sys::ContainerKind::Dictionary: {
            // The keys of a JSON object are strings, so dictionaries with other key types have no
            // form here.
            if (container.KeyType().Code() != Sys::TypeCode::String)
                Fail(where, "dictionaries with keys of type " + container.KeyType().FullName() +
                                " cannot be written in a template");
            if (!value.is_object())
                Fail(where, "expected an object");
            container.Clear(at);
            for (const auto& [key, item] : value.items()) {
                Place entry = place.At("." + key);
                // Set on this entry's own copy, from which the places below it inherit it; the
                // caller's place is unchanged.
                entry.inDictionary = true;
                const Sys::StorageOps& ops = container.Value();
                if (ops.storage == Sys::FieldStorage::Value) {
                    // The value is completed in a local box and then added. A reference waiting to
                    // be written into that box would outlive it, which is one more reason why the
                    // dictionary flag must reach everything below.
                    Sys::Box v = ops.type().Create();
                    Write(ops.type(), v.Data(), item, entry);
                    container.TryAddValues(at, Sys::Box::From(key), v);
                } else if (ops.storage == Sys::FieldStorage::Boxed) {
                    Fail(entry.where, "untyped values cannot be written in a template");
                } else {
                    // Only null and assets reach here (references are refused in dictionaries),
                    // and both are applied at once, so the entries keep the document's order.
                    Reference(ops.type(), item, entry, ops.storage == Sys::FieldStorage::Weak,
                              [&](const Sys::Box& box) { container.TryAddValues(at, Sys::Box::From(key), box); });
                }
            }
            return;
        }
        default:
            break;
        }
        Fail(where, "fields of type " + type.FullName() + " cannot be written in a template");
    }

    // Kept by reference, so the options must live until Load returns.
    const TemplateOptions& _options;
    // Objects and components by id, as plain pointers without ownership.
    std::map<std::string, Engine::Object*> _ids;
    // The scene objects among the ids, kept apart so that parents can be looked up by their exact
    // type.
    std::map<std::string, SceneObject*> _objects;
    // Worked off in the order in which the references were read.
    std::vector<PendingReference> _references;
    // Setter calls held back until their values are complete; each keeps its box alive through the
    // shared pointer it captured.
    std::vector<std::function<void()>> _afterReferences;
};

} // namespace

// The temporary options live until the end of this statement, which is long enough for the Loader
// that refers to them.
std::shared_ptr<SceneObject> LoadTemplate(std::string_view json) { return LoadTemplate(json, TemplateOptions{}); }

std::shared_ptr<SceneObject> LoadTemplate(std::string_view json, const TemplateOptions& options)
{
    // A new Loader for each call keeps the ids of one template from being seen by another.
    return Loader(options).Load(json);
}

} // namespace Engine::Templates
