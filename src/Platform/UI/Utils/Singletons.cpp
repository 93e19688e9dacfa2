/*
 * Holds the steps of making singletons that do not depend on the singleton's type, so they are
 * compiled once and not in each template. An object comes either from a built-in asset, found by
 * name and then copied, or from a new empty object. Both are marked to survive a scene change.
 */
#include "Engine/Scene/SceneObject.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Platform/UI/Utils/EngineSingleton.h"
#include "Platform/UI/Utils/Singleton.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Utils::Detail {

void LogInstantiationAfterQuitting(const std::string& name)
{
    Core::Log::Error("instantiation after quitting (name='" + name + "')");
}

// The `holds` test comes from the caller and decides whether the asset is usable; a missing
// catalogue, a missing asset and a failed test all give null.
const Engine::SceneObject* FindSingletonTemplate(const std::string& name, bool (*holds)(const Engine::SceneObject&))
{
    Engine::AssetCatalog* catalog = UI::CatalogScope::TryCurrent();
    if (!catalog)
        return nullptr;
    auto original = catalog->LoadBuiltin<Engine::SceneObject>(name);
    if (!original || !holds(*original))
        return nullptr;
    Core::Log::Message("asset='" + name + "'");
    // The local handle ends here, so the pointer is valid only while something else, such as the
    // catalogue, keeps the asset loaded.
    return original.get();
}

Engine::SceneObject* InstantiateSingleton(const Engine::SceneObject& original)
{
    // A failure in any of these steps is logged and becomes null, so the caller has to test the
    // result.
    try {
        Engine::SceneObject* copy = Engine::Instantiate(original);
        copy->SetName(original.name());
        copy->MarkSurviveSceneChange();
        return copy;
    } catch (...) {
        Core::Log::Error(std::current_exception());
        return nullptr;
    }
}

Engine::SceneObject* CreateSingletonObject(const std::string& name)
{
    Core::Log::Message("new='" + name + "'");
    Engine::SceneObject* object = Engine::SceneObject::Create(name);
    object->MarkSurviveSceneChange();
    return object;
}

void ThrowInitFailed(const std::string& name)
{
    throw Sys::InvalidOperationException("init failed (name='" + name + "')");
}

void LogSingletonDestroyed(const std::string& name) { Core::Log::Message(name); }

} // namespace Platform::Utils::Detail
