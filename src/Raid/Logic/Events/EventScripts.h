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

#include "Raid/Logic/Events/EventScriptList.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/Interfaces/BattleObjects.h"
#include "Raid/Logic/Scripts/RaidScripts.h"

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
    void ShowDialog(const std::string& choice, const std::function<void(CardDialogCallback)>& open);
    // A dialog offering these run-deck cards (id = the deck card's id), with the event as source.
    void ShowCardsDialog(CardDialogCallback callback, const std::vector<std::shared_ptr<DeckCard>>& cards,
                         std::int32_t amountMin, std::int32_t amountMax);
    // The whole run deck, 0 to 1 pick, answered to the choice's handler.
    void ShowDeckDialog(const std::string& choice);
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
