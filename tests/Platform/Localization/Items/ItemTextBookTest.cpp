// The texts of the sample content pack in its two languages, as the raid account program shows
// them: every listed item has a name in each language, descriptions work their numbers out, and
// an unknown language is refused with the available ones.

#include <gtest/gtest.h>

#include <stdexcept>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "Platform/Localization/Items/ItemTextBook.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Localization/LocaleLanguage.h"
#include "Platform/Localization/LocaleTables.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"

using namespace Platform::Localization;
using namespace Platform::Localization::Items;
using Platform::Logic::Resources::Resource;

namespace {

// The literal is joined to the macro at compile time, so VM_SOURCE_DIR has to be defined by the
// build as a quoted string.
const std::string ContentFolder = VM_SOURCE_DIR "/content";

// Loads the sample pack once for the whole suite, because the tests only read it. The data sits
// behind static pointers so that it is created and freed at the suite's start and end and not
// during program start-up.
class ItemTextBookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Platform::Configs::DataAssetReader reader;
        reader.AddDocument(Sys::File::ReadAllText(ContentFolder + "/Raid/Config.asset"), "Config.asset");
        assets = new std::vector<std::shared_ptr<Resource>>(reader.Load());
        // The first resource of the document has to be the data root. With another one in front,
        // the cast gives null and the manager is built without a root.
        auto root = std::dynamic_pointer_cast<Raid::Resources::DataRoot>(assets->front());
        manager = new std::shared_ptr<const Platform::Logic::Resources::IResourceManager>(
            std::make_shared<Platform::Logic::Resources::ResourceManagerOf<Raid::Resources::DataRoot>>(root));
    }
    static void TearDownTestSuite()
    {
        delete assets;
        delete manager;
        // The language is static state shared by the whole program; without the reset, the last
        // one used here could carry over into other suites.
        LocaleLanguage::Reset();
    }
    // Returns the first resource with this name, or null when there is none. A misspelt name
    // therefore reaches the caller as a null item and is not reported here.
    static std::shared_ptr<Resource> Named(const std::string& name)
    {
        for (const auto& a : *assets)
            if (a->Name() == name)
                return a;
        return nullptr;
    }
    static inline std::vector<std::shared_ptr<Resource>>* assets = nullptr;
    static inline std::shared_ptr<const Platform::Logic::Resources::IResourceManager>* manager = nullptr;
};

TEST_F(ItemTextBookTest, EnglishByDefaultAndRussianOnRequest)
{
    // No language is given, which selects English.
    ItemTextBook english(ContentFolder, *manager);
    EXPECT_EQ(english.Language(), "English");
    struct Case {
        const char* item;
        int upgrade;
        const char* name;
        const char* description;
    };
    // Upgrades count from 0 and marks from I, so upgrade 1 shows II, joined by a no-break space
    // that keeps name and mark on one line. Whetstone has no mark. Bash is taken at upgrade 1 to
    // check numbers at a raised level. Rat has a name, but its description is the UNKNOWN mark.
    for (const Case& c : std::initializer_list<Case>{
             {"Strike", 0, "Strike\u00A0<style=\"level_raw\">I</style>", "Deal <style=\"value\">6</style> damage."},
             {"Bash", 1, "Bash\u00A0<style=\"level_raw\">II</style>",
              "Deal <style=\"value\">8</style> damage. Apply <style=\"value\">2</style> <style=\"blue\">Vulnerable</style>."},
             {"Whetstone", 0, "Whetstone", "Your first attack in each battle deals <style=\"value\">3</style> more damage."},
             {"Rally", 0, "Rally\u00A0<style=\"level_raw\">I</style>",
              "Gain <style=\"value\">2</style> points of <style=\"blue\">Strength</style>."},
             {"HealingDraught", 0, "Healing Draught", "Heal <style=\"value\">25</style>% <style=\"blue\">HP</style>."},
             {"Strength", 0, "Strength", "Increases attack damage."},
             {"Rat", 0, "Rat", "<color=red>UNKNOWN</color>"}}) {
        EXPECT_EQ(english.Name(Named(c.item), c.upgrade), c.name) << c.item;
        EXPECT_EQ(english.Description(Named(c.item), c.upgrade), c.description) << c.item;
    }

    // The language is matched without regard to case, and Language() answers with its proper
    // spelling, not with the text passed in.
    ItemTextBook russian(ContentFolder, *manager, "RUSSIAN");
    EXPECT_EQ(russian.Language(), "Russian");
    EXPECT_EQ(russian.Name(Named("GoblinBrute")), "Гоблин-громила");
    EXPECT_EQ(russian.Description(Named("Rally")),
              "Даёт <style=\"value\">2</style> очка <style=\"blue\">Сила</style>.") << "two takes the Few form";
}

