/*
 * Turns a content folder into the process's current language and answers item names and
 * descriptions from it. The constructor settles the language and reads the visual records first,
 * then installs the table source, the records, the resource manager and the static keys, and loads
 * the chosen table last. The text methods keep no texts of their own: they read whatever is
 * installed, so a later book changes what an earlier one answers.
 */
#include "Platform/Localization/Items/ItemTextBook.h"

#include <stdexcept>

#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Localization/Items/SimpleContexts.h"
#include "Platform/Localization/PluralRules.h"
#include "Platform/Localization/StaticKeys.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"

namespace Platform::Localization::Items {

namespace {

// A folder without "Visuals" gives an empty catalogue and no failure; item texts then come out as
// the not-loaded mark.
std::shared_ptr<VisualCatalog> ReadCatalog(const std::string& folder)
{
    auto catalog = std::make_shared<VisualCatalog>();
    const std::string visuals = Sys::Path::Combine(folder, "Visuals");
    if (Sys::Directory::Exists(visuals))
        for (const std::string& file : Sys::Directory::GetFiles(visuals))
            if (Sys::Path::GetExtension(file) == ".json")
                catalog->AddDocument(Sys::File::ReadAllText(file), file);
    return catalog;
}

void NameStaticKeysOnce()
{
    // The initialiser runs once per process, however many books are made. If it throws, the next
    // call tries again.
    static const bool named = [] {
        LocalizationHelpers::RegisterStaticKeys();
        StaticKeyRegistry::PerformStaticLocalization();
        return true;
    }();
    (void)named;
}

} // namespace

ItemTextBook::ItemTextBook(const std::string& contentFolder,
                           std::shared_ptr<const Platform::Logic::Resources::IResourceManager> manager,
                           std::string_view language)
    : _tables(std::make_shared<FolderLocaleSource>(contentFolder))
{
    const auto available = _tables->AvailableLanguages();
    const std::string wanted = AsciiLower(language.empty() ? std::string_view("English") : language);
    // "RUSSIAN" is compared as "russian" and finds "Russian"; the table's own spelling is kept,
    // since the path "Locales/Russian" is built from it.
    for (const std::string& name : available)
        if (AsciiLower(name) == wanted)
            _language = name;
    if (_language.empty()) {
        std::string list;
        for (const std::string& name : available)
            list += (list.empty() ? "" : ", ") + AsciiLower(name);
        throw std::invalid_argument("unknown language '" + std::string(language) + "'; available: " +
                                    (list.empty() ? std::string("none (no tables in ") + contentFolder + "/Locales)" : list));
    }
    // Read before anything is installed, so a catalogue that fails leaves the process's current
    // records and table source as they were.
    auto catalog = ReadCatalog(contentFolder);
    auto tables = _tables;
    // The function shares ownership of the tables, so they outlive this book while it is
    // installed.
    LocalizationRuntimeUtils::SetLocaleSource([tables](const std::string& path) { return tables->Load(path); });
    RaidVisualExtensions::SetCatalog(std::move(catalog));
    LocalizationHelpers::Initialize(std::move(manager));
    NameStaticKeysOnce();
    LocaleLanguage::SetLocale(_tables->Load("Locales/" + _language), false);
}

std::string ItemTextBook::Name(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset,
                               std::int32_t upgrade) const
{
    if (auto item = std::dynamic_pointer_cast<Raid::Resources::RarityItem>(asset))
        return LocalizationHelpers::GetItemName(item, upgrade);
    return LocalizationHelpers::GetItemName(asset);
}

std::string ItemTextBook::Description(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset,
                                      std::int32_t upgrade) const
{
    // Buffs are taken out first because GetItemDescription would answer with their brief
    // description.
    if (auto buff = std::dynamic_pointer_cast<Raid::Resources::Buff>(asset)) {
        auto visual = RaidVisualExtensions::GetVisual(buff.get());
        if (!visual)
            return LocalizationHelpers::NotLoaded;
        auto context = std::make_shared<SimpleBuffContext>(buff);
        return LocalizationHelpers::GetText(*visual->Description, *context, buff->Variables.get());
    }
    return LocalizationHelpers::GetItemDescription(asset, upgrade);
}

} // namespace Platform::Localization::Items
