/*
 * Turns a reputation value into a village character's level, the rarity odds of that level and the
 * progress towards the next. GetLevelIndexByReputation does the search and the other two lookups
 * build on it, after checking that there are enough levels for its index to be usable. The type
 * tables at the end bind field names to members for reflection.
 */
#include "Common/Logic/Rewards/VillageData.h"

#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common::Resources {

// Spelled out case by case, so the steps do not depend on the numeric values of ERarity.
std::int32_t VillageCharacter::RarityProbability::Upgrade() const noexcept
{
    switch (Rarity) {
    case ERarity::Uncommon: return 1;
    case ERarity::Rare: return 2;
    case ERarity::Epic: return 3;
    default: return 0;
    }
}

std::int32_t VillageCharacter::GetLevelIndexByReputation(float reputation) const noexcept
{
    const auto count = static_cast<std::int32_t>(CharacterLevels.Length());
    // With no level or one, top is 0, the loop is skipped and 0 comes back. For an empty array
    // that index is not valid, so callers check the length themselves.
    const std::int32_t top = count < 2 ? 0 : count - 1;
    // The first threshold above the reputation ends the search, so thresholds must ascend. With
    // thresholds 0, 10 and 30, a reputation of 10 passes i = 1 (10 is not above 10) and stops at i
    // = 2, giving level 1.
    for (std::int32_t i = 1; i <= top; ++i) {
        if (CharacterLevels[static_cast<std::size_t>(i)].Reputation > reputation)
            return i - 1;
    }
    return top;
}

const Sys::Array<VillageCharacter::RarityProbability>& VillageCharacter::GetRarityProbabilities(float reputation) const
{
    if (CharacterLevels.Length() == 0)
        throw Sys::InvalidOperationException("Village character has no levels (name='" + Name() + "')");
    // A reference into this character's own array: it is valid only while the character lives and
    // its levels are not replaced.
    return CharacterLevels[static_cast<std::size_t>(GetLevelIndexByReputation(reputation))].RarityProbabilities;
}

std::pair<float, float> VillageCharacter::GetReputationInfo(float reputation) const
{
    const auto count = CharacterLevels.Length();
    if (count < 2)
        throw Sys::InvalidOperationException("Village character needs two levels (name='" + Name() + "')");
    const auto idx = static_cast<std::size_t>(GetLevelIndexByReputation(reputation));
    // Level 0 is measured from zero, not from its own threshold: with the second level at 10, a
    // reputation of 4 gives 0.4.
    if (idx == 0)
        return {0.0f, reputation / CharacterLevels[1].Reputation};
    // Must come before the division below, which reads the level at idx + 1 and would run past the
    // end for the top one.
    if (idx == count - 1)
        return {static_cast<float>(idx), 1.0f};
    // With thresholds 10 and 30, a reputation of 20 gives (20 - 10) / (30 - 10) = 0.5. Two equal
    // thresholds never divide by zero here, because the search moves on to the later of them.
    const float start = CharacterLevels[idx].Reputation;
    return {static_cast<float>(idx), (reputation - start) / (CharacterLevels[idx + 1].Reputation - start)};
}

} // namespace Common::Resources

using namespace Common::Resources;

// The plus sign in the registered name marks a type nested in VillageCharacter, matching
// DeclaringType below.
SYS_DEFINE_TYPE(Common::Resources::VillageCharacter::RarityProbability,
               "Vorlenmark.Common.Resources.VillageCharacter+RarityProbability")
{
    t.DeclaringType<VillageCharacter>().Module("Common.Logic").Serializable();
    t.Field("Rarity", &RarityProbability::Rarity);
    t.Field("Probability", &RarityProbability::Probability);
}

SYS_DEFINE_TYPE(Common::Resources::VillageCharacter::CharacterLevel,
               "Vorlenmark.Common.Resources.VillageCharacter+CharacterLevel")
{
    t.DeclaringType<VillageCharacter>().Module("Common.Logic").Serializable();
    t.Field("Reputation", &CharacterLevel::Reputation);
    t.Field("RarityProbabilities", &CharacterLevel::RarityProbabilities);
}

SYS_DEFINE_TYPE(Common::Resources::VillageCharacter, "Vorlenmark.Common.Resources.VillageCharacter")
{
    using Platform::Logic::Resources::ResourceAssetAttribute;
    using Platform::Logic::Resources::ResourceAssetMask;
    t.Module("Common.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("CharacterLevels", &VillageCharacter::CharacterLevels);
    t.Field("Relics", &VillageCharacter::Relics);
    t.Field("IsNegative", &VillageCharacter::IsNegative);
    t.Field("Asset", &VillageCharacter::Asset)
        .WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::CommonCharacters));
}

SYS_DEFINE_TYPE(Common::Resources::VillageRelationships, "Vorlenmark.Common.Resources.VillageRelationships")
{
    t.Module("Common.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("Characters", &VillageRelationships::Characters);
}
