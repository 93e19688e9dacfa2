#pragma once
// The texts of a content pack's raid items in one language, for programs that list them: names
// (with level marks) and descriptions of cards, relics, potions and buffs, and names of creatures.
// It installs the pack's language tables and visual records as the process's current ones, so
// one book is in use at a time.
//
// The pack's folder holds "Locales/<Language>.json" and the visual catalogues "Visuals/*.json"
// (docs/localization.md).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Localization/LocaleTables.h"

namespace Platform::Logic::Resources {
class IResourceManager;
class Resource;
} // namespace Platform::Logic::Resources

namespace Platform::Localization::Items {

class ItemTextBook {
public:
    // `language` names a table of the pack in any letter case ("russian", "Russian"); empty means
    // English. A name without a table fails with std::invalid_argument listing the available
    // ones; a table or catalogue that does not read fails with Sys::FormatException.
    ItemTextBook(const std::string& contentFolder,
                 std::shared_ptr<const Platform::Logic::Resources::IResourceManager> manager,
                 std::string_view language = {});

    const std::string& Language() const { return _language; }
    std::vector<std::string> AvailableLanguages() const { return _tables->AvailableLanguages(); }

    // A rarity item's name carries its level mark when it can be upgraded.
    std::string Name(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset, std::int32_t upgrade = 0) const;
    // Cards, relics and potions at the level; buffs their full description; anything else as the
    // item-text service describes it (a creature: the unknown mark).
    std::string Description(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset,
                            std::int32_t upgrade = 0) const;

private:
    std::shared_ptr<FolderLocaleSource> _tables;
    std::string _language;
};

} // namespace Platform::Localization::Items
