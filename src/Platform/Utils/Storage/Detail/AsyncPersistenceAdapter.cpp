#include "Platform/Utils/Storage/Detail/AsyncPersistenceAdapter.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Utils::Storage::Detail {

Sys::Task<IAsyncPersistence::Json> AsyncPersistenceAdapter::GetObject(const std::string& key)
{
    const std::string text = _owner.GetString(key, std::string()).value_or(std::string());
    if (text.empty())
        return Sys::Task<Json>::FromResult(Json());
    try {
        return Sys::Task<Json>::FromResult(Sys::ParseJson<Json>(text));
    } catch (const std::exception&) {
        Core::Log::Error(std::current_exception());
    }
    return Sys::Task<Json>::FromResult(Json());
}

Sys::Task<> AsyncPersistenceAdapter::SetObject(const std::string& key, const Json& value, bool /*addTimeStamp*/)
{
    try {
        _owner.SetString(key, value.dump(-1, ' ', false, Json::error_handler_t::replace));
    } catch (const std::exception&) {
        Core::Log::Error(std::current_exception());
    }
    return Sys::Task<>::CompletedTask();
}

Sys::Task<std::string> AsyncPersistenceAdapter::GetString(const std::string& key)
{
    return Sys::Task<std::string>::FromResult(_owner.GetString(key, std::string()).value_or(std::string()));
}

Sys::Task<> AsyncPersistenceAdapter::SetString(const std::string& key, const std::string& content)
{
    _owner.SetString(key, content);
    return Sys::Task<>::CompletedTask();
}

Sys::Task<> AsyncPersistenceAdapter::Push(const std::string& /*key*/, const Json& /*value*/, bool /*addTimeStamp*/)
{
    throw Sys::NotImplementedException();
}

Sys::Task<> AsyncPersistenceAdapter::Delete(const std::string& key)
{
    _owner.Delete(key);
    return Sys::Task<>::CompletedTask();
}

void AsyncPersistenceAdapter::Flush()
{
    _owner.Flush();
}

Sys::Task<> AsyncPersistenceAdapter::SetRevisioned(const std::string& key, std::int32_t version,
                                                  std::uint32_t revision, const std::string& content,
                                                  EStorageType /*types*/)
{
    _owner.SetRevisioned(key, version, revision, content);
    return Sys::Task<>::CompletedTask();
}

Sys::Task<RevisionedText> AsyncPersistenceAdapter::GetRevisioned(const std::string& key, EStorageType /*types*/)
{
    return Sys::Task<RevisionedText>::FromResult(_owner.GetRevisioned(key));
}

} // namespace Platform::Utils::Storage::Detail
