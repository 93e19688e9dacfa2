#pragma once
// The item sources a view is filled from: what an item view asks of the card, relic or potion it
// shows, whatever holds it (a deck card, a card in a battle, a bare data asset). Interfaces only;
// the texts of a card view are evaluated in the source's own context.

#include <cstdint>
#include <memory>
#include <string>

namespace Platform::Expressions {
class IContext;
}
namespace Raid {
class PlayerCardEntry;
enum class EBattleCardFlag : std::uint32_t;
} // namespace Raid
namespace Raid::Resources {
class RarityItem;
} // namespace Raid::Resources

namespace Platform::Localization::Items {

class IItem {
public:
    virtual ~IItem() = default;

    virtual std::shared_ptr<Raid::Resources::RarityItem> Data() const = 0;
    virtual std::string Name() const = 0;
    virtual std::int32_t Upgrade() const = 0;
    virtual bool IsUnlocked() const = 0;
};

class ICard : public IItem {
public:
    virtual std::int32_t EnergyCost() const = 0;
    virtual bool IsEnergyCostModified() const = 0;
    virtual bool IsPlayable() const = 0;
    virtual bool IsExhaust() const = 0;
    virtual std::shared_ptr<Raid::PlayerCardEntry> Entry() const = 0;
    virtual bool IsVariableEnergy() const = 0;
    virtual bool IsUpgraded() const = 0;
    // Where the card's texts are evaluated; none means an empty context.
    virtual std::shared_ptr<Platform::Expressions::IContext> Context() const = 0;
    virtual Raid::EBattleCardFlag Flags() const = 0;
};

} // namespace Platform::Localization::Items
