#pragma once
// Cards that act not when played but while they sit in their owner's hand (at an end of turn,
// when any card is played, or when the card itself moves), and cards with no behaviour of their
// own. "In hand" is tested at each event: the owner is a player fighter and this card is in its
// hand at that moment.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Scripts/Cards/CardBases.h"

namespace Raid::Scripts::Cards {

// Hurts its holder at the holder's own ends of turn, without modifiers.
class Acid : public CardScript {
    SYS_OBJECT(Acid)

public:
    Acid() = default;
    void OnInit(ICardContext& ctx) override;

    std::string Damage;
};

RAID_PLAIN_CARD(Burn, Acid)

// Hurts its holder, piercing, whenever any player fighter plays a card.
class Agony : public CardScript {
    SYS_OBJECT(Agony)

public:
    Agony() = default;
    void OnInit(ICardContext& ctx) override;

    std::string Amount;
};

// Gives `Energy` each time it comes into the hand.
class Emptiness : public CardScript {
    SYS_OBJECT(Emptiness)

public:
    Emptiness() = default;
    void OnInit(ICardContext& ctx) override;

    std::string Energy;
};

// At every fighter's end of turn, the base buff `Buff` with value `Amount` on its holder.
class Failure : public CardScript {
    SYS_OBJECT(Failure)

public:
    Failure() = default;
    void OnInit(ICardContext& ctx) override;

    Resources::EBuff Buff = Resources::EBuff::None;
    std::string Amount;
};

// As Failure, with the value `BuffValue`.
class Guilt : public CardScript {
    SYS_OBJECT(Guilt)

public:
    Guilt() = default;
    void OnInit(ICardContext& ctx) override;

    Resources::EBuff Buff = Resources::EBuff::None;
    std::string BuffValue;
};

// While held, the owner's base buff Limitations counts down the cards it may still play.
class Limitations : public CardScript {
    SYS_OBJECT(Limitations)

public:
    Limitations() = default;
    void OnInit(ICardContext& ctx) override;

    std::string Amount;
};

// At every fighter's end of turn, a piercing hit of `Amount` per card in its holder's hand.
class Penalty : public CardScript {
    SYS_OBJECT(Penalty)

public:
    Penalty() = default;
    void OnInit(ICardContext& ctx) override;

    std::string Amount;
};

// At every fighter's end of turn, a hit of `Amount` on its holder.
class Pox : public CardScript {
    SYS_OBJECT(Pox)

public:
    Pox() = default;
    void OnInit(ICardContext& ctx) override;

    std::string Amount;
};

// `Stat` and `StatValue` are the asset's variables; no operation reads them.
class Leech : public CardScript {
    SYS_OBJECT(Leech)

public:
    Leech() = default;

    Resources::EStat Stat = Resources::EStat::None;
    std::string StatValue;
};

RAID_PLAIN_CARD(FallensMark, Leech)
RAID_PLAIN_CARD(Disrupted, CardScript)
RAID_PLAIN_CARD(Klutz, CardScript)
RAID_PLAIN_CARD(Necronomicurse, CardScript)
RAID_PLAIN_CARD(Oozed, CardScript)
RAID_PLAIN_CARD(Spasm, CardScript)
RAID_PLAIN_CARD(Stumble, CardScript)
RAID_PLAIN_CARD(Trauma, CardScript)
RAID_PLAIN_CARD(Vertigo, CardScript)

// In registration order.
std::vector<const Sys::TypeInfo*> HeldCardScriptTypes();

} // namespace Raid::Scripts::Cards
