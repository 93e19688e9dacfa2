#pragma once
// The profile's village characters. Each has a reputation that rewards raise, the level that
// reputation reaches in its data, and per dungeon kind the last dialog it told; each level makes
// one more dialog available. The negative character's reputation is the average of the others'.
// Registered "Vorlenmark.Meta.VillageRelationships" and "Vorlenmark.Meta.VillageCharacter".

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

namespace Common::Resources {
class VillageCharacter;
class VillageRelationships;
} // namespace Common::Resources
namespace Sys {
class IRandom;
}

namespace Meta {

class VillageCharacter final : public Tidewell::WorldObject {
    SYS_OBJECT(VillageCharacter)

public:
    explicit VillageCharacter(Sys::Blank b) noexcept : WorldObject(b), _reputation(0), _currentLevel(0) {}
    VillageCharacter(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::VillageCharacter> data);
    ~VillageCharacter() override;

    void Initialize() {}
    // The level from the reputation.
    void Ensure();

    const std::shared_ptr<Common::Resources::VillageCharacter>& Data() const noexcept { return _data; }
    float Reputation() const noexcept { return _reputation; }
    // Also moves the level to the reputation's.
    void SetReputation(float value);
    std::int32_t CurrentLevel() const noexcept { return _currentLevel; }
    // Every change sends a VillageCharacterLevelUpEvent, also a fall.
    void SetCurrentLevel(std::int32_t value);

    // Refuses, with an Error line, an index that does not advance.
    void SetLastShowedDialog(std::int32_t index, Raid::Resources::EDungeonKind dungeonKind);
    // (0, level) before the first dialog, (last + 1, level) while there is more, else (-1, -1).
    Sys::Vector2Int GetAvailableDialogsRange(Raid::Resources::EDungeonKind dungeonKind) const;

private:
    std::shared_ptr<Common::Resources::VillageCharacter> _data;
    float _reputation = 0;
    std::int32_t _currentLevel = 0;
    Sys::Dictionary<Raid::Resources::EDungeonKind, std::int32_t> _lastShowedDialog;
};

class VillageRelationships final : public Tidewell::WorldObject {
    SYS_OBJECT(VillageRelationships)

public:
    using CharacterForRaid = std::tuple<std::shared_ptr<Common::Resources::VillageCharacter>, float, Sys::Vector2Int>;

    explicit VillageRelationships(Sys::Blank b) noexcept : WorldObject(b) {}
    VillageRelationships(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::VillageRelationships> data);
    ~VillageRelationships() override;

    // Binds the data; makes one character per data character when the profile has none yet.
    void Initialize(std::shared_ptr<Common::Resources::VillageRelationships> data);
    void Ensure();

    const std::vector<std::shared_ptr<VillageCharacter>>& Characters() const noexcept { return _characters; }
    std::shared_ptr<VillageCharacter> GetCharacter(const Common::Resources::VillageCharacter* data) const;
    // Reputation for the non-negative character the entry is bound to; anything else is dropped
    // with the Error "Wrong resource (name='...')".
    void AddReputation(const Common::Resources::CurrencyEntry& currency, std::int32_t amount);
    // The last negative character takes the average reputation of the others. Data without one
    // of either kind leaves every reputation as it is, with a Warning.
    void RecalculateReputationForNegativeCharacters();
    // Every character's data, reputation and dialog range in regular dungeons.
    std::vector<CharacterForRaid> GetCharactersForRaid() const;
    // The dialogs a raid told; an entry for a character the profile lacks is skipped with an Error.
    void OnFinishRaid(const Sys::Dictionary<std::shared_ptr<Common::Resources::VillageCharacter>, std::int32_t>& lastShowedDialog);
    // Debug: each non-negative character draws a reputation from 0 to its last threshold + 99.
    void RandomReputation(Sys::IRandom& random);

private:
    std::vector<std::shared_ptr<VillageCharacter>> _characters;
    std::shared_ptr<Common::Resources::VillageRelationships> _data;
};

} // namespace Meta
