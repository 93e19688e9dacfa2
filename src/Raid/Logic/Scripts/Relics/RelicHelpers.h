#pragma once
// What the relic scripts share: formula reads, the relic and its owner's fighter as effect
// parties, and the enemy and ally lists of a fighter.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Raid::Resources {
class Buff;
} // namespace Raid::Resources

namespace Raid {
class IRelicContext;
class RelicScript;
} // namespace Raid

namespace Raid::Scripts::Relics::Detail {

// The formula as a 32-bit integer in the relic's context; empty text reads as 0.
std::int32_t EvalInt(const RelicScript& script, const std::string& formula);
// The relic, as the tool or weapon of an effect.
WorldObjectPtr Tool(const RelicScript& script);
// The targets the battle names for the fighter in that mode (AllEnemies, AllAllies), fixed now.
std::vector<WorldObjectPtr> TargetsOf(const RelicScript& script, const FighterPtr& fighter, Resources::ETarget mode);
// Shows the relic acting on the target.
void Activate(const RelicScript& script, const WorldObjectPtr& target);
// The counter of the relic; 0 without one.
std::int32_t Counter(const RelicScript& script);
void Counter(const RelicScript& script, std::int32_t value);

// The built-in buff or the buff asset with the value formula on the owner's fighter, from that
// fighter; nothing without a fighter.
void ApplyBaseBuffToFighter(const RelicScript& script, Resources::EBuff buff, const std::string& value);
void ApplyBuffToFighter(const RelicScript& script, const std::shared_ptr<Resources::Buff>& buff,
                        const std::string& value);

} // namespace Raid::Scripts::Relics::Detail