TEST_F(ItemTextBookTest, EveryItemIsNamedInEveryLanguage)
{
    // The languages come from the content folder, so a newly added one is checked here without
    // changing the test.
    for (const std::string& language : FolderLocaleSource(ContentFolder).AvailableLanguages()) {
        ItemTextBook book(ContentFolder, *manager, language);
        for (const auto& asset : *assets) {
            // The pack also holds resources that are not shown to the player as items, such as the
            // data root; only these three kinds must have a name.
            if (!std::dynamic_pointer_cast<Raid::Resources::RarityItem>(asset) &&
                !std::dynamic_pointer_cast<Raid::Resources::Buff>(asset) &&
                !std::dynamic_pointer_cast<Raid::Resources::Creature>(asset))
                continue;
            const std::string name = book.Name(asset);
            EXPECT_FALSE(name.empty()) << language << " " << asset->Name();
            EXPECT_EQ(name.find("NOT_LOADED"), std::string::npos) << language << " " << asset->Name();
            // With position 0, rfind looks only at the start of the name, so an exclamation mark
            // further on is allowed.
            EXPECT_NE(name.rfind('!', 0), 0u) << language << " " << asset->Name() << ": " << name;
            const std::string description = book.Description(asset);
            // A failing formula does not throw out of Description but appears inside the text, so
            // the text itself has to be searched. A brace left over means that a variable form
            // found no value.
            EXPECT_EQ(description.find("Exception"), std::string::npos) << description;
            EXPECT_EQ(description.find('{'), std::string::npos) << language << " " << description;
        }
    }
}

TEST_F(ItemTextBookTest, TablesCoverTheSameKeys)
{
    FolderLocaleSource source(ContentFolder);
    auto english = source.Load("Locales/English");
    ASSERT_NE(english, nullptr);
    for (const std::string& language : source.AvailableLanguages()) {
        auto table = source.Load("Locales/" + language);
        // The check runs one way: each English key must exist in every table. Keys that only
        // another language has are not reported.
        for (const auto& item : english->locale)
            EXPECT_TRUE(table->SlowLocalize(item.key).has_value()) << language << " lacks " << item.key;
    }
}

TEST_F(ItemTextBookTest, ReferencedAssetsOfTheTexts)
{
    ItemTextBook english(ContentFolder, *manager);
    // Gets the text keys of a card from its visual. Both the cast and the visual are used
    // directly, so it must be given a card that has one.
    auto keysOf = [](const std::shared_ptr<Resource>& card) {
        auto visual = RaidVisualExtensions::GetVisual(std::dynamic_pointer_cast<Raid::Resources::Card>(card).get());
        return TextsLocalized(*visual);
    };
    auto bash = LocalizationHelpers::ResolveResources(Named("Bash"), keysOf(Named("Bash")));
    // Bash mentions Vulnerable, so that buff is the only member of the set. Strike refers to
    // nothing, and the answer is then no value at all, not an empty set.
    ASSERT_TRUE(bash.has_value());
    EXPECT_EQ(*bash, LocalizationHelpers::ResourceSet{Named("Vulnerable")});
    EXPECT_FALSE(LocalizationHelpers::ResolveResources(Named("Strike"), keysOf(Named("Strike"))).has_value());
}

