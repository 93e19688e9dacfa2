/*
 * Chooses the game's language, builds the key-to-text table for it and answers lookups from that
 * table. The locale source, preferences and device language are set first; LocalizationInit then
 * picks a language, loads it and hands it to SetLocale. That call rebuilds the table, raises the
 * version and tells the listeners, which read their texts again. All of this lives in one
 * process-wide state that takes no lock, so callers must not use it from several threads at once.
 */
#include "Platform/Localization/LocaleLanguage.h"

#include <algorithm>
#include <array>
#include <random>
#include <unordered_map>
#include <variant>

#include "Platform/Localization/EvalHelpers.h"
#include "Platform/Localization/PluralRules.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Localization {

namespace {

// The names are also used to build the path of a locale and, lower-cased, the stored preference,
// so renaming one affects both. The array size must match the number of rows: a missing row would
// leave an entry with an empty name.
constexpr std::array<std::pair<DeviceLanguage, std::string_view>, 43> kNames{{
    {DeviceLanguage::Afrikaans, "Afrikaans"}, {DeviceLanguage::Arabic, "Arabic"}, {DeviceLanguage::Basque, "Basque"},
    {DeviceLanguage::Belarusian, "Belarusian"}, {DeviceLanguage::Bulgarian, "Bulgarian"},
    {DeviceLanguage::Catalan, "Catalan"}, {DeviceLanguage::Chinese, "Chinese"}, {DeviceLanguage::Czech, "Czech"},
    {DeviceLanguage::Danish, "Danish"}, {DeviceLanguage::Dutch, "Dutch"}, {DeviceLanguage::English, "English"},
    {DeviceLanguage::Estonian, "Estonian"}, {DeviceLanguage::Faroese, "Faroese"}, {DeviceLanguage::Finnish, "Finnish"},
    {DeviceLanguage::French, "French"}, {DeviceLanguage::German, "German"}, {DeviceLanguage::Greek, "Greek"},
    {DeviceLanguage::Hebrew, "Hebrew"}, {DeviceLanguage::Hungarian, "Hungarian"},
    {DeviceLanguage::Icelandic, "Icelandic"}, {DeviceLanguage::Indonesian, "Indonesian"},
    {DeviceLanguage::Italian, "Italian"}, {DeviceLanguage::Japanese, "Japanese"}, {DeviceLanguage::Korean, "Korean"},
    {DeviceLanguage::Latvian, "Latvian"}, {DeviceLanguage::Lithuanian, "Lithuanian"},
    {DeviceLanguage::Norwegian, "Norwegian"}, {DeviceLanguage::Polish, "Polish"},
    {DeviceLanguage::Portuguese, "Portuguese"}, {DeviceLanguage::Romanian, "Romanian"},
    {DeviceLanguage::Russian, "Russian"}, {DeviceLanguage::SerboCroatian, "SerboCroatian"},
    {DeviceLanguage::Slovak, "Slovak"}, {DeviceLanguage::Slovenian, "Slovenian"},
    {DeviceLanguage::Spanish, "Spanish"}, {DeviceLanguage::Swedish, "Swedish"}, {DeviceLanguage::Thai, "Thai"},
    {DeviceLanguage::Turkish, "Turkish"}, {DeviceLanguage::Ukrainian, "Ukrainian"},
    {DeviceLanguage::Vietnamese, "Vietnamese"}, {DeviceLanguage::ChineseSimplified, "ChineseSimplified"},
    {DeviceLanguage::ChineseTraditional, "ChineseTraditional"}, {DeviceLanguage::Unknown, "Unknown"},
}};

// The languages a choice can name: stored name and ISO 639 code.
struct Choosable {
    DeviceLanguage language;
    std::string_view stored;
    std::string_view iso;
};
// The stored name must equal the lower-cased name in kNames, because StoreLanguage writes that
// form and RetrieveLanguage looks it up here. Both text columns must be lower case, since only the
// searched text is lowered.
constexpr std::array<Choosable, 12> kChoosable{{
    {DeviceLanguage::Arabic, "arabic", "ar"}, {DeviceLanguage::English, "english", "en"},
    {DeviceLanguage::French, "french", "fr"}, {DeviceLanguage::German, "german", "de"},
    {DeviceLanguage::Italian, "italian", "it"}, {DeviceLanguage::Japanese, "japanese", "ja"},
    {DeviceLanguage::Korean, "korean", "ko"}, {DeviceLanguage::Polish, "polish", "pl"},
    {DeviceLanguage::Portuguese, "portuguese", "pt"}, {DeviceLanguage::Russian, "russian", "ru"},
    {DeviceLanguage::Spanish, "spanish", "es"}, {DeviceLanguage::Turkish, "turkish", "tr"},
}};

using Entry = std::variant<std::string, std::vector<std::string>>;

struct State {
    std::shared_ptr<LocaleLanguage> current;
    std::string cultureName;
    std::vector<ILStringListener*> listeners;
    // Goes up with each applied SetLocale and survives Reset, so a version remembered from before
    // a Reset does not come up again afterwards.
    std::int32_t langVersion = 0;
    std::mt19937 random{std::random_device{}()};
    bool debugShowKey = false;
    // Holds a plain string for a single text and a list once the current language repeats a key. A
    // list starts with two texts, so it is not empty when one is picked.
    std::unordered_map<std::string, Entry> localizationRaw;

