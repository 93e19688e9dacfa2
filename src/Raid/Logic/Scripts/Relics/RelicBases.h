#pragma once
// The bases the relic and equipment scripts derive from. None is named by a relic asset; each
// gives its subclasses data fields (script variables of the asset) and, for some, a behaviour.
//
// A relic script lives only while its relic is in memory and is built again after a saved raid is
// loaded, when only OnInit runs again. Whatever must last is kept in the relic's counter (Value),
// in variables on the relic ("relic.") or on the owning player or its fighter, never in plain
// fields. Text fields are formulas, evaluated in the relic's context each time they are used
// (an empty one reads as 0). Every effect names the relic as its tool or weapon.
//
// Registered names: "Vorlenmark.Raid.Scripts.Relics.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Common::Resources {
enum class ERarity : std::int32_t;
} // namespace Common::Resources

namespace Raid::Resources {
class Buff;
class Card;
} // namespace Raid::Resources

namespace Raid {
class CardRemovedEvent;
class CardAppliedEvent;
} // namespace Raid

namespace Raid::Scripts::Relics {

// A registered relic class that adds nothing to its base.
#define RAID_EMPTY_RELIC(Name, BaseClass)                                                                              \
    class Name final : public BaseClass {                                                                              \
        SYS_OBJECT(Name)                                                                                               \
                                                                                                                       \
    public:                                                                                                            \
        Name() = default;                                                                                              \
    };

// A relic given at the start of a run whose effect lies in the buff or value it names.
class StartRelic : public RelicScript {
    SYS_OBJECT(StartRelic)

public:
    StartRelic() = default;
};

// Raises the shard drop weight of one rarity for its owner.
class ShardLuck : public StartRelic {
    SYS_OBJECT(ShardLuck)

public:
    ShardLuck() = default;
    virtual Common::Resources::ERarity Rarity() const = 0;

    std::string Value;
};

class StatChangeRelic : public RelicScript {
    SYS_OBJECT(StatChangeRelic)

public:
    StatChangeRelic() = default;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
};

// A buff asset and its value.
class BuffRelic : public RelicScript {
    SYS_OBJECT(BuffRelic)

public:
    BuffRelic() = default;

    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;
};

// A built-in buff and its value.
class BaseBuffRelic : public RelicScript {
    SYS_OBJECT(BaseBuffRelic)

public:
    BaseBuffRelic() = default;

    Resources::EBuff Buff = Resources::EBuff::None;
    std::string BuffValue;
};

class BaseBuffStarter : public RelicScript {
    SYS_OBJECT(BaseBuffStarter)

public:
    BaseBuffStarter() = default;

    Resources::EBuff Buff = Resources::EBuff::None;
    std::string BuffValue;

protected:
    // The built-in buff on the owner's fighter, from that fighter, the relic as tool.
    void ApplyBuff();
};

class BuffStarter : public RelicScript {
    SYS_OBJECT(BuffStarter)

public:
    BuffStarter() = default;

    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;

protected:
    // The buff asset on the owner's fighter, from that fighter, the relic as tool.
    void ApplyBuff();
};

// The counter holds the turns left: the built-in buff at each of the first Amount turn starts of a
// battle.
class EquipBaseBuffStarter : public BaseBuffStarter {
    SYS_OBJECT(EquipBaseBuffStarter)

public:
    EquipBaseBuffStarter() = default;
    void OnStartBattle() override;
    void OnStartTurn(const StartTurnEvent& evt) override;
    void OnFinishBattle() override;

    std::string Amount;
};

// The buff asset once at every battle start.
class EquipBuffStarter : public BuffStarter {
    SYS_OBJECT(EquipBuffStarter)

public:
    EquipBuffStarter() = default;
    void OnStartBattle() override;
};

// The counter holds the plays left until the next effect; it starts every battle at PlayAmount.
// A relic gained during a battle starts at 0, so its first card fires.
class CardPlayRelic : public RelicScript {
    SYS_OBJECT(CardPlayRelic)

public:
    CardPlayRelic() = default;
    void OnStartBattle() override;
    void MakeBattleSubscriptions() override;
    // Each card the owner's fighter plays.
    virtual void OnCardPlay(const CardAppliedEvent& evt);

    std::string PlayAmount;

protected:
    // Counts one play; true (and the counter back at PlayAmount) when the count ran out.
    bool Touch();
};

// Opens a card dialog of the owner when obtained. The counter is 1 while the dialog waits for its
// answer, so a script rebuilt after a load attaches its answer handler again.
class DialogRelic : public RelicScript {
    SYS_OBJECT(DialogRelic)

public:
    DialogRelic() = default;
    void OnInit(IRelicContext& ctx) override;
    void OnApply() override;
    // The entries to offer; none or an empty list opens no dialog.
    virtual std::vector<CardDialogEntry> GetCandidates() = 0;
    // What to do with a non-empty answer.
    virtual void DoPrimary(const std::vector<CardDialogEntry>& selection) = 0;
    // (least, most) cards to pick.
    virtual std::pair<std::int32_t, std::int32_t> GetAmounts() = 0;

private:
    void OnSelect(const std::vector<CardDialogEntry>& selection);
};

// Bottles up to Amount deck cards of one type: they come first into the hand (priority High) and
// their energy cost changes by EnergyCostChange for the rest of the raid. Losing a bottled card
// loses the relic; losing the relic restores the cards.
class BottledCardRelic : public DialogRelic {
    SYS_OBJECT(BottledCardRelic)

public:
    static constexpr const char* CardsVar = "Cards";

    BottledCardRelic() = default;
    void OnInit(IRelicContext& ctx) override;
    void OnStartBattle() override;
    void OnDestroy() override;
    std::vector<CardDialogEntry> GetCandidates() override;
    void DoPrimary(const std::vector<CardDialogEntry>& selection) override;
    std::pair<std::int32_t, std::int32_t> GetAmounts() override;
    virtual Resources::ECardType CardType() const = 0;

    // The cost formula after a change: "+" between formula and a non-negative change, so "2" and
    // a change of 1 make "2+1", never "21"; a negative change brings its own sign ("2-1").
    static std::string ChangedCost(const std::string& formula, std::int32_t change);

    std::string Amount;
    std::string EnergyCostChange;

private:
    void OnCardRemove(const CardRemovedEvent& evt);
    std::vector<std::shared_ptr<DeckCard>> Bottled() const;
};

// Shuffles DrawAmount copies of DrawCard into the draw pile at every battle start.
class DrawCardRelic : public RelicScript {
    SYS_OBJECT(DrawCardRelic)

public:
    DrawCardRelic() = default;
    void OnStartBattle() override;

    std::string DrawAmount;
    std::shared_ptr<Resources::Card> DrawCard;
};

} // namespace Raid::Scripts::Relics
