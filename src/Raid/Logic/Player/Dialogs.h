#pragma once
// A player's pending questions: a script offers cards and waits for the player's choice. The dialog
// is a world object (the client's replica shows the oldest one); the answer comes back as a raid
// command. The script's continuation is held in memory only: after a load it is none until the
// source's script attaches it again, and an answer that finds none closes the dialog with a
// warning, so the queue never sticks. Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

// The base of the commands that answer a dialog.
class DialogCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(DialogCommand)

protected:
    DialogCommand() = default;
    explicit DialogCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

class ApplyCardDialogCommand final : public DialogCommand {
    SYS_OBJECT(ApplyCardDialogCommand)

public:
    ApplyCardDialogCommand() = default;
    explicit ApplyCardDialogCommand(Sys::Blank b) noexcept : DialogCommand(b) {}
    explicit ApplyCardDialogCommand(Sys::Array<std::uint32_t> selection) : Selection(std::move(selection)) {}

    // The chosen entries' ids, in the order of the answer.
    Sys::Array<std::uint32_t> Selection;
};

class Dialog : public Tidewell::WorldObject {
    SYS_OBJECT(Dialog)

public:
    explicit Dialog(Sys::Blank b) noexcept : WorldObject(b) {}
    Dialog(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& player, WorldObjectPtr source);

    std::shared_ptr<Raid::Player> Player() const { return _player.lock(); }
    // The object that asked: a battle card, a potion, a relic or a dungeon event.
    const WorldObjectPtr& Source() const noexcept { return _source; }

    // True when the answer is accepted.
    virtual bool Apply(const DialogCommand& cmd) = 0;

private:
    std::weak_ptr<Raid::Player> _player;
    WorldObjectPtr _source;
};

class CardDialog final : public Dialog {
    SYS_OBJECT(CardDialog)

public:
    explicit CardDialog(Sys::Blank b) noexcept : Dialog(b), _amountMin(0), _amountMax(0), _upgrade(0) {}
    CardDialog(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& player, WorldObjectPtr source,
               std::shared_ptr<Resources::RarityItem> item, std::int32_t upgrade, std::vector<CardDialogEntry> candidates,
               std::int32_t amountMin, std::int32_t amountMax);

    const Sys::Array<CardDialogEntry>& Candidates() const noexcept { return _candidates; }
    std::int32_t AmountMin() const noexcept { return _amountMin; }
    std::int32_t AmountMax() const noexcept { return _amountMax; }
    // The source's data asset and upgrade, for display.
    const std::shared_ptr<Resources::RarityItem>& Item() const noexcept { return _item; }
    std::int32_t Upgrade() const noexcept { return _upgrade; }
    bool HasCallback() const noexcept { return static_cast<bool>(callback_); }
    void Attach(CardDialogCallback callback) { callback_ = std::move(callback); }

    // Refused: another kind of answer, a selection without candidates, an id that names no
    // candidate or names one twice, too few or too many. Accepted: the continuation gets the chosen
    // entries in answer order (an absent one, or one whose source was destroyed, is not run: a
    // warning is logged and the dialog closes all the same).
    bool Apply(const DialogCommand& cmd) override;

private:
    Sys::Array<CardDialogEntry> _candidates;
    std::int32_t _amountMin = 0;
    std::int32_t _amountMax = 0;
    std::shared_ptr<Resources::RarityItem> _item;
    std::int32_t _upgrade = 0;
    CardDialogCallback callback_;
};

} // namespace Raid
