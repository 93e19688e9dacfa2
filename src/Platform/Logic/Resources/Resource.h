#pragma once
// `Resource`: the base of every static data asset (cards, relics, creatures, dungeons, offers, the
// data roots). A resource is identified by a GUID that it stores as text; world objects refer to
// resources by that GUID and the world serializers turn it back into the resource through
// IResourceManager::GetResource. Resources compare and hash by object identity.
// Registered as "Platform.Logic.Resources.Resource".

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Logic/Resources/DataAsset.h"
#include "Shared/Base/Sys/Time/Guid.h"

namespace Platform::Logic::Resources {

class Resource : public DataAsset {
    SYS_OBJECT(Resource)

public:
    Resource() = default;
    explicit Resource(Sys::Blank b) : DataAsset(b) {}

    // The GUID parsed from the stored text, cached after the first successful parse. An empty
    // or unparsable text logs an Error naming the asset ("Empty guid (name='...')", "Wrong guid
    // (name='...' value='...')") on every read and reads as the empty GUID. The cache is filled on
    // the indexing thread (a manager reads every GUID when it indexes), so later reads from other
    // threads only read it.
    const Sys::Guid& Guid() const { return _guidCached ? _guidParsed : ParseGuid(); }
    // The cached GUID, or null before a read of Guid() has parsed it: for a caller's loop that
    // leaves the parse and its log to a path of its own.
    const Sys::Guid* CachedGuid() const noexcept { return _guidCached ? &_guidParsed : nullptr; }
    // The stored text.
    const std::string& GuidStr() const noexcept { return _guid; }
    // Stores the text; the next read of Guid() parses it again.
    void SetGuid(std::string text);
    // Stores the GUID's "N" text and caches the GUID.
    void SetGuid(const Sys::Guid& guid);

    // The asset name.
    std::string ToString() const override { return Name(); }

    // A new data asset of type T made at run time, with the GUID and the name (its "N" GUID text
    // when `name` is empty). A failure is logged and yields null.
    template <class T>
    static std::shared_ptr<T> CreateFakeInstance(const Sys::Guid& guid, std::string_view name)
    {
        try {
            auto asset = DataAsset::CreateInstance<T>();
            asset->SetGuid(guid);
            asset->SetName(name.empty() ? guid.ToString("N") : std::string(name));
            return asset;
        } catch (...) {
            LogCreateFailure(std::current_exception());
            return nullptr;
        }
    }

private:
    static void LogCreateFailure(const std::exception_ptr& error) noexcept;
    // Fills the cache from the text, or logs why it cannot.
    const Sys::Guid& ParseGuid() const;

    std::string _guid;
    mutable Sys::Guid _guidParsed;
    // Set with _guidParsed: the value alone cannot tell a cached GUID from none, since short GUIDs
    // begin with zero bytes and the all-zero GUID is a valid text.
    mutable bool _guidCached = false;
};

} // namespace Platform::Logic::Resources
