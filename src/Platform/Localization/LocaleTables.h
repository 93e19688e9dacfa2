#pragma once
// Language tables as files (docs/localization.md): one JSON document per language,
// "<folder>/Locales/<DeviceLanguage member>.json".

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization/LocaleLanguage.h"

namespace Platform::Localization {

// One table document; `source` names the document in errors. Bad input throws
// Sys::FormatException naming the document and the place ("English.json: locale[3].value:
// expected a text").
std::shared_ptr<LocaleLanguage> ReadLocaleTable(const std::string& text, const std::string& source);

// The tables of a content folder, each read once on first use and kept, so a language's table
// is one object for as long as the source lives.
class FolderLocaleSource {
public:
    explicit FolderLocaleSource(std::string folder) : _folder(std::move(folder)) {}

    // "Locales/English" -> the table, or null when the file does not exist. A file that exists
    // but does not read fails (Sys::FormatException); a path outside "Locales/<name>" gives null.
    std::shared_ptr<LocaleLanguage> Load(const std::string& path);
    // The member names of the languages with a table in the folder, in ordinal order.
    std::vector<std::string> AvailableLanguages() const;
    LocaleSource AsSource();

private:
    std::string _folder;
    std::map<std::string, std::shared_ptr<LocaleLanguage>> _loaded;
};

} // namespace Platform::Localization
