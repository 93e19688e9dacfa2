// Keys and language tables: lookup, variants, English fallback, missing-text forms, key mode,
// switches with their version and listeners, count forms, other-language lookups, the plural rule
// table, and the language choice at start-up.

#include <gtest/gtest.h>

#include <set>

#include "LocaleFixture.h"
#include "Platform/Localization/PluralRules.h"
#include "Support/LogCapture.h"

using namespace Platform::Localization;
using LocalizationTest::CountingListener;
using LocalizationTest::LocaleFixture;

namespace {

class LookupTest : public LocaleFixture {};

TEST_F(LookupTest, TextsVariantsFallbackAndMissingForms)
{
    Add({{"UI.Ok", "Ok"}, {"Only.English", "english text"}, {"Twice", "first"}, {"Twice", "second"}});
    // German repeats "Three" to get three variants and holds one empty text. It lacks
    // "Only.English" and "Twice", so those two have to come from the English table.
    auto german = Add({{"UI.Ok", "Gut"}, {"Empty", ""}, {"Three", "a"}, {"Three", "b"}, {"Three", "c"}}, "German", "de");
    LocaleLanguage::SetLocale(german, false);

    EXPECT_EQ(LKey("UI.Ok", "Ok").ToString(), "Gut");
    EXPECT_EQ(LKey("Empty", "placeholder").ToString(), "") << "an empty text is a text";
    EXPECT_EQ(LKey("Only.English", "").ToString(), "english text");
    EXPECT_EQ(LKey("Twice", "").ToString(), "first") << "a repeated English key falls back with its first text";
    // With the key in neither table, the result is "!" plus the placeholder, or "!" plus the key
    // when the placeholder is empty.
    EXPECT_EQ(LKey("Nowhere", "Ok").ToString(), "!Ok");
    EXPECT_EQ(LKey("Nowhere", "").ToString(), "!Nowhere");
    EXPECT_EQ(LKey::FromPlaceholder("Ok")->ToString(), "Ok") << "no key yet: the placeholder";

    std::set<std::string> seen;
    // Which variant comes back may differ per call, so the loop collects results until all three
    // have appeared. With even, independent picks, the chance of still missing one after 200 calls
    // is about 3 * (2/3)^200, below 1e-34.
    for (int i = 0; i < 200 && seen.size() < 3; ++i)
        seen.insert(LKey("Three", "").ToString());
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(LocaleLanguage::GetAllPossibleLocalizations(LKey("Three", "")).size(), 3u);
    // The list of variants is empty for an unknown key; the "!" form belongs to ToString and is
    // not counted as a variant.
    EXPECT_TRUE(LocaleLanguage::GetAllPossibleLocalizations(LKey("Nowhere", "")).empty());
}

TEST_F(LookupTest, KeyModeShowsKeysAndTogglesBack)
{
    // The text "Ok!" differs from both the key and the placeholder "Ok", so each check below shows
    // which of the three was returned.
    LocaleLanguage::SetLocale(Add({{"UI.Ok", "Ok!"}}), false);
    LocaleLanguage::ToggleKeyMode();
    EXPECT_EQ(LKey("UI.Ok", "Ok").ToString(), "UI.Ok");
    // There is no key to show here, so key mode still gives the placeholder.
    EXPECT_EQ(LKey::FromPlaceholder("Back")->ToString(), "Back");
    LocaleLanguage::ToggleKeyMode();
    EXPECT_EQ(LKey("UI.Ok", "Ok").ToString(), "Ok!");
}

TEST_F(LookupTest, SwitchCountsVersionsAndTellsListenersOnce)
{
    auto english = Add({{"A", "a"}});
    CountingListener listener;
    LocaleLanguage::Subscribe(&listener);
    // The second subscription must not add a second call: one switch gives one call, and the
    // single Unsubscribe below ends them all.
    LocaleLanguage::Subscribe(&listener);
    // Versions are compared with this starting value, so the test does not depend on how often the
    // language changed earlier in the process.
    const int before = LocaleLanguage::LangVersion();
    LocaleLanguage::SetLocale(english, false);
    // Setting the table that is already current, or null, is no switch: after these three calls
    // the version is up by one and the listener was told once.
    LocaleLanguage::SetLocale(english, false);
    LocaleLanguage::SetLocale(nullptr, true);
    EXPECT_EQ(LocaleLanguage::LangVersion(), before + 1);
    EXPECT_EQ(listener.calls, 1);
    // UpdateLocale counts as a change even though the language stays the same, so the version goes
    // up and listeners are told again.
    LocaleLanguage::UpdateLocale();
    EXPECT_EQ(LocaleLanguage::LangVersion(), before + 2);
    EXPECT_EQ(listener.calls, 2);
    LocaleLanguage::Unsubscribe(&listener);
    LocaleLanguage::UpdateLocale();
    EXPECT_EQ(listener.calls, 2);
}

TEST_F(LookupTest, ListenerRemovedDuringNotificationIsNotCalled)
{
    auto english = Add({});
    struct Remover final : ILStringListener {
        ILStringListener* other = nullptr;
        void ChangeHandler() override { LocaleLanguage::Unsubscribe(other); }
    };
    CountingListener a, b;
    Remover ra, rb;
    ra.other = &b;
    rb.other = &a;
    // Whichever remover runs first takes its partner out; that partner must not be told.
    for (ILStringListener* l : std::initializer_list<ILStringListener*>{&ra, &a, &rb, &b})
        LocaleLanguage::Subscribe(l);
    LocaleLanguage::SetLocale(english, false);
    // In subscription order ra removes b, a is told, rb removes a too late, and b stays silent:
    // one call. In reverse order b is told, rb removes a, and the total is again one. A notifier
    // walking a stale copy of the list would reach two.
    EXPECT_LE(a.calls + b.calls, 1);
}

TEST_F(LookupTest, LocalizeUsesMergedTableForCurrentAndOwnTableOtherwise)
{
    Add({{"Only.English", "E"}});
    auto russian = AddRussian({{"UI.Ok", "Да"}});
    LocaleLanguage::SetLocale(russian, false);
    // Russian is current, so its lookup includes the English fallback and finds "E".
    EXPECT_EQ(LocalizationRuntimeUtils::Localize(DeviceLanguage::Russian, LKey("Only.English", "")), "E");
    // English is not current, so only its own table is searched. A table without the key gives
    // nullopt, whereas Dutch below, with no table at all, gives the "!" form.
    EXPECT_EQ(LocalizationRuntimeUtils::Localize(DeviceLanguage::English, LKey("UI.Ok", "")), std::nullopt);
    EXPECT_EQ(LocalizationRuntimeUtils::Localize(DeviceLanguage::English, LKey("Only.English", "")), "E");
    EXPECT_EQ(LocalizationRuntimeUtils::Localize(DeviceLanguage::Dutch, LKey("K", "Ok")), "!Ok");
}

TEST(CountForms, BaseAndSlavicRules)
{
    LocaleLanguage base;
    RussianLocale russian;
    struct Case {
        int count, forms, base, russian;
    };
    // The base rule gives 0 for a count of 1 and 1 for the rest, whatever the number of forms.
    // With three forms the Russian rule looks at the last digits: 21 and 101 give 0, 24 gives 1,
    // but 11, 14, 111 and 112 give 2 because the teens are excepted. With two forms it agrees with
    // the base rule here, and with one or four forms it gives 0.
    for (const Case& c : std::initializer_list<Case>{{1, 3, 0, 0},    {21, 3, 1, 0},  {101, 3, 1, 0}, {2, 3, 1, 1},
                                                     {4, 3, 1, 1},    {24, 3, 1, 1},  {0, 3, 1, 2},   {5, 3, 1, 2},
                                                     {11, 3, 1, 2},   {14, 3, 1, 2},  {20, 3, 1, 2},  {111, 3, 1, 2},
                                                     {112, 3, 1, 2},  {-3, 3, 1, 2},  {1, 2, 0, 0},   {5, 2, 1, 1},
                                                     {5, 1, 1, 0},    {5, 4, 1, 0}}) {
        EXPECT_EQ(base.GetCountableFormInner(c.count, c.forms), c.base) << c.count << "/" << c.forms;
        EXPECT_EQ(russian.GetCountableFormInner(c.count, c.forms), c.russian) << c.count << "/" << c.forms;
    }
    // This test has no fixture, so it clears the current language itself. Both rules above give 1
    // for (5, 2), so the 0 can only come from having no language.
    LocaleLanguage::Reset();
    EXPECT_EQ(LocaleLanguage::GetCountableForm(5, 2), 0) << "no language current";
}

TEST(PluralRules, RuleOfCode)
{
    struct Case {
        const char* code;
        int rule;
    };
    // Case is ignored and a region suffix is accepted. Rule 0 is given for "xx" and the empty
    // string as well as for "zh" and "ms", so a 0 alone does not tell an unmatched code from a
    // matched one.
    for (const Case& c : std::initializer_list<Case>{{"RU", 6}, {"ru", 6}, {"ru-RU", 6}, {"xx", 0}, {"he", 1},
                                                     {"pt-BR", 1}, {"fr", 2}, {"ar", 11}, {"cy", 16}, {"zh", 0},
                                                     {"ms", 0}, {"ml", 1}, {"", 0}})
        EXPECT_EQ(LocalizePluralsHelper::GetPluralRule(c.code), c.rule) << c.code;
    // The exact size is pinned, so adding or removing a language definition means changing this
    // number too.
    EXPECT_EQ(LocalizePluralsHelper::LanguagesDef().size(), 271u);
}

TEST(PluralRules, CategoriesAndIndexes)
{
    using P = EPluralType;
    struct Case {
        int rule, n;
        P type;
        // The index is the category's position among the forms of that rule, so one category moves
        // between rules: Few is 1 under rule 6, 2 under rule 5 and 3 under rule 11.
        int index;
    };
    // Many rows sit on exceptions: under rule 6, 21 is One and 22 is Few, yet 11 and 112 are
    // Plural. Under rule 11, 100 is Plural while 103 is Few again. Rule 99 has the same outcome as
    // rule 0: Plural at index 0.
    for (const Case& c : std::initializer_list<Case>{
             {6, 1, P::One, 0},      {6, 2, P::Few, 1},       {6, 5, P::Plural, 2},  {6, 11, P::Plural, 2},
             {6, 21, P::One, 0},     {6, 22, P::Few, 1},      {6, 112, P::Plural, 2}, {11, 0, P::Zero, 0},
             {11, 2, P::Two, 2},     {11, 3, P::Few, 3},      {11, 11, P::Many, 4},   {11, 100, P::Plural, 5},
             {11, 103, P::Few, 3},   {5, 0, P::Zero, 0},      {5, 1, P::One, 1},      {5, 11, P::Plural, 3},
             {5, 10, P::Plural, 3},  {5, 22, P::Few, 2},      {15, 0, P::Many, 3},    {15, 1000000, P::Many, 3},
             {15, 71, P::Plural, 4}, {15, 79, P::Plural, 4},  {15, 9, P::Few, 2},     {4, 20, P::Plural, 0},
             {2, -5, P::One, 0},     {16, 3, P::Few, 3},      {1, 1, P::One, 0},      {0, 1, P::Plural, 0},
             {99, 1, P::Plural, 0}}) {
        EXPECT_EQ(LocalizePluralsHelper::GetPluralType(c.rule, c.n), c.type) << c.rule << ":" << c.n;
        // The expected category is passed in, not the computed one, so a wrong category fails only
        // the check above and the index is judged on its own.
        EXPECT_EQ(LocalizePluralsHelper::GetPluralTypeIndex(c.rule, c.type), c.index) << c.rule << ":" << c.n;
    }
}

class FakePreferences final : public ILanguagePreferences {
public:
    std::string GetString(const std::string& key, const std::string& valueDefault) override
    {
        // Reading with find leaves the map untouched when the key is absent. The start-up test
        // counts entries afterwards, and operator[] here would add one on a mere read.
        auto it = values.find(key);
        return it == values.end() ? valueDefault : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
    std::map<std::string, std::string> values;
};

class LanguageChoiceTest : public LocaleFixture {};

TEST_F(LanguageChoiceTest, StoredDeviceAndFallbackLanguages)
{
    // Empty tables are enough, since only the choice of language is tested. Dutch gets none, so
    // choosing it has to end in English.
    Add({});
    Add({}, "German", "de");
    AddRussian({});
    struct Case {
        // Null means that no preference is stored, which differs from storing an empty string.
        const char* stored;
        DeviceLanguage device;
        const char* expected;
        const char* line;
    };
    for (const Case& c : std::initializer_list<Case>{
             {nullptr, DeviceLanguage::German, "German", "language='Unknown/German'"},
             {nullptr, DeviceLanguage::Dutch, "English", "language='Unknown/English'"},
             {"russian", DeviceLanguage::English, "Russian", "language='Russian/Russian'"},
             {"RUSSIAN", DeviceLanguage::English, "Russian", "language='Russian/Russian'"},
             {"dutch", DeviceLanguage::English, "English", "language='Unknown/English'"}}) {
        // Each case has to start with no language, otherwise the table chosen by the previous case
        // could pass for this one's result.
        LocaleLanguage::Reset();
        auto prefs = std::make_shared<FakePreferences>();
        if (c.stored)
            prefs->values["StoredLanguage"] = c.stored;
        LocalizationRuntimeUtils::SetPreferences(prefs);
        LocalizationRuntimeUtils::SetDeviceLanguage(c.device);
        // Several cases expect the same line, for example both spellings of Russian, so a line
        // left from an earlier case would satisfy a later one.
        TestSupport::LogCapture::Instance().Clear();
        LocalizationRuntimeUtils::LocalizationInit(DeviceLanguage::Unknown);
        // An ASSERT is needed because the next line dereferences the current language.
        ASSERT_NE(LocaleLanguage::Current(), nullptr) << c.expected;
        EXPECT_EQ(LocaleLanguage::Current()->name, c.expected);
        bool logged = false;
        for (const auto& line : TestSupport::LogCapture::Instance().Lines())
            logged = logged || line.content == c.line;
        EXPECT_TRUE(logged) << c.line;
        EXPECT_EQ(prefs->values.count("StoredLanguage"), c.stored ? 1u : 0u) << "the start-up stores nothing";
    }
}

TEST_F(LanguageChoiceTest, NamesAndCodesMatchWithoutTheDeviceCulture)
{
    EXPECT_EQ(LocalizationRuntimeUtils::StrIso639ToSystemLanguage("PT"), DeviceLanguage::Portuguese);
    // This lookup takes the bare two-letter code only, unlike GetPluralRule, which accepts
    // "pt-BR".
    EXPECT_EQ(LocalizationRuntimeUtils::StrIso639ToSystemLanguage("pt-BR"), DeviceLanguage::Unknown);
    // Invariant casing: a Turkish device's dotless and dotted i never enter the match.
    EXPECT_EQ(LocalizationRuntimeUtils::StrToSystemLanguage("RUSSIAN"), DeviceLanguage::Russian);
    EXPECT_EQ(LocalizationRuntimeUtils::StrToSystemLanguage("ITALIAN"), DeviceLanguage::Italian);
    EXPECT_EQ(LocalizationRuntimeUtils::StrToSystemLanguage("\xC4\xB0TALIAN"), DeviceLanguage::Unknown);
    auto prefs = std::make_shared<FakePreferences>();
    LocalizationRuntimeUtils::SetPreferences(prefs);
    LocalizationRuntimeUtils::StoreLanguage(DeviceLanguage::Portuguese);
    // The name is stored in lower case, and RetrieveLanguage turns it back into the same language.
    EXPECT_EQ(prefs->values["StoredLanguage"], "portuguese");
    EXPECT_EQ(LocalizationRuntimeUtils::RetrieveLanguage(), DeviceLanguage::Portuguese);
}

TEST_F(LanguageChoiceTest, MissingEnglishLeavesNoLanguageAndLogsTheFailure)
{
    // No table was added, so the source answers null even for English. The log is cleared first so
    // that both messages found below come from this start-up.
    TestSupport::LogCapture::Instance().Clear();
    LocalizationRuntimeUtils::LocalizationInit(DeviceLanguage::Unknown);
    EXPECT_EQ(LocaleLanguage::Current(), nullptr);
    std::vector<std::string> lines;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        lines.push_back(line.content);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Locale file not found! (language='English')"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Failed to init locale (language='Unknown/English')"), lines.end());
}

} // namespace
