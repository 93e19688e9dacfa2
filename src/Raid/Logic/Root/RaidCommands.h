/*
 * Commands here are plain carriers: public fields with defaults, two constructors, and no checking
 * of their own. A caller invokes an operation on `IRaidRoot`, its arguments travel as the fields
 * of a command, and the returned task completes once the answer is back. Field order and argument
 * order are set separately and sometimes differ, so fields have to be filled by name. A field left
 * alone is a null pointer, zero, false, an empty container or an enum's `None`, and the command
 * itself does not report the omission.
 */
#pragma once
// Everything a raid client asks of the raid world arrives as one of these commands; the raid root
// registers a handler per type (RaidCommands.cpp). A handler runs inside a world step, checks,
// changes and answers true or false; a refusal is the answer false, never an error. Fields are in
// their registered order. `IRaidRoot` is the client-facing operation set whose implementation sends
// one command per operation. Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/WorldCommand.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Root/DebugCommands.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Tasks/TasksFwd.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Common::Resources {
// An incomplete type is enough, because the character is passed around solely as a `shared_ptr`.
// Code that looks inside it needs the full definition.
class VillageCharacter;
// Fixing the underlying type makes the enum complete enough to be returned by value from
// `EnergyType`. It must stay the same as in the enum's definition, or the two declarations no
// longer compile together.
enum class ECurrency : std::int32_t;
} // namespace Common::Resources

namespace Raid {

class Activity;
class Location;

// Gives a command its default constructor and one that hands a `Sys::Blank` to the base. The
// default member initialisers run in both, so a blank command starts with the same field values as
// a default one. `X` has to be the enclosing class's own name, and `explicit` keeps a `Sys::Blank`
// from turning into a command unasked.
#define RAID_COMMAND_CTORS(X, Base)                                                                  \
    X() = default;                                                                                   \
    explicit X(Sys::Blank b) noexcept : Base(b) {}

// Joins the sender, or a bot player of the raid named in Player, at Where or at a start room.
class JoinCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(JoinCommand)
public:
    RAID_COMMAND_CTORS(JoinCommand, WorldCommand)
    std::shared_ptr<Raid::Player> Player;
    std::shared_ptr<Location> Where;
};

// Names the destination but not who moves; `IRaidRoot::Move` has no argument for that either.
class MoveCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(MoveCommand)
public:
    RAID_COMMAND_CTORS(MoveCommand, WorldCommand)
    std::shared_ptr<Location> Where;
};

// `Who` has the general fighter type although `IRaidRoot::EndOfTurn` takes a `PlayerFighter`, so
// the field's type alone does not prove that a player's fighter was sent.
class EndOfTurnCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(EndOfTurnCommand)
public:
    RAID_COMMAND_CTORS(EndOfTurnCommand, WorldCommand)
    // The sender's own fighter or a bot's; none means the sender's fighter.
    FighterPtr Who;
};

class UseCardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(UseCardCommand)
public:
    RAID_COMMAND_CTORS(UseCardCommand, WorldCommand)
    std::shared_ptr<BattleCard> Card;
    FighterPtr Target;
    // The fighter playing the card, kept apart from `Target`. The type admits player fighters
    // alone; a creature's turn has its own command, `CreatureTurnCommand`.
    std::shared_ptr<PlayerFighter> Who;
};

// Zero is an ordinary amount here and there is no mark for "not given", so a sender fills in the
// three fields together. They share one type, so swapping two of them still compiles.
class SyncResourcesCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(SyncResourcesCommand)
public:
    RAID_COMMAND_CTORS(SyncResourcesCommand, WorldCommand)
    std::int32_t Silver = 0;
    std::int32_t Gold = 0;
    std::int32_t Energy = 0;
};

class UsePotionCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(UsePotionCommand)
public:
    RAID_COMMAND_CTORS(UsePotionCommand, WorldCommand)
    std::shared_ptr<Raid::Potion> Potion;
    FighterPtr Target;
    // One command covers both using a potion and discarding it, and this flag tells them apart.
    // Left alone, it means use.
    bool Discard = false;
    std::shared_ptr<Raid::Player> Who;
};

class ClaimLootCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClaimLootCommand)
public:
    RAID_COMMAND_CTORS(ClaimLootCommand, WorldCommand)
    Sys::Array<std::int32_t> CardIndices;
    Sys::Array<std::int32_t> PotionIndices;
    Sys::Array<std::int32_t> RelicIndices;
    // Currency comes before tokens here, but `IRaidRoot::ClaimLoot` takes tokens before currency.
    // A call with card indices {0, 2}, token indices {1} and no currency must end as `CardIndices`
    // {0, 2}, `CurrencyIndices` empty and `TokenIndices` {1}. Copied by position, index 1 would
    // land in the currency list, and the compiler would not notice because the element types are
    // equal.
    Sys::Array<std::int32_t> CurrencyIndices;
    Sys::Array<std::int32_t> TokenIndices;
    std::string Location;
};

class ReRollLootCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ReRollLootCommand)
public:
    RAID_COMMAND_CTORS(ReRollLootCommand, WorldCommand)
    bool IsFree = false;
};

// Carries no fields: the type of the command is the whole request, so whose stall is meant has to
// come from the sender and the world.
class ReRollStallInventoryCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ReRollStallInventoryCommand)
public:
    RAID_COMMAND_CTORS(ReRollStallInventoryCommand, WorldCommand)
};

class ReRollCardsLootCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ReRollCardsLootCommand)
public:
    RAID_COMMAND_CTORS(ReRollCardsLootCommand, WorldCommand)
};

class ShowDialogCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ShowDialogCommand)
public:
    RAID_COMMAND_CTORS(ShowDialogCommand, WorldCommand)
    std::shared_ptr<Common::Resources::VillageCharacter> Character;
    std::int32_t Index = 0;
};

// The action is identified by an `ELocation` value, and a command nobody filled in carries `None`.
class ExecuteActionCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ExecuteActionCommand)
public:
    RAID_COMMAND_CTORS(ExecuteActionCommand, WorldCommand)
    Resources::ELocation Action = Resources::ELocation::None;
};

// `Location` is a static constant of the class, not data of a single command, unlike the string of
// the same name in `ClaimLootCommand`. Inside this class the name hides the `Location` type.
class FinishRaidCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(FinishRaidCommand)
public:
    RAID_COMMAND_CTORS(FinishRaidCommand, WorldCommand)
    static constexpr const char* Location = "FinishRaid";
};

// Serves the three operations `BuyCard`, `BuyPotion` and `BuyRelic`. The field that is set tells
// what is bought: buying a relic sets `Relic` and leaves `Card` and `Potion` null. The type does
// not stop a sender from setting two at once.
class BuyItemCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(BuyItemCommand)
public:
    RAID_COMMAND_CTORS(BuyItemCommand, WorldCommand)
    std::shared_ptr<PlayerCardEntry> Card;
    std::shared_ptr<PlayerPotionEntry> Potion;
    std::shared_ptr<PlayerRelicEntry> Relic;
};

class RemoveCardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(RemoveCardCommand)
public:
    RAID_COMMAND_CTORS(RemoveCardCommand, WorldCommand)
    std::shared_ptr<DeckCard> Card;
};

class UpgradeCardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(UpgradeCardCommand)
public:
    RAID_COMMAND_CTORS(UpgradeCardCommand, WorldCommand)
    std::shared_ptr<DeckCard> Card;
};

// `IRaidRoot::Tick` takes no time argument, so its implementation supplies the value. With 64
// bits, a count of seconds does not run out in 2038 as a signed 32-bit Unix time would.
class TickCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(TickCommand)
public:
    RAID_COMMAND_CTORS(TickCommand, WorldCommand)
    // The client's current time, in seconds.
    std::int64_t Time = 0;
};

// The flag here is `IsFree` and precedes the tool, whereas `IRaidRoot::Resurrect` takes the tool
// first and calls its flag `isForced`. Keep both names in mind when changing either side.
class ResurrectCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ResurrectCommand)
public:
    RAID_COMMAND_CTORS(ResurrectCommand, WorldCommand)
    bool IsFree = false;
    WorldObjectPtr Tool;
};

