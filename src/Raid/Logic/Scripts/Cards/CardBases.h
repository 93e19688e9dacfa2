#pragma once
// The card scripts' family bases and the steps every card script is made of. A card's effect runs
// once per application pass on that pass's targets; its source is the owner fighter and its tool
// the card. String fields are formulas (the card asset's script variables), evaluated each time
// they are used and taken as integers.
//
// Registered names: "Vorlenmark.Raid.Scripts.Cards.<Class>"; the simple names (`BaseStrike`,
// `BuffStarter`, ...) are shared with other script families, which the registry keeps apart.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Raid::Resources {
class Buff;
class Card;
} // namespace Raid::Resources

namespace Raid::Scripts::Cards {

// The pieces a card's steps are built from, over the script's context.
class CardSteps {
public:
    explicit CardSteps(ICardContext& ctx);

    ICardContext& Ctx() const noexcept { return *_ctx; }
    const FighterPtr& Owner() const noexcept { return _owner; }
    const std::shared_ptr<BattleCard>& Card() const noexcept { return _card; }
    // The owner as a player fighter; none for any other owner.
    std::shared_ptr<PlayerFighter> Hero() const;
    // The current pass's targets.
    ContextSupport::ObjectList Targets() const;

    std::int32_t Int(const std::string& formula) const;
    // The formula's damage to the targets, modifier Standard.
    void Hit(const std::string& damage) const;
    void HitTargets(std::int32_t amount) const;
    void BaseBuffTargets(Resources::EBuff buff, const std::string& value) const;
    void BuffTargets(const std::shared_ptr<Resources::Buff>& buff, const std::string& value) const;
    void BaseBuffOwner(Resources::EBuff buff, const std::string& value) const;
    // Adds the formula's value to the owner's stat.
    void AddToOwner(Resources::EStat stat, const std::string& amount) const;
    // The owner draws from its draw pile only (no reshuffle), without blink or popup.
    void DrawFromPile(const std::string& amount) const;
    // Cards for the owner at `dest`, without blink; the upgrade is evaluated before the amount.
    void Spawn(const std::shared_ptr<Resources::Card>& data, Resources::EDestination dest, const std::string& amount,
               const std::string& upgrade, bool showPopup) const;
    // The card's cost formula becomes that number, never below 0.
    void SetCost(std::int32_t cost, std::uint32_t turns) const;

private:
    ICardContext* _ctx;
    FighterPtr _owner;
    std::shared_ptr<BattleCard> _card;
};

// A card that behaves as its base with its own asset's values.
#define RAID_PLAIN_CARD(Name, BaseClass)                                                                               \
    class Name : public BaseClass {                                                                                    \
        SYS_OBJECT(Name)                                                                                               \
                                                                                                                       \
    public:                                                                                                            \
        Name() = default;                                                                                              \
    };

class BaseStrike : public CardScript {
    SYS_OBJECT(BaseStrike)

public:
    BaseStrike() = default;
    std::string ApplyCount() const override { return Count; }
    void OnApply() override;

    std::string Damage;
    std::string Count;
};

class BaseStrikeAndBaseBuff : public BaseStrike {
    SYS_OBJECT(BaseStrikeAndBaseBuff)

public:
    BaseStrikeAndBaseBuff() = default;
    void OnApply() override;

    Resources::EBuff Buff = Resources::EBuff::None;
    std::string BuffValue;
};

class BaseStrikeAndShuffle : public BaseStrike {
    SYS_OBJECT(BaseStrikeAndShuffle)

public:
    BaseStrikeAndShuffle() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Card> ShuffleCard;
    Resources::EDestination ShuffleDest = Resources::EDestination::None;
    std::string ShuffleAmount;
    std::string ShuffleUpgrade;
};

class BuffStarter : public CardScript {
    SYS_OBJECT(BuffStarter)

public:
    BuffStarter() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Buff> Buff;
    std::string BuffValue;
};

class BaseBuffStarter : public CardScript {
    SYS_OBJECT(BaseBuffStarter)

public:
    BaseBuffStarter() = default;
    void OnApply() override;

    Resources::EBuff Buff = Resources::EBuff::None;
    std::string BuffValue;
};

class StatChanger : public CardScript {
    SYS_OBJECT(StatChanger)

public:
    StatChanger() = default;
    void OnApply() override;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
};

// Spawns cards for the owner, with the popup.
class CardShuffler : public CardScript {
    SYS_OBJECT(CardShuffler)

public:
    CardShuffler() = default;
    void OnApply() override;

    std::shared_ptr<Resources::Card> ShuffleCard;
    Resources::EDestination ShuffleDest = Resources::EDestination::None;
    std::string ShuffleAmount;
    std::string ShuffleUpgrade;
};

// A card that lets its player choose cards of one pile and then acts on the choice. The card's
// DialogChoice is 1 while a dialog of it waits for the answer, so a card rebuilt after a load
// attaches its handler again and the answer still takes effect.
class DialogCard : public CardScript {
    SYS_OBJECT(DialogCard)

public:
    DialogCard() = default;
    void OnInit(ICardContext& ctx) override;
    // Several candidates open a dialog; one is taken at once; none runs only DoSecondary.
    void OnApply() override;

    virtual std::vector<CardDialogEntry> GetCandidates(const std::shared_ptr<PlayerFighter>& pfighter) = 0;
    // The least and most cards to choose.
    virtual std::pair<std::int32_t, std::int32_t> GetAmounts() = 0;
    // Once per play, whatever the choice, before DoPrimary.
    virtual void DoSecondary() {}
    virtual void DoPrimary(const std::shared_ptr<PlayerFighter>& pfighter, const std::vector<CardDialogEntry>& entries) = 0;

    // Entries (id, data, effective upgrade) of the pile's cards that `keep` accepts (all without
    // it), in pile order.
    static std::vector<CardDialogEntry> EntriesOf(const PlayerFighter::Pile& pile,
                                                  const std::function<bool(const BattleCard&)>& keep = {});
    // The chosen entries' cards still in that pile, in answer order; the others are skipped.
    static std::vector<std::shared_ptr<BattleCard>> ChosenIn(const PlayerFighter& pfighter, Resources::EDeck deck,
                                                             const std::vector<CardDialogEntry>& entries);

protected:
    // The dialog's answer.
    void OnSelect(const std::vector<CardDialogEntry>& selection);
};

// The base classes, in registration order (DialogCard is abstract and left out).
std::vector<const Sys::TypeInfo*> BaseCardScriptTypes();

} // namespace Raid::Scripts::Cards
