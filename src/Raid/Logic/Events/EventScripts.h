#pragma once
// The scripts of the dungeon events. Each event data asset names one class; the script is made
// per player and event and reacts to that player's choices by codename: it applies costs and
// rewards to the owner, draws outcomes from the raid generator, opens card dialogs over the run
// deck, starts battles and moves the event from block to block. Block 0 starts every event and
// "LeaveFinal" ends it. The scripts do not check whether the player can pay: the event data's
// choice conditions decide whether a choice may be taken.
//
// String fields are formulas (script variables of the asset), evaluated in the event's context
// each time they are read. Costs and rewards to the player have the player as source and the event
// as tool; a stat change "through the environment" goes the way scripts change stats (a health
// change is reported as a hit), a direct one changes the player's stat without that report.
//
// Registered names: "Vorlenmark.Raid.Scripts.Events.<Class>".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/ScriptCatalogues.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Platform::Logic::Resources {
class Resource;
} // namespace Platform::Logic::Resources

namespace Raid::Resources {
class Card;
class Creature;
class Relic;
class RewardsPack;
class TokenRewards;
} // namespace Raid::Resources

namespace Raid::Scripts::Events {

// An event whose choices open a card dialog over the owner's run deck. The choice of the open
// dialog is kept in "event.choice", so a loaded event attaches the dialog's handler again.
class CardDialogEvent : public EventScript {
    SYS_OBJECT(CardDialogEvent)

public:
    static constexpr const char* ChoiceVar = "event.choice";

    CardDialogEvent() = default;

    void OnInit(IEventContext& ctx) override;
    // The handler of the dialog a choice opens; none for other codenames.
    virtual CardDialogCallback GetCallback(const std::string& choice);

protected:
    // Marks the dialog open for the choice, then lets `open` show it with the choice's handler.
    // False, changing nothing, while a dialog of this event waits for its answer: the choice kept
    // in the event must stay the one whose handler that dialog answers to, also after a load.
    bool ShowDialog(const std::string& choice, const std::function<void(CardDialogCallback)>& open);
    // A dialog offering these run-deck cards (id = the deck card's id), with the event as source.
    void ShowCardsDialog(CardDialogCallback callback, const std::vector<std::shared_ptr<DeckCard>>& cards,
                         std::int32_t amountMin, std::int32_t amountMax);
    // The run deck (the cards `keep` accepts, all without it), in deck order, 0 to 1 pick,
    // answered to the choice's handler; the answer of ShowDialog.
    bool ShowDeckDialog(const std::string& choice, const std::function<bool(const DeckCard&)>& keep = {});
};

// An event that gives relics drawn from the owner's relic loot, with the raid's default relic drop
// rates: the boss rates for an epic event, the elite rates for any other.
class RelicGenerateEvent : public EventScript {
    SYS_OBJECT(RelicGenerateEvent)

public:
    RelicGenerateEvent() = default;

protected:
    // Gives up to `amount` relics the owner holds none of, in draw order; nothing without relic
    // drop options or without a rates row for the event's battle kind.
    void GenerateRelic(std::int32_t amount);
    Resources::EBattleKind BattleKind() const;
    // A relic asset that is the data of none of the owner's relics.
    bool CheckPlayerRelic(const Resources::Relic& relic) const;
};

class BigFish final : public RelicGenerateEvent {
    SYS_OBJECT(BigFish)

public:
    static constexpr std::int32_t CurseResultBlock = 1;
    static constexpr std::int32_t HealResultBlock = 2;
    static constexpr std::int32_t GrowResultBlock = 3;
    static constexpr std::int32_t RelicsAmount = 1;

    BigFish() = default;
    bool OnChoice(const std::string& codename) override;

    std::string HealAmount;
    std::string MaxHealthAddon;
    std::shared_ptr<Resources::Card> Curse;
};

// A corpse searched again and again: each search may wake its killer, or finds a relic, silver or
// nothing, each of them once. The event variables carry the search across loads.
class DeadAdventurer final : public RelicGenerateEvent {
    SYS_OBJECT(DeadAdventurer)

public:
    enum class EFound : std::uint32_t { None = 0, Relic = 1, Silver = 2, Nothing = 4, All = 7 };

    static constexpr std::int32_t EscapeResultsBlockId = 1;
    static constexpr std::int32_t FightBlockId = 2;
    static constexpr std::int32_t RelicFoundBlockId = 3;
    static constexpr std::int32_t SilverFoundBlockId = 4;
    static constexpr std::int32_t NothingFoundBlockId = 5;
    static constexpr std::int32_t RelicsAmount = 1;
    static constexpr const char* FightIndexVar = "event.fight_idx";
    static constexpr const char* SearchCountVar = "event.search_count";
    static constexpr const char* SearchStateVar = "event.search_state";

    DeadAdventurer() = default;
    void OnStart() override;
    bool OnChoice(const std::string& codename) override;

    std::string FightProbability;
    std::shared_ptr<Resources::Creature> FightCreature0;
    std::string FightAmount0;
    std::string FightUpgrade0;
    std::shared_ptr<Resources::Creature> FightCreature1;
    std::string FightAmount1;
    std::string FightUpgrade1;
    std::shared_ptr<Resources::Creature> FightCreature2;
    std::string FightAmount2;
    std::string FightUpgrade2;
    std::shared_ptr<Resources::TokenRewards> PossibleShards;
    std::string GatherSilverAmount;

private:
    void Search();
    void Fight();
};

class ScrapOoze final : public RelicGenerateEvent {
    SYS_OBJECT(ScrapOoze)

public:
    static constexpr std::int32_t LeaveBlockId = 1;
    static constexpr std::int32_t SuccessBlockId = 2;
    static constexpr std::int32_t FailureBlockId = 3;
    static constexpr const char* TurnVar = "event.turn";
    static constexpr std::int32_t RelicsAmount = 1;

