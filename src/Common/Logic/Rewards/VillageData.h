#pragma once
// The village characters: each has levels that start at reputation thresholds and give the odds
// of the rarities of what the character offers. Registered under "Vorlenmark.Common.Resources".

#include <cstdint>
#include <memory>
#include <utility>

#include "Common/Logic/Rewards/RewardData.h"
#include "Platform/Logic/Resources/AssetReference.h"

namespace Common::Resources {

class VillageCharacter : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(VillageCharacter)

public:
    struct RarityProbability {
        SYS_TYPE(RarityProbability)

        ERarity Rarity{};
        float Probability = 0;

        // The upgrade step of the rarity: Common 0, Uncommon 1, Rare 2, Epic 3, anything else 0.
        std::int32_t Upgrade() const noexcept;
    };

    struct CharacterLevel {
        SYS_TYPE(CharacterLevel)

        // Where the level starts; the first level's value is never read.
        float Reputation = 0;
        Sys::Array<RarityProbability> RarityProbabilities;
    };

    VillageCharacter() = default;
    explicit VillageCharacter(Sys::Blank b) : Resource(b) {}

    // The level that holds the reputation: a reputation equal to a threshold belongs to the level
    // that starts there; above the last threshold, the top level. 0 with fewer than two levels.
    std::int32_t GetLevelIndexByReputation(float reputation) const noexcept;
    // The odds of that level; raises Sys::InvalidOperationException for a character without levels.
    const Sys::Array<RarityProbability>& GetRarityProbabilities(float reputation) const;
    // (level, progress within the level in 0..1; 1 at the top level). Needs two levels at least:
    // with fewer there is no span to measure, and Sys::InvalidOperationException is raised.
    std::pair<float, float> GetReputationInfo(float reputation) const;

    Sys::Array<CharacterLevel> CharacterLevels;
    Sys::Array<std::shared_ptr<Platform::Logic::Resources::Resource>> Relics;
    bool IsNegative = false;
    std::shared_ptr<Platform::Logic::Resources::AssetReference> Asset;
};

class VillageRelationships : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(VillageRelationships)

public:
    VillageRelationships() = default;
    explicit VillageRelationships(Sys::Blank b) : Resource(b) {}

    Sys::Array<std::shared_ptr<VillageCharacter>> Characters;
};

} // namespace Common::Resources