// The field shares its name with its type, which is why the type is written `Raid::Activity`:
// unqualified, the name would mean two things within one class.
class FinishActivityCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(FinishActivityCommand)
public:
    RAID_COMMAND_CTORS(FinishActivityCommand, WorldCommand)
    std::shared_ptr<Raid::Activity> Activity;
};

class EventChoiceCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(EventChoiceCommand)
public:
    RAID_COMMAND_CTORS(EventChoiceCommand, WorldCommand)
    std::shared_ptr<Raid::Event> Event;
    // The choice is picked by name, not by position, so reordering an event's choices does not
    // change what a sent command means.
    std::string Codename;
};

class RestCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(RestCommand)
public:
    RAID_COMMAND_CTORS(RestCommand, WorldCommand)
    bool IsFull = false;
};

class CreatureTurnCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(CreatureTurnCommand)
public:
    RAID_COMMAND_CTORS(CreatureTurnCommand, WorldCommand)
    std::shared_ptr<CreatureFighter> Fighter;
    std::shared_ptr<Raid::Battle> Battle;
};

class TakeCritterclashEventsCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(TakeCritterclashEventsCommand)
public:
    RAID_COMMAND_CTORS(TakeCritterclashEventsCommand, WorldCommand)
};

// Has no handler: what a host would do with it is open.
class TogglePlayerCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(TogglePlayerCommand)
public:
    RAID_COMMAND_CTORS(TogglePlayerCommand, WorldCommand)
    bool Joined = false;
    bool Intentional = false;
};

#undef RAID_COMMAND_CTORS

// The raid world as its client sees it: each operation sends one command and completes with the
// handler's answer. Implemented by the raid client.
class IRaidRoot {
public:
    // Lets an implementation be deleted through an `IRaidRoot` pointer.
    virtual ~IRaidRoot() = default;