    ScrapOoze() = default;
    void OnStart() override;
    bool OnChoice(const std::string& codename) override;

    // May read "event.turn", the attempts made so far.
    std::string RelicProbability;
    std::string HealthDrop;
};

class GoldenIdol final : public EventScript {
    SYS_OBJECT(GoldenIdol)

public:
    static constexpr std::int32_t ConsequencesBlockId = 1;
    static constexpr std::int32_t LeaveBlockId = 2;
    static constexpr std::int32_t OutrunBlockId = 3;
    static constexpr std::int32_t SmashBlockId = 4;
    static constexpr std::int32_t HideBlockId = 5;

    GoldenIdol() = default;
    bool OnChoice(const std::string& codename) override;

    std::string SmashDamage;
    std::string HideMaxHealthAddon;
    std::shared_ptr<Resources::Relic> Reward;
    std::shared_ptr<Resources::Card> Curse;
};

class Mushrooms final : public EventScript {
    SYS_OBJECT(Mushrooms)

public:
    static constexpr std::int32_t EatResultsBlockId = 1;
    static constexpr std::int32_t FightResultsBlockId = 2;

    Mushrooms() : FightKind(Resources::EBattleKind::Normal) {}
    bool OnChoice(const std::string& codename) override;

    Resources::EBattleKind FightKind;
    // Part of the asset's variables; the script does not read it.
    std::string EatHealthPercent;
    std::string EatHealthAmount;
    std::shared_ptr<Resources::Card> Curse;
    std::shared_ptr<Resources::Relic> CurseRelic;
    std::shared_ptr<Resources::Creature> FightCreature;
    std::string FightCreaturesAmount;
    std::string FightCreaturesUpgrade;
    std::shared_ptr<Resources::RewardsPack> RewardsPack;
    std::shared_ptr<Resources::TokenRewards> PossibleShards;
};

class ShiningLight final : public EventScript {
    SYS_OBJECT(ShiningLight)

public:
    static constexpr std::int32_t LeaveResultsBlockId = 1;
    static constexpr std::int32_t EnterResultsBlockId = 2;

    ShiningLight() = default;
    bool OnChoice(const std::string& codename) override;

    std::string EnterUpgradeAmount;
    std::string EnterHealthAddon;
};

class LivingWall final : public CardDialogEvent {
    SYS_OBJECT(LivingWall)

public:
    static constexpr std::int32_t StartBlockId = 0;
    static constexpr std::int32_t LeaveResultsBlockId = 1;

    LivingWall() = default;
    bool OnChoice(const std::string& codename) override;
    CardDialogCallback GetCallback(const std::string& choice) override;

private:
    void OnForget(const std::vector<CardDialogEntry>& picked);
    void OnChange(const std::vector<CardDialogEntry>& picked);
    void OnGrow(const std::vector<CardDialogEntry>& picked);
};

class TheCleric final : public CardDialogEvent {
    SYS_OBJECT(TheCleric)

public:
    static constexpr std::int32_t HealResultsBlockId = 1;
    static constexpr std::int32_t PurifyResultsBlockId = 2;
    static constexpr std::int32_t LeaveResultsBlockId = 3;

    TheCleric() = default;
    bool OnChoice(const std::string& codename) override;
    CardDialogCallback GetCallback(const std::string& choice) override;

    std::string HealSilverAmount;
    std::string HealHealthAmount;
    std::string PurifySilverAmount;

private:
    void OnPurify(const std::vector<CardDialogEntry>& picked);
};

class TheSsssserpent final : public EventScript {
    SYS_OBJECT(TheSsssserpent)

public:
    static constexpr std::int32_t AgreeResultsBlockId = 1;
    static constexpr std::int32_t DisagreeResultsBlockId = 2;

    TheSsssserpent() = default;
    bool OnChoice(const std::string& codename) override;

    std::string AgreeSilverAmount;
    std::shared_ptr<Resources::Card> Curse;
};

class WingStatue final : public CardDialogEvent {
    SYS_OBJECT(WingStatue)

public:
    static constexpr std::int32_t PrayResultsBlockId = 1;
    static constexpr std::int32_t DestroyResultsBlockId = 2;
    static constexpr std::int32_t LeaveResultsBlockId = 3;
    static constexpr const char* SilverVar = "event.silver_amount";

    WingStatue() = default;
    void OnStart() override;
    bool OnChoice(const std::string& codename) override;
    CardDialogCallback GetCallback(const std::string& choice) override;

    std::string PrayHealthAmount;
    std::string DestroySilverAmount;

private:
    void OnPray(const std::vector<CardDialogEntry>& picked);
};

class WorldOfGoop final : public EventScript {
    SYS_OBJECT(WorldOfGoop)

public:
    static constexpr std::int32_t GatherResultsBlockId = 1;
    static constexpr std::int32_t LeaveResultsBlockId = 2;
    static constexpr const char* SilverVar = "event.silver_amount";

    WorldOfGoop() = default;
    void OnStart() override;
    bool OnChoice(const std::string& codename) override;

    std::string GatherHealthAmount;
    std::string GatherSilverAmount;
    std::string LeaveSilverAmount;
};

} // namespace Raid::Scripts::Events
