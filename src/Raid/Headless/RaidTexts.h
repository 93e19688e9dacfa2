#pragma once
// The account's names in one language of a content pack's tables (the game's own texts of cards,
// relics, potions, buffs, creatures and events, rich-text markup left out). The texts are the
// process's current language while the namer lives, so one namer is in use at a time.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Raid/Headless/HeadlessRaid.h"

namespace Raid::Headless {

// A language the pack has no table for; the message lists the available ones.
class LanguageError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// `language` in any letter case; empty means English. Throws LanguageError for a name without a
// table, ContentError for tables or visual records that do not read.
ItemNamer TextNames(const Pack& pack, const std::string& contentFolder, std::string_view language = {});

// Rich text as plain text: markup tags dropped, no-break spaces made plain.
std::string PlainText(std::string_view text);

} // namespace Raid::Headless
