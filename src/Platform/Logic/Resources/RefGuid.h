#pragma once
// A reference to a resource by GUID, as data assets and records hold it: `Id` is the stored "N"
// text, the referent itself is kept only as the value last assigned. Registered as the
// serializable class "Platform.Logic.Resources.RefGuid".

#include <memory>
#include <string>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Platform::Logic::Resources {

class RefGuid : public Sys::Object {
    SYS_OBJECT(RefGuid)

public:
    RefGuid() = default;
    explicit RefGuid(Sys::Blank b) : Object(b) {}

    // `Id` parsed; the empty GUID when it does not parse.
    Sys::Guid Guid() const;
    // The referent last assigned.
    const std::shared_ptr<Resource>& Item() const noexcept { return _item; }
    // Stores the resource and sets `Id` to its GUID's "N" text, or to 32 zeros for null or a
    // destroyed asset.
    void SetItem(std::shared_ptr<Resource> item);

    // The resource the manager has under Guid(), when it is a T; else null.
    template <class T>
    std::shared_ptr<T> As(const IResourceManager& manager) const
    {
        return manager.GetResource<T>(Guid());
    }

    // The referenced resource's GUID in "N" form.
    std::string Id;

private:
    std::shared_ptr<Resource> _item;
};

} // namespace Platform::Logic::Resources
