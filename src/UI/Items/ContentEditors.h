#pragma once
// The preview components content designers place in a preview scene while they author cards,
// potions and relics; the data layer's content-creator records point to them as their viewer. In
// the game they carry their configuration only.

#include <cstdint>
#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"

namespace Raid {
class Player;
class Relic;
} // namespace Raid
namespace Raid::Resources {
class Card;
class Potion;
class Relic;
} // namespace Raid::Resources

namespace UI {

class CardDecorator;
class EntitiesDatabase;
class RelicDecorator;
class SimpleCardSource;

class ContentEditor : public Engine::Component {
    SYS_OBJECT(ContentEditor)

public:
    std::shared_ptr<const EntitiesDatabase> entities;
    // The raid player the previews are evaluated for.
    std::shared_ptr<Raid::Player> player_;

protected:
    ContentEditor() { SkipPerFrameCallbacks(); }
};

class CardEditor final : public ContentEditor {
    SYS_OBJECT(CardEditor)

public:
    Engine::Ref<CardDecorator> Card;
    std::shared_ptr<Raid::Resources::Card> Data;
    bool IsActive = true;
    bool IsCostModified = false;
    std::int32_t Upgrade = 0;

protected:
    // What the preview tool last built.
    std::shared_ptr<Raid::Resources::Card> _dataPrev;
    std::shared_ptr<SimpleCardSource> _card;
};

class PotionEditor final : public ContentEditor {
    SYS_OBJECT(PotionEditor)

public:
    std::shared_ptr<Raid::Resources::Potion> Data;
    std::int32_t Upgrade = 0;

protected:
    std::shared_ptr<Raid::Resources::Potion> dataPrev_;
};

class RelicEditor final : public ContentEditor {
    SYS_OBJECT(RelicEditor)

public:
    std::shared_ptr<Raid::Resources::Relic> Data;
    std::int32_t Value = 0;
    std::int32_t Upgrade = 0;

protected:
    std::shared_ptr<Raid::Relic> _relic;
    std::shared_ptr<Raid::Resources::Relic> _dataPrev;
    Engine::Ref<RelicDecorator> _decoratorBrief;
};

} // namespace UI
