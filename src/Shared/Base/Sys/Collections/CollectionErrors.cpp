/*
 * Throws the collections' exceptions from plain functions, where a null key text selects a message
 * that names no key.
 */
#include "Shared/Base/Sys/Collections/SlotTable.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys::Detail {

void ThrowCollectionModified()
{
    throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
}

void ThrowDuplicateKey(const std::string* keyText)
{
    std::string message = "An item with the same key has already been added.";
    // Only the pointer is tested, so an empty text still adds the suffix; text 7 ends the message
    // in "Key: 7".
    if (keyText) {
        message += " Key: ";
        message += *keyText;
    }
    throw ArgumentException(std::move(message));
}

void ThrowKeyNotFound(const std::string* keyText)
{
    if (!keyText)
        throw KeyNotFoundException();
    throw KeyNotFoundException("The given key '" + *keyText + "' was not present in the dictionary.");
}

} // namespace Sys::Detail
