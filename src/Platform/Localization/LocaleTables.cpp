/*
 * Turns JSON language documents into LocaleLanguage tables and hands them out by path. A path goes
 * through Load, which checks it, looks in the cache, reads the file and passes its text to
 * ReadLocaleTable; a table is kept only after its name has matched the file name. Absence gives
 * null, while a document that breaks the format throws through Fail, so callers can tell the two
 * apart. AsSource wraps Load for code that wants a plain function.
 */
#include "Platform/Localization/LocaleTables.h"

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Json/JsonParse.h"

namespace Platform::Localization {

namespace {

using Json = nlohmann::ordered_json;

// An empty place drops its part of the message: errors of the whole document read "source: what",
// the others "source: place: what".
[[noreturn]] void Fail(const std::string& source, const std::string& place, const std::string& what)
{
    throw Sys::FormatException(source + ": " + (place.empty() ? std::string() : place + ": ") + what);
}

std::string Text(const Json& node, const std::string& source, const std::string& place)
{
    if (!node.is_string())
        Fail(source, place, "expected a text");
    return node.get<std::string>();
}

// Names are ASCII letters only: they become file names.
bool IsLanguageName(const std::string& name)
{
    // Without '/', '.' or digits the name cannot leave the folder or carry an extension; "42", the
    // digits of a number without a member, is refused too.
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

} // namespace

std::shared_ptr<LocaleLanguage> ReadLocaleTable(const std::string& text, const std::string& source)
{
    Json doc;
    try {
        doc = Sys::ParseJson<Json>(text);
    } catch (const Json::exception& e) {
        Fail(source, {}, std::string("not JSON: ") + e.what());
    }
    if (!doc.is_object())
        Fail(source, {}, "expected an object");
    // A document without "$format" is accepted; a present one must be the integer 1, so "1" as
    // text or 1.0 fails.
    if (auto it = doc.find("$format"); it != doc.end() && !(it->is_number_integer() && it->get<int>() == 1))
        Fail(source, "$format", "only version 1 is known");
    std::shared_ptr<LocaleLanguage> table;
    // The kind is settled before the fields are read, since the object must exist before the loop
    // fills it, wherever "$type" stands in the document.
    const std::string type = doc.contains("$type") ? Text(doc["$type"], source, "$type") : "LocaleLanguage";
    if (type == "LocaleLanguage")
        table = std::make_shared<LocaleLanguage>();
    else if (type == "RussianLocale")
        table = std::make_shared<RussianLocale>();
    else
        Fail(source, "$type", "unknown table kind '" + type + "' (LocaleLanguage or RussianLocale)");

    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k == "$format" || k == "$type")
            continue;
        if (k == "name") {
            table->name = Text(*it, source, k);
            if (!DeviceLanguageFromName(table->name))
                Fail(source, k, "'" + table->name + "' is not a language name");
        } else if (k == "isoCode") {
            table->isoCode = Text(*it, source, k);
        } else if (k == "cultureName") {
            table->cultureName = Text(*it, source, k);
        } else if (k == "key") {
            if (!it->is_object())
                Fail(source, k, "expected an object with \"key\" and \"placeholder\"");
            for (auto f = it->begin(); f != it->end(); ++f) {
                if (f.key() == "key")
                    table->key->key(Text(*f, source, "key.key"));
                else if (f.key() == "placeholder")
                    table->key->debugValue(Text(*f, source, "key.placeholder"));
                else
                    Fail(source, "key." + f.key(), "unknown field");
            }
        } else if (k == "locale") {
            if (!it->is_array())
                Fail(source, k, "expected an array");
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& item = (*it)[i];
                const std::string place = "locale[" + std::to_string(i) + "]";
                // With both names present, a size of 2 rules out a third field.
                if (!item.is_object() || !item.contains("key") || !item.contains("value") || item.size() != 2)
                    Fail(source, place, "expected an object with exactly \"key\" and \"value\"");
                table->locale.push_back({Text(item["key"], source, place + ".key"),
                                         Text(item["value"], source, place + ".value")});
            }
        } else {
            Fail(source, k, "unknown field");
        }
    }
    // Only after the loop is it known which fields came; an empty isoCode counts as missing.
    if (table->name.empty())
        Fail(source, "name", "missing");
    if (table->isoCode.empty())
        Fail(source, "isoCode", "missing: the plural rule is chosen by it");
    return table;
}

std::shared_ptr<LocaleLanguage> FolderLocaleSource::Load(const std::string& path)
{
    constexpr std::string_view prefix = "Locales/";
    // compare clamps to the path's length, so a path shorter than the prefix simply differs and
    // gives null.
    if (path.compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    const std::string name = path.substr(prefix.size());
    if (!IsLanguageName(name))
        return nullptr;
    // Only tables that loaded are kept: a missing file is looked for again on the next call, and a
    // bad one throws again.
    if (auto it = _loaded.find(name); it != _loaded.end())
        return it->second;
    const std::string file = Sys::Path::Combine(Sys::Path::Combine(_folder, "Locales"), name + ".json");
    if (!Sys::File::Exists(file))
        return nullptr;
    auto table = ReadLocaleTable(Sys::File::ReadAllText(file), file);
    if (table->name != name)
        throw Sys::FormatException(file + ": name: '" + table->name + "' differs from the file name");
    _loaded.emplace(name, table);
    return table;
}

std::vector<std::string> FolderLocaleSource::AvailableLanguages() const
{
    std::vector<std::string> names;
    const std::string folder = Sys::Path::Combine(_folder, "Locales");
    if (!Sys::Directory::Exists(folder))
        return names;
    for (const std::string& file : Sys::Directory::GetFiles(folder)) {
        if (Sys::Path::GetExtension(file) != ".json")
            continue;
        std::string name = Sys::Path::GetFileNameWithoutExtension(file);
        // The files are not opened, so a listed language can still fail in Load.
        if (IsLanguageName(name) && DeviceLanguageFromName(name))
            names.push_back(std::move(name));
    }
    return names;
}

LocaleSource FolderLocaleSource::AsSource()
{
    // The function holds a bare pointer to this object, which must outlive it and stay at its
    // address.
    return [this](const std::string& path) { return Load(path); };
}

} // namespace Platform::Localization
