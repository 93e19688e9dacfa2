#pragma once
// What the script wrappers share. The wrappers are declared in ScriptWrappers.h and defined beside
// the objects they run scripts for (the battle's in Battle, the player's items' in Player, the
// dungeon event's in Events); the helpers that need no item are defined in ScriptWrappers.cpp.

#include <cstdint>
#include <exception>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Resources {
class EffectsHost;
} // namespace Raid::Resources

namespace Raid {
class ApplyScript;
} // namespace Raid

namespace Raid::WrapperSupport {

// The member name a constructor has in the system's log lines.
inline constexpr std::string_view kConstructor = ".ctor";

// The object a wrapper's weak reference names while it lives, read in place: a wrapper that only
// reads a member of its item (its owner, its world) need not take an owner of it and let it go.
template <class T>
T* Peek(const std::weak_ptr<T>& item) noexcept
{
    return item.expired() ? nullptr : Sys::Detail::StoredPointerOf(item);
}

// Runs a hook whose failure must not break the raid step: the failure is logged at Error with its
// full text and the caller goes on as if the hook had returned.
template <class F>
void Guarded(const Core::RefModule& module, std::string_view member, F&& hook,
             std::source_location loc = std::source_location::current())
{
    try {
        hook();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        Core::Log::Write(Core::ELogLevel::Error, Sys::ExceptionFullText(failure), module, member,
                         static_cast<std::int32_t>(loc.line()), failure);
    }
}

// A card choice asked for an item (card, potion, relic or event): the item is the source, with its
// data and upgrade; nothing without the item or its player.
template <class TItem, class TPlayer>
bool ShowItemDialog(const std::shared_ptr<TItem>& item, const std::shared_ptr<TPlayer>& player,
                    std::vector<CardDialogEntry> candidates, std::int32_t amountMin, std::int32_t amountMax,
                    CardDialogCallback guarded)
{
    if (item == nullptr || player == nullptr)
        return false;
    return player->ShowCardDialog(item, item->Data(), item->Upgrade(), std::move(candidates), amountMin, amountMax,
                                  std::move(guarded));
}

template <class TItem, class TPlayer>
void RestoreItemDialog(const std::shared_ptr<TItem>& item, const std::shared_ptr<TPlayer>& player,
                       CardDialogCallback guarded)
{
    if (item != nullptr && player != nullptr)
        player->RestoreCardDialog(item, std::move(guarded));
}

std::int32_t ApplyCountOf(const ApplyScript& script, IScriptContext& context);
IScriptContext::DynamicValue EvalIn(const std::shared_ptr<Common::BaseContext>& context, const std::string& formula);
std::shared_ptr<Common::BaseContext> FighterContextOf(const FighterPtr& fighter);
FighterPtr FighterOfPlayer(const BattleContext& battle, const std::shared_ptr<Raid::Player>& player);
// The class or one of its bases is a strike ability, under whatever root namespace it is registered.
bool IsStrike(const Sys::TypeInfo& type);
bool IsWritable(const Tidewell::WorldObject& owner);
[[noreturn]] void ThrowMissedScriptType(const BattleContext& battle, const Resources::EffectsHost* data);

} // namespace Raid::WrapperSupport
