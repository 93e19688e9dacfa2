#pragma once
// A process-wide service object reached through its interface, made on first use and dropped when
// the application quits; after that every access logs an error and gives null. T is a registered
// type (its simple name names it in the log) with a parameterless constructor. Main thread only.

#include <memory>
#include <string>

#include "Engine/Runtime/App.h"
#include "Platform/UI/Utils/ApplicationState.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Utils {

namespace Detail {
void LogInstantiationAfterQuitting(const std::string& name);
}

template <class T, class I = T>
class Singleton {
public:
    static I* Instance()
    {
        if (_instance)
            return _instance.get();
        const std::string& name = Sys::TypeOf<T>().Name();
        if (ApplicationState::IsQuitting()) {
            Detail::LogInstantiationAfterQuitting(name);
            return nullptr;
        }
        Core::Log::Message("new='" + name + "'");
        _instance = std::make_shared<T>();
        if (Engine::App* app = Engine::App::TryCurrent())
            app->quitting.AddListener([] { OnQuit(); });
        return _instance.get();
    }
    void Touch() const noexcept {}
    static void OnQuit()
    {
        if (!_instance)
            return;
        Core::Log::Message(Sys::TypeOf<T>().Name());
        _instance.reset();
    }

private:
    static inline std::shared_ptr<T> _instance;
};

} // namespace Platform::Utils
