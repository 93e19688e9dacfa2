#pragma once
// Typed objects over an IAsyncPersistence. A type takes part through the JSON library's own
// mapping (to_json / from_json, e.g. NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT, which fills the
// fields by name and keeps the defaults of missing members). Members are written in name order.
//
// Reading never fails: nothing stored gives a default-constructed T, and a document that does not
// fit T is logged at level Error and gives a default T as well. Writing an object that cannot be
// turned into a document logs the error and writes nothing.

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Utils/Storage/IAsyncPersistence.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Utils::Storage {

template <class T>
Sys::Task<T> GetObject(IAsyncPersistence& persistence, std::string key)
{
    const IAsyncPersistence::Json document = co_await persistence.GetObject(key);
    if (document.is_null())
        co_return T{};
    try {
        co_return document.template get<T>();
    } catch (const std::exception&) {
        Core::Log::Error(std::current_exception());
    }
    co_return T{};
}

template <class T>
Sys::Task<> SetObject(IAsyncPersistence& persistence, const std::string& key, const T& value, bool addTimeStamp)
{
    IAsyncPersistence::Json document;
    try {
        document = value;
    } catch (const std::exception&) {
        Core::Log::Error(std::current_exception());
        return Sys::Task<>::CompletedTask();
    }
    return persistence.SetObject(key, document, addTimeStamp);
}

template <class T>
Sys::Task<> Push(IAsyncPersistence& persistence, const std::string& key, const T& value, bool addTimeStamp)
{
    const IAsyncPersistence::Json document = value;
    return persistence.Push(key, document, addTimeStamp);
}

} // namespace Platform::Utils::Storage
