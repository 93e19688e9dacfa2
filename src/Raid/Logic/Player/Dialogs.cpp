/*
 * Creates a player's card dialogs, checks answers against them and registers the dialog types. The
 * player builds a dialog, attaches the script's callback and queues it; a later answer reaches
 * Apply, which checks the whole selection before it runs the callback. A refused answer therefore
 * changes nothing and the dialog stays open. On true the player destroys the dialog and takes it
 * out of the queue.
 */
#include "Raid/Logic/Player/Dialogs.h"

#include <algorithm>

#include "Raid/Logic/Player/Player.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

// The player is held weakly, since it owns its dialogs and a strong link back would form a cycle.
// The source is held strongly, so it can still be reached after it was destroyed in the world,
// which is why Apply tests IsDestroyed.
Dialog::Dialog(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& player, WorldObjectPtr source)
    : WorldObject(world), _player(player), _source(std::move(source))
{
}

CardDialog::CardDialog(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& player, WorldObjectPtr source,
                       std::shared_ptr<Resources::RarityItem> item, std::int32_t upgrade,
                       std::vector<CardDialogEntry> candidates, std::int32_t amountMin, std::int32_t amountMax)
    : Dialog(world, player, std::move(source)), _candidates(candidates.size()), _amountMin(amountMin),
      _amountMax(amountMax), _item(std::move(item)), _upgrade(upgrade)
{
    // Fills the array that the initializer list already sized to the same count; the order of the
    // candidates is kept.
    std::move(candidates.begin(), candidates.end(), _candidates.begin());
}

bool CardDialog::Apply(const DialogCommand& cmd)
{
    const auto* answer = dynamic_cast<const ApplyCardDialogCommand*>(&cmd);
    if (answer == nullptr)
        return false;
    std::vector<CardDialogEntry> selection;
    // An empty answer skips the lookup and is judged by the count alone, so it is accepted when
    // _amountMin is 0.
    if (!answer->Selection.empty()) {
        if (_candidates.empty())
            return false;
        std::vector<std::size_t> chosen;
        for (const std::uint32_t id : answer->Selection) {
            const auto found = std::find_if(_candidates.begin(), _candidates.end(),
                                            [id](const CardDialogEntry& entry) { return entry.Id == id; });
            if (found == _candidates.end())
                return false;
            // Repeats are found by position. With candidates 7, 8, 9 the answer 9, 7 gives the
            // indices 2 and 0 and passes; the answer 7, 7 finds index 0 twice and is refused.
            const auto index = static_cast<std::size_t>(found - _candidates.begin());
            if (std::find(chosen.begin(), chosen.end(), index) != chosen.end())
                return false;
            chosen.push_back(index);
            selection.push_back(*found);
        }
    }
    // Both limits are inclusive: with 1 and 2, one or two entries pass. The 64-bit signed count
    // compares with the limits without sign trouble.
    const auto count = static_cast<std::int64_t>(selection.size());
    if (count < _amountMin || count > _amountMax)
        return false;
    // A destroyed source has no script left to continue: whatever callback it left behind must not
    // run, and the answer still closes the dialog so the queue goes on.
    if (callback_ && !(Source() && Source()->IsDestroyed()))
        callback_(selection);
    else
        Core::Log::Warning(Sys::Format("Dialog answered without its callback (source={0})",
                                       Source() ? static_cast<std::int64_t>(Source()->Id()) : -1));
    return true;
}

} // namespace Raid

using namespace Raid;

SYS_DEFINE_TYPE(Raid::DialogCommand, "Vorlenmark.Raid.DialogCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>().Abstract();
}
SYS_DEFINE_TYPE(Raid::ApplyCardDialogCommand, "Vorlenmark.Raid.ApplyCardDialogCommand")
{
    t.Module("Raid.Logic").Base<DialogCommand>();
    t.Field("Selection", &ApplyCardDialogCommand::Selection);
}
SYS_DEFINE_TYPE(Raid::Dialog, "Vorlenmark.Raid.Dialog")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>().Abstract().RegisterImplicitTypes<CardDialog>();
    t.Field("_player", &Dialog::_player).NonPublic().SerializeField();
    t.Field("_source", &Dialog::_source).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::CardDialog, "Vorlenmark.Raid.CardDialog")
{
    // The callback has no field here; Player::RestoreCardDialog is the way to give a loaded dialog
    // one.
    t.Module("Raid.Logic").Base<Dialog>();
    t.Field("_candidates", &CardDialog::_candidates).NonPublic().SerializeField();
    t.Field("_amountMin", &CardDialog::_amountMin).NonPublic().SerializeField();
    t.Field("_amountMax", &CardDialog::_amountMax).NonPublic().SerializeField();
    t.Field("_item", &CardDialog::_item).NonPublic().SerializeField();
    t.Field("_upgrade", &CardDialog::_upgrade).NonPublic().SerializeField();
}
