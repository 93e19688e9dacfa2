#pragma once
// The asynchronous face of a synchronous persistence. Every operation does its work at once, on
// the calling thread, and returns a completed task; an error of the synchronous operation leaves
// the call itself instead of travelling in the task. Objects are stored as compact JSON texts.

#include "Platform/Utils/Storage/IAsyncPersistence.h"
#include "Platform/Utils/Storage/IPersistence.h"

namespace Platform::Utils::Storage::Detail {

class AsyncPersistenceAdapter final : public IAsyncPersistence {
public:
    explicit AsyncPersistenceAdapter(IPersistence& owner) noexcept : _owner(owner) {}

    // An empty text reads as no object; a text that does not parse is logged and reads as none.
    Sys::Task<Json> GetObject(const std::string& key) override;
    // Any error is logged and swallowed.
    Sys::Task<> SetObject(const std::string& key, const Json& value, bool addTimeStamp) override;
    // A missing key reads as the empty text.
    Sys::Task<std::string> GetString(const std::string& key) override;
    Sys::Task<> SetString(const std::string& key, const std::string& content) override;
    // Not supported by a flat store: Sys::NotImplementedException, raised at once.
    Sys::Task<> Push(const std::string& key, const Json& value, bool addTimeStamp) override;
    Sys::Task<> Delete(const std::string& key) override;
    void Flush() override;
    Sys::Task<> SetRevisioned(const std::string& key, std::int32_t version, std::uint32_t revision,
                             const std::string& content, EStorageType types) override;
    Sys::Task<RevisionedText> GetRevisioned(const std::string& key, EStorageType types) override;

private:
    IPersistence& _owner;
};

} // namespace Platform::Utils::Storage::Detail
