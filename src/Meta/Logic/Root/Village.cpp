/*
 * Tracks the player's reputation with the village characters and the dialogs already shown for
 * each. A reputation change goes through SetReputation, which derives the level from the
 * character's data and sends an event if the level moved. The container adds reputation to
 * positive characters only and then sets the negative one to their average, so that average must
 * be recalculated after each change to a positive character. For a raid it hands out the dialog
 * ranges still to show, and OnFinishRaid records the last ones shown.
 */
#include "Meta/Logic/Root/Village.h"

#include "Common/Logic/Rewards/VillageData.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::VillageCharacter, "Vorlenmark.Meta.VillageCharacter")
{
    using C = Meta::VillageCharacter;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_data", &C::_data).NonPublic().SerializeField();
    t.Field("_reputation", &C::_reputation).NonPublic().SerializeField();
    t.Field("_currentLevel", &C::_currentLevel).NonPublic().SerializeField();
    t.Field("_lastShowedDialog", &C::_lastShowedDialog).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::VillageRelationships, "Vorlenmark.Meta.VillageRelationships")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_characters", &Meta::VillageRelationships::_characters).NonPublic().SerializeField();
    t.Field("_data", &Meta::VillageRelationships::_data).NonPublic().SerializeField();
}

namespace Meta {

using Raid::Resources::EDungeonKind;

VillageCharacter::VillageCharacter(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::VillageCharacter> data)
    : WorldObject(world), _data(std::move(data))
{
}
VillageCharacter::~VillageCharacter() = default;

void VillageCharacter::Ensure()
{
    // The level follows from the reputation, so calling this again is harmless: SetCurrentLevel
    // does nothing when the result is the same.
    if (_data)
        SetCurrentLevel(_data->GetLevelIndexByReputation(_reputation));
}

void VillageCharacter::SetReputation(float value)
{
    // An equal value returns early, so it neither marks the object dirty nor looks up the level.
    if (value == _reputation)
        return;
    _reputation = value;
    IsDirty(true);
    Ensure();
}

void VillageCharacter::SetCurrentLevel(std::int32_t value)
{
    // Guards the event as well: without it, each Ensure would announce a level that had not
    // changed. A change in either direction passes.
    if (value == _currentLevel)
        return;
    _currentLevel = value;
    IsDirty(true);
    auto evt = Sys::MakeShared<VillageCharacterLevelUpEvent>();
    evt->Data = _data;
    if (auto* world = World())
        world->SendEvent(evt);
}

void VillageCharacter::SetLastShowedDialog(std::int32_t index, EDungeonKind dungeonKind)
{
    // The index must grow strictly for each dungeon kind. With 3 stored, 4 is accepted, while 3 or
    // 2 is logged and the stored value stays.
    if (const auto* last = _lastShowedDialog.Find(dungeonKind); last && *last >= index) {
        Core::Log::Error(Sys::Format("Incorrect dialog index character={0} prev={1} new={2}",
                                     _data ? _data->Name() : std::string(), *last, index));
        return;
    }
    _lastShowedDialog.Set(dungeonKind, index);
    IsDirty(true);
}

// Both ends of the range are inclusive. At level 4, nothing shown yet gives 0 to 4, last shown 2
// gives 3 to 4, and last shown 4 gives -1, -1, meaning no dialog is left.
Sys::Vector2Int VillageCharacter::GetAvailableDialogsRange(EDungeonKind dungeonKind) const
{
    const auto* last = _lastShowedDialog.Find(dungeonKind);
    if (!last)
        return {0, _currentLevel};
    if (*last < _currentLevel)
        return {*last + 1, _currentLevel};
    return {-1, -1};
}

VillageRelationships::VillageRelationships(Tidewell::IWorld& world,
                                           std::shared_ptr<Common::Resources::VillageRelationships> data)
    : WorldObject(world)
{
    Initialize(std::move(data));
}
VillageRelationships::~VillageRelationships() = default;

void VillageRelationships::Initialize(std::shared_ptr<Common::Resources::VillageRelationships> data)
{
    // The data is replaced on every call, but characters are created only when the list is empty
    // and the world is writable. Existing characters keep their reputation and dialogs.
    _data = std::move(data);
    auto* world = World();
    if (!_characters.empty() || !world || !world->IsWritable() || !_data || _data->Characters.empty())
        return;
    for (const auto& character : _data->Characters)
        _characters.push_back(Tidewell::MakeObject<VillageCharacter>(*world, character));
    IsDirty(true);
}

void VillageRelationships::Ensure()
{
    for (const auto& character : _characters)
        if (character)
            character->Ensure();
}

std::shared_ptr<VillageCharacter> VillageRelationships::GetCharacter(const Common::Resources::VillageCharacter* data) const
{
    // Matches by the address of the data object, not by name, so the caller must pass the same
    // resource instance the character holds.
    for (const auto& character : _characters)
        if (character && character->Data().get() == data)
            return character;
    return nullptr;
}

void VillageRelationships::AddReputation(const Common::Resources::CurrencyEntry& currency, std::int32_t amount)
{
    const auto data = std::dynamic_pointer_cast<Common::Resources::VillageCharacter>(currency.Bind);
    // A negative character is refused like an unknown one: its reputation is derived from the
    // others, so a direct gain would be lost at the next recalculation.
    const auto character = data && !data->IsNegative ? GetCharacter(data.get()) : nullptr;
    if (!character) {
        Core::Log::Error("Wrong resource (name='" + (currency.Bind ? currency.Bind->Name() : std::string()) + "')");
        return;
    }
    character->SetReputation(character->Reputation() + static_cast<float>(amount));
    // Must follow the change above, since the average reads the new reputation.
    RecalculateReputationForNegativeCharacters();
}

void VillageRelationships::RecalculateReputationForNegativeCharacters()
{
    std::shared_ptr<VillageCharacter> negative;
    float sum = 0;
    std::int32_t count = 0;
    for (const auto& character : _characters) {
        // A character without data cannot be told positive from negative, so it counts towards
        // neither.
        if (!character || !character->Data())
            continue;
        if (character->Data()->IsNegative) {
            negative = character;
        } else {
            sum += character->Reputation();
            ++count;
        }
    }
    if (!negative)
        return;
    // An average over no characters has no value: the negative character keeps its reputation.
    if (count == 0) {
        Core::Log::Warning("Village relationships have no positive character (name='" + negative->Data()->Name() + "')");
        return;
    }
    // Positive reputations of 100, 50 and 30 give 180 / 3 = 60. This goes through SetReputation,
    // so the negative character's level and event follow too.
    negative->SetReputation(sum / static_cast<float>(count));
}

std::vector<VillageRelationships::CharacterForRaid> VillageRelationships::GetCharactersForRaid() const
{
    std::vector<CharacterForRaid> result;
    // Negative characters are included. The dialog range is the one for regular dungeons, the same
    // kind OnFinishRaid writes back.
    for (const auto& character : _characters)
        if (character)
            result.emplace_back(character->Data(), character->Reputation(),
                                character->GetAvailableDialogsRange(EDungeonKind::Regular));
    return result;
}

void VillageRelationships::OnFinishRaid(
    const Sys::Dictionary<std::shared_ptr<Common::Resources::VillageCharacter>, std::int32_t>& lastShowedDialog)
{
    for (const auto& [data, index] : lastShowedDialog) {
        const auto character = GetCharacter(data.get());
        // A raid result is applied whole: an unknown character is reported and skipped, so the
        // finish that hands it over always completes.
        if (!character) {
            Core::Log::Error("Village character not found (name='" + (data ? data->Name() : std::string()) + "')");
            continue;
        }
        // An index that is not above the stored one is logged and ignored there, and the loop goes
        // on with the next character.
        character->SetLastShowedDialog(index, EDungeonKind::Regular);
    }
}

void VillageRelationships::RandomReputation(Sys::IRandom& random)
{
    for (const auto& character : _characters) {
        if (!character || !character->Data() || character->Data()->IsNegative)
            continue;
        const auto& levels = character->Data()->CharacterLevels;
        // The last level's reputation sets the scale, and the 100 added below lets values go
        // beyond it: a last level at 500 passes 600 as the upper bound. A character without levels
        // uses 0, so its bound is 100.
        const std::int32_t top =
            levels.size() == 0 ? 0 : Sys::SaturatingCast<std::int32_t>(static_cast<double>(levels[levels.size() - 1].Reputation));
        character->SetReputation(static_cast<float>(random.Next(0, Sys::WrappingAdd(top, 100))));
    }
    // Once after the loop is enough, because the average depends only on the final positive
    // values; the negative character was skipped above.
    RecalculateReputationForNegativeCharacters();
}

} // namespace Meta