TEST(CurrencyKeys, NamesAndDescriptions)
{
    using C = Common::Resources::ECurrency;
    // Several currencies share one key: the daily dungeon energy is named like the live-ops
    // energy, and relic tokens are named simply as tokens.
    EXPECT_EQ(LocalizationHelpers::GetCurrencyName(C::Silver), CurrencyLocalization::SilverKey);
    EXPECT_EQ(LocalizationHelpers::GetCurrencyName(C::EnergyDailyDungeon), CurrencyLocalization::EnergyLiveOpsKey);
    EXPECT_EQ(LocalizationHelpers::GetCurrencyName(C::TokenRelic), CurrencyLocalization::TokensKey);
    EXPECT_EQ(LocalizationHelpers::GetCurrencyDescription(C::TokenEquipmentContext),
              CurrencyLocalization::TokensDescriptionKey);
    EXPECT_EQ(LocalizationHelpers::GetCurrencyDescription(C::Gold), CurrencyLocalization::GoldDescriptionKey);
    // Currencies without a text get a key with an empty placeholder and not null, so the result
    // can be used without a check.
    EXPECT_EQ(LocalizationHelpers::GetCurrencyName(C::Real)->placeholder(), "");
    EXPECT_EQ(LocalizationHelpers::GetCurrencyName(C::CardSlot)->placeholder(), "");

    // The kind word is a separate question from the name: TokenRelic is called a token above but
    // gives the relic word here. Currencies that stand for no kind of item give null, so this
    // result does need a check.
    const std::pair<C, LKeyPtr> kinds[] = {{C::TokenCard, CurrencyLocalization::CardKey},
                                           {C::TokenPotion, CurrencyLocalization::PotionKey},
                                           {C::TokenRelic, CurrencyLocalization::RelicKey},
                                           {C::TokenBuilding, CurrencyLocalization::BuildingKey},
                                           {C::TokenEquipment, CurrencyLocalization::EquipmentKey},
                                           {C::TokenEquipmentContext, nullptr},
                                           {C::Gold, nullptr}};
    for (const auto& [currency, key] : kinds)
        EXPECT_EQ(CurrencyLocalization::GetItemNameKey(currency), key) << static_cast<int>(currency);
}

TEST_F(ItemTextBookTest, TheKindWordOfARaidItem)
{
    const std::pair<const char*, LKeyPtr> kinds[] = {{"Strike", CurrencyLocalization::CardKey},
                                                     {"Whetstone", CurrencyLocalization::RelicKey},
                                                     {"HealingDraught", CurrencyLocalization::PotionKey},
                                                     {"Vulnerable", nullptr}};
    for (const auto& [item, key] : kinds) {
        // Without this check the last row could pass for the wrong reason: a missing asset is
        // null, a null item has no kind word, and null is just what the row expects.
        ASSERT_TRUE(Named(item)) << item;
        EXPECT_EQ(CurrencyLocalization::GetItemNameKey(Named(item).get()), key) << item;
    }
    // Made in place, not looked up, because only its type decides the kind word.
    const Raid::Resources::Building building{Sys::Blank{}};
    EXPECT_EQ(CurrencyLocalization::GetItemNameKey(&building), CurrencyLocalization::BuildingKey);
    // The cast gives the null a resource type; a null item is answered with null.
    EXPECT_EQ(CurrencyLocalization::GetItemNameKey(static_cast<const Resource*>(nullptr)), nullptr);
}

TEST_F(ItemTextBookTest, UnknownLanguageListsTheAvailableOnes)
{
    // A plain try block is used because the message matters as well as the type. FAIL() leaves the
    // test when the book is accepted.
    try {
        ItemTextBook book(ContentFolder, *manager, "klingon");
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        // The message lists the languages in lower case and in alphabetical order, so adding one
        // to the content folder changes the text expected here.
        EXPECT_STREQ(e.what(), "unknown language 'klingon'; available: english, russian");
    }
}

} // namespace
