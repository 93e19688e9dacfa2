#pragma once
// A view component that exists once, on an engine object of its own that survives scene changes:
// made from the built-in template named after T (its simple registered name) when the current
// catalogue has one, else on a new empty object. It lives until its object is destroyed; the next
// access makes a new one, unless the application is quitting. Only Instance registers an
// instance: a component of the same type placed in a scene is not the singleton.
//
//   class Loader final : public EngineSingleton<Loader> { SYS_OBJECT(Loader) ... };
//
// Derived classes that override OnDestroy call EngineSingleton::OnDestroy.

#include <exception>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Instantiate.h"
#include "Platform/UI/Utils/ApplicationState.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Utils {

namespace Detail {
void LogInstantiationAfterQuitting(const std::string& name);
// The built-in template named `name` whose root holds a component `type`, or null.
const Engine::SceneObject* FindSingletonTemplate(const std::string& name, bool (*holds)(const Engine::SceneObject&));
// Instantiates the template as a surviving object named like it; null (logged) on a failure.
Engine::SceneObject* InstantiateSingleton(const Engine::SceneObject& original);
// A new surviving object named `name` (logged as "new='name'").
Engine::SceneObject* CreateSingletonObject(const std::string& name);
[[noreturn]] void ThrowInitFailed(const std::string& name);
void LogSingletonDestroyed(const std::string& name);
} // namespace Detail

template <class T, class I = T>
class EngineSingleton : public Engine::Component {
public:
    static I* Instance()
    {
        if (T* live = _instance.get())
            return live;
        const std::string& name = Sys::TypeOf<T>().Name();
        if (ApplicationState::IsQuitting()) {
            Detail::LogInstantiationAfterQuitting(name);
            return nullptr;
        }
        if (!Load(name))
            Create(name);
        return _instance.get();
    }
    static I* WeakInstance() noexcept { return _instance.get(); }
    void Touch() const noexcept {}

    static bool Load(const std::string& name)
    {
        const Engine::SceneObject* original = Detail::FindSingletonTemplate(
            name, [](const Engine::SceneObject& root) { return root.GetComponent<T>() != nullptr; });
        if (!original)
            return false;
        Engine::SceneObject* copy = Detail::InstantiateSingleton(*original);
        if (!copy)
            return false;
        _instance = copy->GetComponent<T>();
        return true;
    }
    static void Create(const std::string& name)
    {
        Engine::SceneObject* object = Detail::CreateSingletonObject(name);
        T* component = object->AddComponent<T>();
        if (!component) {
            Engine::DestroyImmediate(object);
            Detail::ThrowInitFailed(name);
        }
        _instance = component;
    }

protected:
    EngineSingleton() = default;
    void OnDestroy() override
    {
        // The stored pointer, not the handle: the handle may already read as none here.
        if (_raw == this) {
            Detail::LogSingletonDestroyed(name());
            _instance.Reset();
        }
    }

private:
    struct Slot {
        Engine::Ref<T> ref;
        T* get() const noexcept { return ref.get(); }
        explicit operator bool() const noexcept { return static_cast<bool>(ref); }
        Slot& operator=(T* pointer)
        {
            ref.Reset(pointer);
            _raw = pointer;
            return *this;
        }
        void Reset() noexcept
        {
            ref.Reset();
            _raw = nullptr;
        }
    };
    static inline Slot _instance;
    static inline const EngineSingleton* _raw = nullptr;
};

} // namespace Platform::Utils
