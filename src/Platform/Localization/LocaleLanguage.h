#pragma once
// The language tables and the process-wide current language: the merged lookup table (random
// variants, English fallback, the "!" missing-text form), the switch with its version counter and
// listeners, and count forms. Tables come from a locale source ("Locales/{0}", {0} the
// DeviceLanguage member name); LocaleTables.h reads them from JSON files.
//
// Main thread only: the state has no lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Localization/LString.h"

namespace Platform::Localization {

// The platform's list of languages; locale tables are named after the members.
enum class DeviceLanguage : std::int32_t {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
    Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13,
    French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20,
    Italian = 21, Japanese = 22, Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27,
    Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33,
    Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37, Ukrainian = 38, Vietnamese = 39,
    ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 43,
};

// The member name ("English"); a number without a member gives its decimal digits.
std::string DeviceLanguageName(DeviceLanguage language);
// The member of that exact name, or none.
std::optional<DeviceLanguage> DeviceLanguageFromName(std::string_view name);

struct LocaleItem {
    std::string key;
    std::string value;
};

class LocaleLanguage {
public:
    static constexpr std::int32_t PluralRuleNotComputed = 2147483647;

    LocaleLanguage();
    virtual ~LocaleLanguage() = default;

    // The asset name: the DeviceLanguage member name of the language.
    std::string name;
    // The key of the language's own display name.
    LKeyPtr key;
    std::string isoCode;
    // The culture of case conversion of shown texts; empty for none.
    std::string cultureName;
    // The table in authored order; a repeated key is one more variant of that text.
    std::vector<LocaleItem> locale;

    // Which of `formsCount` count forms to use: 1 unless count is 1.
    virtual std::int32_t GetCountableFormInner(std::int32_t count, std::int32_t formsCount) const;
    virtual std::string CensorString(const std::string& s) const { return s; }

    std::int32_t PluralRule();
    // This table's own first text of the key (no merge, no fallback); none when absent.
    std::optional<std::string> SlowLocalize(std::string_view itemKey) const;
    std::vector<std::string> FindAllKeysWithPrefix(std::string_view prefix) const;

    // ---- the process-wide state ----
    static LocaleLanguage* Current();
    static const std::string& CurrentCultureInfo();
    static std::int32_t LangVersion();

    // The lookup of a key; an empty placeholder counts as none.
    static std::string GetRawLocalization(const std::string& itemKey, const std::string& placeholder);
    static void SetLocale(const std::shared_ptr<LocaleLanguage>& locale, bool force);
    static void UpdateLocale();
    static void ToggleKeyMode();
    static bool KeyMode();
    static void Subscribe(ILStringListener* listener);
    static void Unsubscribe(ILStringListener* listener);
    static std::vector<std::string> GetAllPossibleLocalizations(const ILKey& itemKey);
    static std::int32_t GetCountableForm(std::int32_t count, std::int32_t formsCount);
    // Forgets the current language, the tables and the listeners (tests, shut-down).
    static void Reset();

private:
    std::int32_t _pluralRule = PluralRuleNotComputed;
};

// Three-form counts as Slavic languages count: 1, 21 -> 0; 2..4, 22 -> 1; 5..20, 11..14 -> 2.
class RussianLocale final : public LocaleLanguage {
public:
    std::int32_t GetCountableFormInner(std::int32_t count, std::int32_t formsCount) const override;
};

// Where locale tables come from: the table at a path, or null when there is none.
using LocaleSource = std::function<std::shared_ptr<LocaleLanguage>(const std::string& path)>;

// Storage of the player's language choice (the preferences store).
class ILanguagePreferences {
public:
    virtual ~ILanguagePreferences() = default;
    virtual std::string GetString(const std::string& key, const std::string& valueDefault) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
};

class LocalizationRuntimeUtils {
public:
    static constexpr std::string_view LocaleKey = "StoredLanguage";
    static constexpr DeviceLanguage LanguageFallback = DeviceLanguage::English;

    // ---- the platform: where tables, the stored choice and the device language come from ----
    static void SetLocaleSource(LocaleSource source);
    static void SetPreferences(std::shared_ptr<ILanguagePreferences> preferences);
    static void SetDeviceLanguage(DeviceLanguage language);

    // The table at "Locales/{member name}"; null (and a log line) when there is none.
    static std::shared_ptr<LocaleLanguage> GetLocaleByName(DeviceLanguage language);
    static std::shared_ptr<LocaleLanguage> LocaleFallback() { return GetLocaleByName(DeviceLanguage::English); }
    // The text of the key in that language, current or not; none when that table lacks the key.
    static std::optional<std::string> Localize(DeviceLanguage language, const ILKey& itemKey);

    // ---- language choice ----
    static void LocalizationInit(DeviceLanguage languageDefault);
    static DeviceLanguage RetrieveLanguage();
    static void StoreLanguage(DeviceLanguage language);
    // Exact match after ASCII lower-casing against the twelve stored names; else Unknown.
    static DeviceLanguage StrToSystemLanguage(std::string_view language);
    static DeviceLanguage StrIso639ToSystemLanguage(std::string_view language);
    static DeviceLanguage LanguageDefault();
    // The twelve languages a choice can name, in number order.
    static const std::vector<DeviceLanguage>& ChoosableLanguages();
};

} // namespace Platform::Localization
