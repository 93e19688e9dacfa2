/*
 * Turns a sequence of world changes into one line of text, so order and content can be compared as
 * a single string.
 */
#pragma once
// Shared helpers of the world tests.

#include <string>

#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace WorldTest {

// "Added 4, Updated 2, Event HitEvent, Destroyed 2, Finalized 5"
inline std::string Render(const Tidewell::WorldChanges& changes)
{
    std::string text;
    for (const Tidewell::Change& change : changes) {
        if (!text.empty())
            text += ", ";
        text += Tidewell::ToString(change.Type);
        // Added and Updated read the id from the object they carry and Event prints its type name,
        // while the other kinds print the id stored in the change itself.
        switch (change.Type) {
        case Tidewell::Change::EType::Added:
        case Tidewell::Change::EType::Updated:
            text += " " + std::to_string(change.Object->Id());
            break;
        case Tidewell::Change::EType::Event:
            text += " " + change.Event->GetType().Name();
            break;
        default:
            text += " " + std::to_string(change.Id);
            break;
        }
    }
    return text;
}

} // namespace WorldTest
