#include "Platform/Utils/Storage/Detail/AsyncPersistenceAdapter.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "Shared/Base/Rt/Core/Exceptions.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Utils::Storage::Detail {

Rt::Task<IAsyncPersistence::Json> AsyncPersistenceAdapter::GetObject(const std::string& key)
{
    const std::string text = _owner.GetString(key, std::string()).value_or(std::string());
    if (text.empty())
        return Rt::Task<Json>::FromResult(Json());
    try {
        return Rt::Task<Json>::FromResult(Json::parse(text));
    } catch (const std::exception&) {
        Core::Log::Error(std::current_exception());
    }
    return Rt::Task<Json>::FromResult(Json());
}

Rt::Task<> AsyncPersistenceAdapter::SetObject(const std::string& key, const Json& value, bool /*addTimeStamp*/)
{
    try {
        _owner.SetString(key, value.dump(-1, ' ', false, Json::error_handler_t::replace));
    } catch (const std::exception&) {
        Core::Log::Error(std::current_exception());
    }
    return Rt::Task<>::CompletedTask();
}

Rt::Task<std::string> AsyncPersistenceAdapter::GetString(const std::string& key)
{
    return Rt::Task<std::string>::FromResult(_owner.GetString(key, std::string()).value_or(std::string()));
}

Rt::Task<> AsyncPersistenceAdapter::SetString(const std::string& key, const std::string& content)
{
    _owner.SetString(key, content);
    return Rt::Task<>::CompletedTask();
}

Rt::Task<> AsyncPersistenceAdapter::Push(const std::string& /*key*/, const Json& /*value*/, bool /*addTimeStamp*/)
{
    throw Rt::NotImplementedException();
}

Rt::Task<> AsyncPersistenceAdapter::Delete(const std::string& key)
{
    _owner.Delete(key);
    return Rt::Task<>::CompletedTask();
}

void AsyncPersistenceAdapter::Flush()
{
    _owner.Flush();
}

Rt::Task<> AsyncPersistenceAdapter::SetRevisioned(const std::string& key, std::int32_t version,
                                                  std::uint32_t revision, const std::string& content,
                                                  EStorageType /*types*/)
{
    _owner.SetRevisioned(key, version, revision, content);
    return Rt::Task<>::CompletedTask();
}

Rt::Task<RevisionedText> AsyncPersistenceAdapter::GetRevisioned(const std::string& key, EStorageType /*types*/)
{
    return Rt::Task<RevisionedText>::FromResult(_owner.GetRevisioned(key));
}

} // namespace Platform::Utils::Storage::Detail