    LocaleSource source;
    std::shared_ptr<ILanguagePreferences> preferences;
    DeviceLanguage device = DeviceLanguage::English;
};

State& S()
{
    // Created on first use, so static objects in other source files can call in during their own
    // construction.
    static State state;
    return state;
}

} // namespace

std::string DeviceLanguageName(DeviceLanguage language)
{
    for (const auto& [member, name] : kNames)
        if (member == language)
            return std::string(name);
    // A value without a row gives its number as text instead of failing.
    return std::to_string(static_cast<std::int32_t>(language));
}

std::optional<DeviceLanguage> DeviceLanguageFromName(std::string_view name)
{
    // The comparison is case-sensitive: "English" is found, "english" is not.
    for (const auto& [member, memberName] : kNames)
        if (memberName == name)
            return member;
    return std::nullopt;
}

// ---- LKey ----

std::shared_ptr<LKey> LKey::FromPlaceholder(std::string placeholderText)
{
    // The flag makes IsEmpty false although the key is still blank; until it is named, ToString
    // gives the placeholder.
    auto k = std::make_shared<LKey>(true);
    k->_placeholder = std::move(placeholderText);
    return k;
}

std::shared_ptr<LKey> LKey::FromPair(std::string keyText, std::string placeholderText)
{
    auto k = std::make_shared<LKey>(std::move(keyText), std::move(placeholderText));
    // The two-argument constructor leaves the flag false, so it has to be set here.
    k->_generate = true;
    return k;
}

std::string LKey::ToString() { return LocaleLanguage::GetRawLocalization(_key, _placeholder); }

std::string LKey::GetLocalizedString(Platform::Expressions::IContext& evalContext)
{
    return LocalizationEvalHelpers::Evaluate(ToString(), evalContext);
}

void LKey::RegenerateKey()
{
    // Must come before the key is cleared, because the English text is found through it. An
    // existing placeholder is kept, and a key English does not know leaves it empty.
    if (_placeholder.empty())
        if (auto english = LocalizationRuntimeUtils::LocaleFallback())
            _placeholder = english->SlowLocalize(_key).value_or(std::string());
    _key.clear();
    _generate = true;
}

// ---- LocaleLanguage ----

LocaleLanguage::LocaleLanguage() : key(std::make_shared<LKey>(true)) {}

std::int32_t LocaleLanguage::GetCountableFormInner(std::int32_t count, std::int32_t) const
{
    // The default rule has a form for exactly 1 and another for the rest: 0, 21 and -1 all give
    // index 1. Languages with other rules override this.
    return count != 1 ? 1 : 0;
}

