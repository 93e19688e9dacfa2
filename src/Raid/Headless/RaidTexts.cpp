/*
 * Builds a function that turns an item and its upgrade level into a plain display name in one
 * language. TextNames makes the text book once, up front, so a failure to build it surfaces there
 * and not at the first name. The returned function shares ownership of that book and passes each
 * name through PlainText, which strips markup in one pass over the bytes.
 */
#include "Raid/Headless/RaidTexts.h"

#include <cctype>
#include <memory>

#include "Platform/Localization/Items/ItemTextBook.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"

namespace Raid::Headless {

std::string PlainText(std::string_view text)
{
    static constexpr std::string_view NoBreakSpace = "\u00A0";
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A tag is "<name...>" or "</name...>"; any other '<' is text.
        if (text[i] == '<') {
            std::size_t name = i + 1;
            if (name < text.size() && text[name] == '/')
                ++name;
            // Both a letter after the '<' and a later '>' are needed: "<b>Hi</b>" gives "Hi",
            // while "1 <2>" and "<b" stay whole.
            const std::size_t close = text.find('>', name);
            if (name < text.size() && std::isalpha(static_cast<unsigned char>(text[name])) &&
                close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        if (text.substr(i, NoBreakSpace.size()) == NoBreakSpace) {
            plain += ' ';
            i += NoBreakSpace.size();
            continue;
        }
        plain += text[i++];
    }
    return plain;
}

ItemNamer TextNames(const Pack& pack, const std::string& contentFolder, std::string_view language)
{
    // The book looks the items that texts name up by name in the pack's index.
    const auto manager = ResourcesOf(pack);
    std::shared_ptr<const Platform::Localization::Items::ItemTextBook> book;
    try {
        book = std::make_shared<const Platform::Localization::Items::ItemTextBook>(contentFolder, manager, language);
    } catch (const std::invalid_argument& e) {
        // This handler must come before the general one: std::invalid_argument is a std::exception
        // and would otherwise end up as a ContentError.
        throw LanguageError(e.what());
    } catch (const std::exception& e) {
        throw ContentError("content folder '" + contentFolder + "': " + e.what());
    }
    return [book](const std::shared_ptr<Platform::Logic::Resources::Resource>& asset, std::int32_t upgrade) {
        return PlainText(book->Name(asset, upgrade));
    };
}

} // namespace Raid::Headless
