/*
 * Loads the sample config into a list of assets, builds a resource manager on the first of them
 * and a text book on that manager, then registers the address of each asset that has a visual.
 * Tests derive from the fixture, pick items by name and compare addresses. The helpers it touches
 * keep static state, which the destructor clears for the next test.
 */
#pragma once
// Item views on the sample content pack: its data, language tables and visual records installed,
// and every visual's address served by the test catalogue, so a view's loads can be counted.

#include <memory>
#include <string>
#include <vector>

#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Localization/Items/ItemTextBook.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Localization/LocaleLanguage.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Sys/IO/File.h"

namespace ItemViewTest {

class Fixture : public UiFrameworkTest::Fixture {
protected:
    using Resource = Platform::Logic::Resources::Resource;

    Fixture()
    {
        static const std::string folder = VM_SOURCE_DIR "/content";
        Platform::Configs::DataAssetReader reader;
        reader.AddDocument(Sys::File::ReadAllText(folder + "/Raid/Config.asset"), "Config.asset");
        assets = reader.Load();
        // The data root must come first in the loaded list, which must not be empty; for an asset
        // of another type the cast gives null.
        auto root = std::dynamic_pointer_cast<Raid::Resources::DataRoot>(assets.front());
        manager = std::make_shared<Platform::Logic::Resources::ResourceManagerOf<Raid::Resources::DataRoot>>(root);
        book = std::make_unique<Platform::Localization::Items::ItemTextBook>(folder, manager);
        for (const auto& asset : assets) {
            const auto reference = Raid::UI::PlayerItemsUiHelper::GetItemAsset(asset);
            if (reference)
                RegisterText(reference->RuntimeKey().ToString());
        }
    }
    // Runs before the members are destroyed, so the static helpers are reset while the book,
    // manager and assets still exist.
    ~Fixture() override
    {
        Raid::UI::PlayerItemsUiHelper::Forget();
        Platform::Localization::Items::LocalizationHelpers::Initialize(nullptr);
        Platform::Localization::LocaleLanguage::Reset();
    }

    // Null means either that no asset has the name or that the first one with it is not a T; the
    // search does not go on to a later namesake.
    template <class T = Resource>
    std::shared_ptr<T> Named(const std::string& name) const
    {
        for (const auto& asset : assets) {
            if (asset->Name() == name)
                return std::dynamic_pointer_cast<T>(asset);
        }
        return nullptr;
    }
    // The address of an item's visual.
    static std::string AddressOf(const std::shared_ptr<Resource>& item)
    {
        const auto reference = Raid::UI::PlayerItemsUiHelper::GetItemAsset(item);
        // An item without a visual gives an empty string.
        return reference ? reference->RuntimeKey().ToString() : std::string();
    }

    std::vector<std::shared_ptr<Resource>> assets;
    std::shared_ptr<const Platform::Logic::Resources::IResourceManager> manager;
    std::unique_ptr<Platform::Localization::Items::ItemTextBook> book;
};

} // namespace ItemViewTest