std::int32_t LocaleLanguage::PluralRule()
{
    // Worked out on the first call and then kept, so a later change of isoCode has no effect on
    // it.
    if (_pluralRule == PluralRuleNotComputed)
        _pluralRule = LocalizePluralsHelper::GetPluralRule(isoCode);
    return _pluralRule;
}

std::optional<std::string> LocaleLanguage::SlowLocalize(std::string_view itemKey) const
{
    // Searches this language's own items one by one without the shared table, so it also works for
    // a language that is not current. The first item wins when a key is repeated.
    for (const LocaleItem& item : locale)
        if (item.key == itemKey)
            return item.value;
    return std::nullopt;
}

std::vector<std::string> LocaleLanguage::FindAllKeysWithPrefix(std::string_view prefix) const
{
    std::vector<std::string> keys;
    // A key shorter than the prefix yields its whole self from substr and so cannot match. An
    // empty prefix matches every item, and a repeated key is listed once per item.
    for (const LocaleItem& item : locale)
        if (std::string_view(item.key).substr(0, prefix.size()) == prefix)
            keys.push_back(item.key);
    return keys;
}

LocaleLanguage* LocaleLanguage::Current() { return S().current.get(); }
const std::string& LocaleLanguage::CurrentCultureInfo() { return S().cultureName; }
std::int32_t LocaleLanguage::LangVersion() { return S().langVersion; }
bool LocaleLanguage::KeyMode() { return S().debugShowKey; }

std::string LocaleLanguage::GetRawLocalization(const std::string& itemKey, const std::string& placeholder)
{
    // An unnamed key shows its placeholder without the "!" mark, even in key mode, since there is
    // nothing to look up.
    if (itemKey.empty())
        return placeholder;
    State& s = S();
    if (s.debugShowKey)
        return itemKey;
    auto it = s.localizationRaw.find(itemKey);
    if (it != s.localizationRaw.end()) {
        if (const auto* single = std::get_if<std::string>(&it->second))
            return *single;
        const auto& variants = std::get<std::vector<std::string>>(it->second);
        // The bounds are inclusive, hence size - 1. A key with several texts is drawn anew on each
        // call, so two reads may differ.
        std::uniform_int_distribution<std::size_t> pick(0, variants.size() - 1);
        return variants[pick(s.random)];
    }
    // The mark makes a missing text visible: key "menu.play" with placeholder "Play" gives
    // "!Play", and without a placeholder "!menu.play".
    return "!" + (placeholder.empty() ? itemKey : placeholder);
}

void LocaleLanguage::SetLocale(const std::shared_ptr<LocaleLanguage>& locale, bool force)
{
    State& s = S();
    // A null locale keeps the language in use. Languages are compared by address, not by name, so
    // another object for the same language is applied in full.
    if (!locale || (!force && locale == s.current))
        return;
    Core::Log::Message(locale->name);
    s.current = locale;
    s.cultureName = locale->cultureName;
    s.localizationRaw.clear();
    auto add = [&s](const LocaleItem& item, bool variants) {
        // try_emplace leaves an existing entry alone. With variants set, a repeated key collects
        // its texts: "Hi" is a string, "Hello" turns it into a list of two, and "Hey" is pushed as
        // the third. Without variants the first text stays.
        auto [it, inserted] = s.localizationRaw.try_emplace(item.key, item.value);
        if (inserted || !variants)
            return;
        if (auto* single = std::get_if<std::string>(&it->second)) {
            // The pointer refers into the entry, so the text must be moved out before the
            // assignment below replaces it.
            std::vector<std::string> list{std::move(*single), item.value};
            it->second = std::move(list);
        } else {
            std::get<std::vector<std::string>>(it->second).push_back(item.value);
        }
    };
    for (const LocaleItem& item : locale->locale)
        add(item, true);
    // English goes in second and without variants, so it fills only the keys the new language
    // lacks and does not mix into its texts.
    auto english = LocalizationRuntimeUtils::LocaleFallback();
    if (english && english != locale)
        for (const LocaleItem& item : english->locale)
            add(item, false);
    // Table and version are both new before anyone is told, because a handler may read its text at
    // once.
    ++s.langVersion;
    // Handlers may subscribe or unsubscribe meanwhile, which would invalidate iteration over the
    // live list. A listener added during the loop is not told this time.
    const std::vector<ILStringListener*> copy = s.listeners;
    for (ILStringListener* listener : copy)
        // One that an earlier listener removed is not told.
        if (std::find(s.listeners.begin(), s.listeners.end(), listener) != s.listeners.end())
            listener->ChangeHandler();
}

