/*
 * Tests build small language tables in memory and file them under paths such as "Locales/German",
 * from which the installed locale source answers lookups. A path nobody added yields null, which
 * is how a test stages a missing language. A test therefore adds its tables first and makes one
 * current afterwards. The language state is static and outlives each test object, so it is reset
 * on both sides of every test.
 */
#pragma once
// Language tables for tests, built in code and served as the locale source, so that a test picks
// exactly the texts it needs. Each fixture starts and ends with no language current.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Localization/LocaleLanguage.h"

namespace LocalizationTest {

using Platform::Localization::LocaleLanguage;
using Platform::Localization::LocalizationRuntimeUtils;

// The caller passes in the object to fill, so a derived table such as RussianLocale keeps its own
// count rules behind the base pointer.
inline std::shared_ptr<LocaleLanguage> MakeTable(std::shared_ptr<LocaleLanguage> table, std::string name,
                                                 std::string iso,
                                                 std::vector<std::pair<std::string, std::string>> items)
{
    table->name = std::move(name);
    table->isoCode = std::move(iso);
    // Items are appended in order and repeated keys stay separate entries, which is how a test
    // gives one text several variants.
    for (auto& [k, v] : items)
        table->locale.push_back({k, v});
    return table;
}

struct CountingListener final : Platform::Localization::ILStringListener {
    void ChangeHandler() override { ++calls; }
    int calls = 0;
};

class LocaleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocaleLanguage::Reset();
        LocalizationRuntimeUtils::SetLocaleSource([this](const std::string& path) -> std::shared_ptr<LocaleLanguage> {
            auto it = tables.find(path);
            return it == tables.end() ? nullptr : it->second;
        });
    }
    void TearDown() override
    {
        LocaleLanguage::Reset();
        // The source lambda holds a raw this, so it has to be replaced before the fixture and its
        // tables are destroyed.
        LocalizationRuntimeUtils::SetLocaleSource({});
        LocalizationRuntimeUtils::SetPreferences(nullptr);
        LocalizationRuntimeUtils::SetDeviceLanguage(Platform::Localization::DeviceLanguage::English);
    }

    std::shared_ptr<LocaleLanguage> Add(std::vector<std::pair<std::string, std::string>> items,
                                        std::string name = "English", std::string iso = "en")
    {
        auto table = MakeTable(std::make_shared<LocaleLanguage>(), name, std::move(iso), std::move(items));
        // The name is used again for the path, so it is copied into MakeTable while iso is moved.
        // Adding the same name twice replaces the earlier entry.
        tables["Locales/" + name] = table;
        return table;
    }
    std::shared_ptr<LocaleLanguage> AddRussian(std::vector<std::pair<std::string, std::string>> items)
    {
        auto table = MakeTable(std::make_shared<Platform::Localization::RussianLocale>(), "Russian", "ru",
                               std::move(items));
        tables["Locales/Russian"] = table;
        return table;
    }

    std::map<std::string, std::shared_ptr<LocaleLanguage>> tables;
};

} // namespace LocalizationTest
