#include "Engine/Templates/TemplateLoader.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Rt/Core/Exceptions.h"
#include "Shared/Base/Rt/Math/Vector.h"
#include "Shared/Base/Rt/Types/Box.h"
#include "Shared/Base/Rt/Types/MathTypes.h"
#include "Shared/Base/Rt/Types/TypeCatalog.h"
#include "Shared/Base/Rt/Types/TypeInfo.h"

namespace Engine::Templates {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kFormat = "engine-template/1";

[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw Rt::FormatException(where + ": " + what);
}

struct PendingReference {
    std::string where;
    const Rt::FieldInfo* field;
    void* declaring;
    std::string id;
};

class Loader {
public:
    std::shared_ptr<SceneObject> Load(std::string_view text)
    {
        Json doc;
        try {
            doc = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            Fail("template", std::string("not JSON (") + e.what() + ")");
        }
        if (!doc.is_object())
            Fail("template", "the document is not an object");
        if (!doc.contains("format") || doc["format"] != kFormat)
            Fail("format", "expected \"" + std::string(kFormat) + "\"");
        if (!doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].empty())
            Fail("objects", "expected a non-empty array");
        const Json& objects = doc["objects"];
        std::shared_ptr<SceneObject> root;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::string where = "objects[" + std::to_string(i) + "]";
            const Json& o = objects[i];
            if (!o.is_object())
                Fail(where, "expected an object");
            SceneObject* object = MakeObject(o, where, i == 0 ? &root : nullptr);
            Describe(*object, o, where);
        }
        for (const PendingReference& ref : _references) {
            auto it = _ids.find(ref.id);
            if (it == _ids.end())
                Fail(ref.where, "no object or component has the id \"" + ref.id + "\"");
            const Rt::TypeInfo& wanted = ref.field->FieldType();
            const Rt::TypeInfo& actual = it->second->GetType();
            if (!actual.IsAssignableTo(wanted))
                Fail(ref.where, "\"" + ref.id + "\" is a " + actual.FullName() + ", not a " + wanted.FullName());
            ref.field->SetValue(ref.declaring, Rt::Box::OfObject(it->second->SharedFromThis()));
        }
        return root;
    }