// Force is needed because the language is already the current one. With no current language
// nothing happens.
void LocaleLanguage::UpdateLocale() { SetLocale(S().current, true); }

void LocaleLanguage::ToggleKeyMode()
{
    S().debugShowKey = !S().debugShowKey;
    // The table does not depend on the mode; the forced update is there to make listeners read
    // their texts again.
    UpdateLocale();
}

void LocaleLanguage::Subscribe(ILStringListener* listener)
{
    auto& listeners = S().listeners;
    // A listener is held once at most, unlike in LMutString, so a single Unsubscribe is enough.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void LocaleLanguage::Unsubscribe(ILStringListener* listener) { std::erase(S().listeners, listener); }

std::vector<std::string> LocaleLanguage::GetAllPossibleLocalizations(const ILKey& itemKey)
{
    const auto& table = S().localizationRaw;
    // Ignores key mode and adds no "!" mark: an unknown key gives an empty list. English texts
    // that filled a gap are included.
    auto it = table.find(itemKey.key());
    if (it == table.end())
        return {};
    if (const auto* single = std::get_if<std::string>(&it->second))
        return {*single};
    return std::get<std::vector<std::string>>(it->second);
}

std::int32_t LocaleLanguage::GetCountableForm(std::int32_t count, std::int32_t formsCount)
{
    const LocaleLanguage* current = Current();
    return current ? current->GetCountableFormInner(count, formsCount) : 0;
}

// Drops the language, table and listeners without telling anyone. The locale source, preferences,
// device language and version stay.
void LocaleLanguage::Reset()
{
    State& s = S();
    s.current.reset();
    s.cultureName.clear();
    s.listeners.clear();
    s.localizationRaw.clear();
    s.debugShowKey = false;
}

std::int32_t RussianLocale::GetCountableFormInner(std::int32_t count, std::int32_t formsCount) const
{
    // Only texts with three forms follow the Russian rule; two forms split into 1 and the rest,
    // and any other number of forms uses the first.
    if (formsCount != 3)
        return formsCount == 2 && count != 1 ? 1 : 0;
    if (count < 0)
        return 2;
    // The last two digits decide. 21 ends in 1 and gives form 0, 22 gives form 1, while 11 and 112
    // (c = 12) fall in the 5 to 19 range and give form 2, as do 5 and 100.
    const std::int32_t c = count % 100;
    const std::int32_t last = c % 10;
    if (!(c >= 5 && c <= 19) && last >= 1 && last <= 4)
        return last == 1 ? 0 : 1;
    return 2;
}

// ---- LocalizationRuntimeUtils ----

void LocalizationRuntimeUtils::SetLocaleSource(LocaleSource source) { S().source = std::move(source); }

void LocalizationRuntimeUtils::SetPreferences(std::shared_ptr<ILanguagePreferences> preferences)
{
    S().preferences = std::move(preferences);
}

void LocalizationRuntimeUtils::SetDeviceLanguage(DeviceLanguage language) { S().device = language; }

std::shared_ptr<LocaleLanguage> LocalizationRuntimeUtils::GetLocaleByName(DeviceLanguage language)
{
    const std::string name = DeviceLanguageName(language);
    std::shared_ptr<LocaleLanguage> locale;
    // Asks the source on each call and keeps no copy, so a caller that needs the language again
    // should hold on to the result. French is requested as "Locales/French"; without a source the
    // result is null.
    if (S().source)
        locale = S().source("Locales/" + name);
    if (!locale)
        Core::Log::Warning("Locale file not found! (language='" + name + "')");
    return locale;
}

std::optional<std::string> LocalizationRuntimeUtils::Localize(DeviceLanguage language, const ILKey& itemKey)
{
    const std::string name = DeviceLanguageName(language);
    const LocaleLanguage* current = LocaleLanguage::Current();
    // The current language is answered from the table, with its English fill-ins, random variants
    // and key mode. Another language is loaded and searched alone, so there a missing key gives no
    // value; the marked text at the end appears only when loading fails.
    if (current && AsciiLower(current->name) == AsciiLower(name))
        return LocaleLanguage::GetRawLocalization(itemKey.key(), std::string());
    if (auto locale = GetLocaleByName(language))
        return locale->SlowLocalize(itemKey.key());
    return "!" + (itemKey.debugValue().empty() ? itemKey.key() : itemKey.debugValue());
}

namespace {

// Exact match after ASCII lower-casing on one column of the choosable languages.
DeviceLanguage FindChoosable(std::string_view language, std::string_view Choosable::*column)
{
    // The member pointer selects the column, so names and ISO codes share one search.
    const std::string lower = AsciiLower(language);
    for (const Choosable& c : kChoosable)
        if (c.*column == lower)
            return c.language;
    return DeviceLanguage::Unknown;
}

} // namespace

DeviceLanguage LocalizationRuntimeUtils::StrToSystemLanguage(std::string_view language)
{
    return FindChoosable(language, &Choosable::stored);
}

DeviceLanguage LocalizationRuntimeUtils::StrIso639ToSystemLanguage(std::string_view language)
{
    return FindChoosable(language, &Choosable::iso);
}

const std::vector<DeviceLanguage>& LocalizationRuntimeUtils::ChoosableLanguages()
{
    static const std::vector<DeviceLanguage> all = [] {
        std::vector<DeviceLanguage> v;
        for (const Choosable& c : kChoosable)
            v.push_back(c.language);
        return v;
    }();
    return all;
}

DeviceLanguage LocalizationRuntimeUtils::RetrieveLanguage()
{
    const auto& prefs = S().preferences;
    // Without preferences, or with text that matches no row, the result is Unknown, which
    // LocalizationInit takes as no stored choice.
    return StrToSystemLanguage(prefs ? prefs->GetString(std::string(LocaleKey), std::string()) : std::string());
}

void LocalizationRuntimeUtils::StoreLanguage(DeviceLanguage language)
{
    if (const auto& prefs = S().preferences)
        prefs->SetString(std::string(LocaleKey), AsciiLower(DeviceLanguageName(language)));
}

DeviceLanguage LocalizationRuntimeUtils::LanguageDefault()
{
    const DeviceLanguage device = S().device;
    // Loads the locale only to see that it exists; LocalizationInit loads it again for use.
    return GetLocaleByName(device) ? device : LanguageFallback;
}

void LocalizationRuntimeUtils::LocalizationInit(DeviceLanguage languageDefault)
{
    const DeviceLanguage stored = RetrieveLanguage();
    // The stored choice comes first, then the caller's default, then the device language if it has
    // a locale, then the fallback. With nothing stored, an Unknown default and a French device
    // that has its locale, French is chosen and logged as "Unknown/French".
    DeviceLanguage chosen = stored != DeviceLanguage::Unknown ? stored : languageDefault;
    if (chosen == DeviceLanguage::Unknown)
        chosen = LanguageDefault();
    auto locale = GetLocaleByName(chosen);
    const std::string names = DeviceLanguageName(stored) + "/" + DeviceLanguageName(chosen);
    if (locale)
        Core::Log::Message("language='" + names + "'");
    else
        Core::Log::Error("Failed to init locale (language='" + names + "')");
    // After a failed load this passes null, which SetLocale ignores, so the previous language and
    // table stay.
    LocaleLanguage::SetLocale(locale, false);
}

} // namespace Platform::Localization