    virtual std::string UserId() const = 0;
    virtual std::int64_t CurrentTime() const = 0;
    virtual Common::Resources::ECurrency EnergyType() const = 0;
    // Containers and strings are taken by value across these operations. The task may finish long
    // after the call returns, and a reference could by then point at a caller's destroyed vector.
    virtual Sys::Task<bool> ApplyCardDialog(std::vector<std::uint32_t> ids) = 0;
    virtual Sys::Task<bool> UsePotion(std::shared_ptr<Raid::Potion> potion, FighterPtr target, bool discard,
                                      std::shared_ptr<Raid::Player> who) = 0;
    virtual Sys::Task<bool> UseCard(std::shared_ptr<BattleCard> card, FighterPtr target,
                                    std::shared_ptr<PlayerFighter> who) = 0;
    virtual Sys::Task<bool> Move(std::shared_ptr<Location> location) = 0;
    virtual Sys::Task<bool> EndOfTurn(std::shared_ptr<PlayerFighter> pfighter) = 0;
    virtual Sys::Task<bool> ClaimLoot(std::string location, std::vector<std::int32_t> cardIndices,
                                      std::vector<std::int32_t> potionIndices, std::vector<std::int32_t> relicIndices,
                                      std::vector<std::int32_t> tokenIndices,
                                      std::vector<std::int32_t> currencyIndices) = 0;
    virtual Sys::Task<bool> ReRollLoot(bool isFree) = 0;
    virtual Sys::Task<bool> ReRollStallInventory() = 0;
    virtual Sys::Task<bool> ReRollCardsLoot() = 0;
    virtual Sys::Task<bool> BuyCard(std::shared_ptr<PlayerCardEntry> entry) = 0;
    virtual Sys::Task<bool> BuyRelic(std::shared_ptr<PlayerRelicEntry> entry) = 0;
    virtual Sys::Task<bool> BuyPotion(std::shared_ptr<PlayerPotionEntry> entry) = 0;
    virtual Sys::Task<bool> ShowDialog(std::shared_ptr<Common::Resources::VillageCharacter> character,
                                       std::int32_t index) = 0;
    virtual Sys::Task<bool> FinishRaid() = 0;
    virtual Sys::Task<bool> ExecuteAction(Resources::ELocation action) = 0;
    virtual Sys::Task<bool> RemoveDeckCard(std::shared_ptr<DeckCard> card) = 0;
    virtual Sys::Task<bool> UpgradeCard(std::shared_ptr<DeckCard> card) = 0;
    // A task without a value tells the caller when the command is done but not whether it was
    // refused. `SyncResources` is the same.
    virtual Sys::Task<> Tick() = 0;
    virtual Sys::Task<bool> Resurrect(WorldObjectPtr tool, bool isForced) = 0;
    virtual Sys::Task<> SyncResources(std::int32_t silver, std::int32_t gold, std::int32_t energy) = 0;
    virtual Sys::Task<bool> FinishActivity(std::shared_ptr<Raid::Activity> activity) = 0;
    virtual Sys::Task<bool> OnEventChoice(std::shared_ptr<Raid::Event> evt, std::string codename) = 0;
    virtual Sys::Task<bool> Rest(bool isFull) = 0;
    virtual Sys::Task<bool> Join(std::shared_ptr<Raid::Player> player, std::shared_ptr<Location> location) = 0;
    virtual Sys::Task<bool> DoTurn(std::shared_ptr<CreatureFighter> creature, std::shared_ptr<Raid::Battle> battle) = 0;
    virtual Sys::Task<bool> TakeCritterclashEvent() = 0;
    // The client's debug tools, one debug command each (DebugCommands.h).
    virtual Sys::Task<bool> DebugUpgradeCard(std::shared_ptr<DeckCard> card) = 0;
    // Chosen over the deck card version by the pointer's type, so a bare `nullptr` is ambiguous
    // and does not compile.
    virtual Sys::Task<bool> DebugUpgradeCard(std::shared_ptr<BattleCard> card) = 0;
    virtual Sys::Task<bool> DebugApplyBuff(FighterPtr fighter, Resources::EBuff type, std::string value) = 0;
    // Takes the buff by name instead of by enum; the value is text in both forms.
    virtual Sys::Task<bool> DebugApplyBuff(FighterPtr fighter, std::string name, std::string value) = 0;
    virtual Sys::Task<bool> DebugRemoveCard(std::shared_ptr<DeckCard> card) = 0;
    // `source` and `tool` have the same type, so swapping them compiles silently.
    virtual Sys::Task<bool> DebugDealDamage(FighterPtr target, std::int32_t amount, WorldObjectPtr source,
                                            WorldObjectPtr tool) = 0;
    virtual Sys::Task<bool> DebugLeaveBattle(FighterPtr fighter, EDebugAction action) = 0;
    virtual Sys::Task<bool> DebugChangeStat(FighterPtr fighter, Resources::EStat type, std::int32_t change) = 0;
    virtual Sys::Task<bool> DebugChangeStat(std::shared_ptr<Raid::Player> player, Resources::EStat type,
                                            std::int32_t change) = 0;
    virtual Sys::Task<bool> DebugExhaust(std::shared_ptr<BattleCard> card) = 0;
    virtual Sys::Task<bool> DebugMoveCard(std::shared_ptr<BattleCard> card, Resources::EDeck dest) = 0;
    virtual Sys::Task<bool> DebugSpawnCard(std::shared_ptr<PlayerCardEntry> entry, Resources::EDeck deck) = 0;
    virtual Sys::Task<bool> DebugSpawnPotion(std::shared_ptr<PlayerPotionEntry> entry) = 0;
    virtual Sys::Task<bool> DebugSpawnRelic(std::shared_ptr<PlayerRelicEntry> entry) = 0;
    virtual Sys::Task<bool> DebugSetCardPriority(std::shared_ptr<DeckCard> card, Resources::ECardPriority priority) = 0;
    virtual Sys::Task<bool> DebugClearStage(std::shared_ptr<Raid::Player> player) = 0;
    virtual Sys::Task<bool> DebugGiveSharedAbility(std::shared_ptr<CreatureFighter> fighter,
                                                   std::shared_ptr<Resources::CreatureSharedAbility> sharedAbility) = 0;
    // Separate from the destructor, which does not call it here. It returns no task, so a caller
    // has nothing to wait on.
    virtual void Dispose() = 0;
};

} // namespace Raid
