#pragma once
// The events a player fighter sends about its cards, its draw pile and its turn start. Each is sent
// once through the world with the fighter as target. Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>

#include "Raid/Logic/Events/RaidEvents.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/Interfaces/BattleObjects.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Raid {

enum class ECardChangeFlag : std::uint8_t { None = 0, TurnEnded = 1, ShowPopup = 2, ShowBlink = 4 };
SYS_TYPE_OF(ECardChangeFlag);
SYS_FLAG_ENUM(ECardChangeFlag);

class CardChangedEvent : public RaidEvent {
    SYS_OBJECT(CardChangedEvent)

public:
    using RaidEvent::RaidEvent;

    bool IsTurnEnded() const noexcept { return HasAnyFlag(Flags, ECardChangeFlag::TurnEnded); }
    bool ShowPopup() const noexcept { return HasAnyFlag(Flags, ECardChangeFlag::ShowPopup); }
    bool ShowBlink() const noexcept { return HasAnyFlag(Flags, ECardChangeFlag::ShowBlink); }

    ECardChangeFlag Flags = ECardChangeFlag::None;
};

// A card entered a pile of the fighter.
class CardMovedEvent final : public CardChangedEvent {
    SYS_OBJECT(CardMovedEvent)

public:
    using CardChangedEvent::CardChangedEvent;

    FighterPtr SourceFighter;
    std::shared_ptr<BattleCard> Card;
    Resources::EDeck From = Resources::EDeck::None;
    Resources::EDeck To = Resources::EDeck::None;
    WorldObjectPtr Source;
};

// One play of a card: the pile it came from, the pile it is meant for, the card and the target.
class CardActionEvent : public BattleEvent {
    SYS_OBJECT(CardActionEvent)

public:
    using BattleEvent::BattleEvent;

    Resources::EDeck Source = Resources::EDeck::None;
    Resources::EDeck Destination = Resources::EDeck::None;
    std::shared_ptr<BattleCard> Card;
    FighterPtr MainTarget;
};

class CardStartUseEvent final : public CardActionEvent {
    SYS_OBJECT(CardStartUseEvent)

public:
    using CardActionEvent::CardActionEvent;
};

class CardUsedFinalEvent final : public CardActionEvent {
    SYS_OBJECT(CardUsedFinalEvent)

public:
    using CardActionEvent::CardActionEvent;
    bool IsAutoUse = false;
};

class CardUsedEvent final : public CardActionEvent {
    SYS_OBJECT(CardUsedEvent)

public:
    using CardActionEvent::CardActionEvent;
    Sys::Array<FighterPtr> Targets;
};

class CardAppliedEvent final : public CardActionEvent {
    SYS_OBJECT(CardAppliedEvent)

public:
    using CardActionEvent::CardActionEvent;
    bool IsAutoUse = false;
};

// The player fighter's turn start is complete (cards drawn, energy gained); Battle is not set.
class TurnStartedEvent final : public TurnToggledEvent {
    SYS_OBJECT(TurnStartedEvent)

public:
    using TurnToggledEvent::TurnToggledEvent;
    std::int32_t Turn = 0;
};

// The discard pile went onto the draw pile.
class DrawShuffledEvent final : public RaidEvent {
    SYS_OBJECT(DrawShuffledEvent)

public:
    using RaidEvent::RaidEvent;
};

} // namespace Raid