private:
    SceneObject* MakeObject(const Json& o, const std::string& where, std::shared_ptr<SceneObject>* root)
    {
        const std::string name = String(o, "name", where, "New Object");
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
            auto it = _objects.find(o["parent"].get<std::string>());
            if (it == _objects.end())
                Fail(where + ".parent", "no earlier object has the id \"" + o["parent"].get<std::string>() + "\"");
            object = SceneObject::Create(name, &it->second->transform(), rect ? TransformKind::Rect : TransformKind::Plain);
        }
        if (o.contains("id"))
            Register(o["id"], where + ".id", object, true);
        return object;
    }

    void Register(const Json& id, const std::string& where, Engine::Object* target, bool isObject)
    {
        if (!id.is_string() || id.get<std::string>().empty())
            Fail(where, "expected a non-empty string");
        const std::string key = id.get<std::string>();
        if (!_ids.emplace(key, target).second)
            Fail(where, "the id \"" + key + "\" is used twice");
        if (isObject)
            _objects.emplace(key, static_cast<SceneObject*>(target));
    }

    static std::string String(const Json& o, const char* key, const std::string& where, std::string fallback)
    {
        if (!o.contains(key))
            return fallback;
        if (!o[key].is_string())
            Fail(where + "." + key, "expected a string");
        return o[key].get<std::string>();
    }

    static Rt::Vector2 Vector2Of(const Json& v, const std::string& where)
    {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(where, "expected [x, y]");
        return {v[0].get<float>(), v[1].get<float>()};
    }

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
        const Rt::TypeInfo* type = Rt::TypeCatalog::FindByName(typeName);
        if (!type)
            Fail(where + ".type", "no registered type is named \"" + typeName + "\"");
        Component* component = object.AddComponent(*type);
        if (!component)
            Fail(where + ".type", "\"" + typeName + "\" is not a component type that can be added here");
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean())
                Fail(where + ".enabled", "expected true or false");
            component->SetEnabled(c["enabled"].get<bool>());
        }
        if (c.contains("id"))
            Register(c["id"], where + ".id", component, false);
        if (c.contains("fields")) {
            if (!c["fields"].is_object())
                Fail(where + ".fields", "expected an object");
            for (const auto& [name, value] : c["fields"].items())
                SetField(*component, *type, name, value, where + ".fields." + name);
        }
    }

    void SetField(Component& component, const Rt::TypeInfo& type, const std::string& name, const Json& value,
                  const std::string& where)
    {
        void* exact = type.FromObject(static_cast<Rt::Object*>(&component));
        const Rt::TypeInfo& stop = Rt::TypeOf<Component>();
        for (const Rt::TypeInfo* t = &type; t && t != &stop; t = t->BaseType()) {
            const Rt::FieldInfo* field = t->FindField(name);
            if (!field || field->IsStatic())
                continue;
            void* declaring = type.CastTo(exact, *t);
            if (field->Storage() == Rt::FieldStorage::Weak || field->Storage() == Rt::FieldStorage::Shared) {
                if (value.is_null()) {
                    field->SetValue(declaring, Rt::Box());
                    return;
                }
                if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string())
                    Fail(where, "expected {\"ref\": \"<id>\"} or null");
                _references.push_back({where, field, declaring, value["ref"].get<std::string>()});
                return;
            }
            field->SetValue(declaring, ValueOf(field->FieldType(), value, where));
            return;
        }
        Fail(where, "\"" + type.FullName() + "\" has no field \"" + name + "\"");
    }

    template <class T>
    static T Integer(const Json& value, const std::string& where)
    {
        if (!value.is_number_integer())
            Fail(where, "expected a whole number");
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                Fail(where, "out of range");
            return static_cast<T>(v);
        }
        const auto v = value.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max())
                Fail(where, "out of range");
        } else {
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
                Fail(where, "out of range");
        }
        return static_cast<T>(v);
    }

    static Rt::Box ValueOf(const Rt::TypeInfo& type, const Json& value, const std::string& where)
    {
        switch (type.Code()) {
        case Rt::TypeCode::Boolean:
            if (!value.is_boolean())
                Fail(where, "expected true or false");
            return Rt::Box::From(value.get<bool>());
        case Rt::TypeCode::Int32:
            return Rt::Box::From(Integer<std::int32_t>(value, where));
        case Rt::TypeCode::Int64:
            return Rt::Box::From(Integer<std::int64_t>(value, where));
        case Rt::TypeCode::UInt32:
            return Rt::Box::From(Integer<std::uint32_t>(value, where));
        case Rt::TypeCode::Single:
            if (!value.is_number())
                Fail(where, "expected a number");
            return Rt::Box::From(value.get<float>());
        case Rt::TypeCode::Double:
            if (!value.is_number())
                Fail(where, "expected a number");
            return Rt::Box::From(value.get<double>());
        case Rt::TypeCode::String:
            if (!value.is_string())
                Fail(where, "expected a string");
            return Rt::Box::From(value.get<std::string>());
        default:
            break;
        }
        if (&type == Rt::TypeCatalog::FindByCppType(typeid(Rt::Vector2)))
            return Rt::Box::From(Vector2Of(value, where));
        if (&type == Rt::TypeCatalog::FindByCppType(typeid(Rt::Vector3))) {
            if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
                !value[2].is_number())
                Fail(where, "expected [x, y, z]");
            return Rt::Box::From(Rt::Vector3{value[0].get<float>(), value[1].get<float>(), value[2].get<float>()});
        }
        Fail(where, "fields of type " + type.FullName() + " cannot be written in a template");
    }

    std::map<std::string, Engine::Object*> _ids;
    std::map<std::string, SceneObject*> _objects;
    std::vector<PendingReference> _references;
};

} // namespace

std::shared_ptr<SceneObject> LoadTemplate(std::string_view json) { return Loader().Load(json); }

} // namespace Engine::Templates
