/*
 * Registers Resource and RefGuid and converts between a GUID's stored text and its parsed value.
 * Resource parses on demand and keeps a successful result until the text is replaced, while
 * RefGuid parses its public `Id` on each call, since that text can be changed from outside.
 */
#include "Platform/Logic/Resources/Resource.h"

#include <source_location>
#include <string>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Platform/Logic/Resources/RefGuid.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Platform::Logic::Resources::Resource, "Platform.Logic.Resources.Resource")
{
    t.Module("Platform.Logic").Base<DataAsset>();
    t.Field("_guid", &Resource::_guid).NonPublic().SerializeField();
    t.Field("_guidParsed", &Resource::_guidParsed).NonPublic();
}

SYS_DEFINE_TYPE(Platform::Logic::Resources::RefGuid, "Platform.Logic.Resources.RefGuid")
{
    t.Module("Platform.Logic").Serializable();
    t.Field("Id", &RefGuid::Id);
    t.Field("_item", &RefGuid::_item).NonPublic();
}

namespace Platform::Logic::Resources {

namespace {

// The lines name the resource module as the rest of the system knows it.
const Core::RefModule& ResourceModule()
{
    static const Core::RefModule module("Resource", "Platform/Tidewell/Schema/Resource");
    return module;
}

// The default argument is evaluated where the function is called, so the logged line number tells
// the two failures in ParseGuid apart.
void LogGuidError(const std::string& text, std::source_location loc = std::source_location::current())
{
    Core::Log::Write(Core::ELogLevel::Error, text, ResourceModule(), "Guid", static_cast<std::int32_t>(loc.line()));
}

} // namespace

const Sys::Guid& Resource::ParseGuid() const
{
    if (_guid.empty()) {
        LogGuidError("Empty guid (name='" + Name() + "')");
        return Sys::Guid::Empty;
    }
    // A local takes the parse, so a failed attempt leaves the cached members alone. The failure
    // path returns the static empty GUID because a reference to this local would dangle.
    Sys::Guid parsed;
    if (Sys::Guid::TryParse(_guid, parsed)) {
        _guidParsed = parsed;
        _guidCached = true;
        return _guidParsed;
    }
    LogGuidError("Wrong guid (name='" + Name() + "' value='" + _guid + "')");
    return Sys::Guid::Empty;
}

void Resource::SetGuid(std::string text)
{
    _guid = std::move(text);
    _guidParsed = Sys::Guid::Empty;
    _guidCached = false;
}

void Resource::SetGuid(const Sys::Guid& guid)
{
    _guid = guid.ToString("N");
    _guidParsed = guid;
    _guidCached = true;
}

void Resource::LogCreateFailure(const std::exception_ptr& error) noexcept
{
    // An exception leaving a noexcept function ends the program, so whatever the log throws has to
    // stop here.
    try {
        Core::Log::Error(error);
    } catch (...) {
        // The failure is already answered with null; a log that cannot take the line changes nothing.
    }
}

// ---- RefGuid ----

Sys::Guid RefGuid::Guid() const
{
    Sys::Guid parsed;
    return Sys::Guid::TryParse(Id, parsed) ? parsed : Sys::Guid::Empty;
}

void RefGuid::SetItem(std::shared_ptr<Resource> item)
{
    // The text must be made before the next line moves `item` away and leaves it null.
    Id = IsAlive(item.get()) ? item->Guid().ToString("N") : Sys::Guid::Empty.ToString("N");
    _item = std::move(item);
}

// ---- AssetReferenceSequence ----

std::vector<std::shared_ptr<AssetReference>> AssetReferenceSequence::ToVector() const
{
    std::vector<std::shared_ptr<AssetReference>> items;
    for (auto it = begin(); it != end(); ++it)
        items.push_back(*it);
    return items;
}

} // namespace Platform::Logic::Resources
