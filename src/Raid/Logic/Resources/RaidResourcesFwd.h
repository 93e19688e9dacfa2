/*
 * Introduces the names alone, which is enough for pointers, references and function declarations.
 * Code that reads a member, derives from one of these types or creates an object needs the full
 * definition, and each name must stay in this namespace to match it.
 */
#pragma once
// Forward declarations of the raid data assets, for headers that only pass them around.

namespace Raid::Resources {

class EffectsHost;
class RarityItem;
class Card;
class Relic;
class Potion;
class Building;
class Event;
class EventCondition;
class Ability;
class Buff;
class BaseBuff;
class Creature;
class CreatureSharedAbility;
class CreatureAbilityEntry;
class CreatureAbility;
struct CreatureAbilityUsage;
class Hero;
struct TurnOptions;
struct CardEntry;
struct EquipmentInfo;
struct LootWhenEscapeRate;
class DungeonStall;
struct DungeonStallItemPrice;
class ResurrectOptions;
class DataRoot;

class CreaturesPack;
struct CreatureSpawn;
class EncounterGenerationOptions;
class ManualEncounterGenerationOptions;
class SemiAutomaticEncounterGenerationOptions;
class LevelGenerationOptions;
struct CreatureInfo;
struct CreatureInfoBrief;
struct EncounterCreaturesInfo;

} // namespace Raid::Resources
