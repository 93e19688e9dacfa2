/*
 * Checks asset keys and starts loads from the catalogue of the innermost open CatalogScope, which
 * throws when there is none.
 */
#include "Platform/UI/Addressables/AssetReference.h"

#include "Platform/UI/Base/CatalogScope.h"

namespace Platform::Addressables {

bool AssetReference::RuntimeKeyIsValid() const noexcept
{
    if (_key.IsGuid())
        return _key.guid() != Sys::Guid::Empty;
    const std::string& address = _key.address();
    if (address.empty())
        return false;
    // Bytes are read as unsigned so that those of 0x80 and above, as in UTF-8 text, do not turn
    // negative and fail the test.
    for (unsigned char c : address) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

OpHandle AssetReference::LoadAssetAsync()
{
    _operation = OpHandle::Wrap(UI::CatalogScope::Current().LoadAssetAsync(_key));
    return _operation;
}

} // namespace Platform::Addressables
