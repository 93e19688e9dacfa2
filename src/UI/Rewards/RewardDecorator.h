#pragma once
// The reward groups of the result screens and the tile of one reward as the relic tiles build on
// it: a caption (the format with the amount put in, or the item's name), a counter, the item's
// description and icon, the tooltip texts, the selection glow and clicks that can be blocked.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Input/PointerEvents.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/UI/Addressables/AssetHolders.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Items/ItemDecorator.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine
namespace Platform::UI::Tooltips {
class TooltipTrigger;
}

namespace UI {

class EntitiesDatabase;

// A group of rewards of one kind; a group without entries tags a tile that shows no loot entry.
class Reward {
public:
    enum class EType : std::int32_t {
        None = 0,
        Card = 1,
        Relic = 2,
        Potion = 3,
        Token = 4,
        RelicBuff = 5,
        RelicDebuff = 6,
        RelicEquipment = 7,
        PotionInstant = 8,
        RelicSpecial = 9,
        Currency = 10,
    };

    virtual ~Reward() = default;
    virtual EType Type() const = 0;
    virtual std::int32_t Count() const = 0;

    bool IsCurrency() const { return Type() == EType::Currency; }
    bool IsToken() const { return Type() == EType::Token; }
    bool IsRelic() const;
    bool IsPotion() const { return Type() == EType::Potion || Type() == EType::PotionInstant; }
};

// Entries of one loot category, each with its index in the loot result's list of that category.
template <class T>
class TypedReward : public Reward {
public:
    explicit TypedReward(EType type) : _type(type) {}
    EType Type() const override { return _type; }
    std::int32_t Count() const override { return static_cast<std::int32_t>(_items.size()); }
    void Add(std::shared_ptr<T> item, std::int32_t index) { _items.emplace_back(std::move(item), index); }
    const std::vector<std::pair<std::shared_ptr<T>, std::int32_t>>& Items() const noexcept { return _items; }

private:
    EType _type;
    std::vector<std::pair<std::shared_ptr<T>, std::int32_t>> _items;
};

// Relic, RelicBuff, RelicDebuff, RelicEquipment or RelicSpecial.
class RelicReward final : public TypedReward<Raid::LootRelic> {
public:
    explicit RelicReward(EType type) : TypedReward(type) {}
};

class RewardDecorator : public ItemEventProxy<RewardDecorator>, public Engine::IPointerClickHandler {
    SYS_OBJECT(RewardDecorator)

public:
    using RelicEntry = Raid::LootEntry<Raid::Resources::Relic>;

    RewardDecorator() { SkipPerFrameCallbacks(); }
    ~RewardDecorator() override;

    const std::shared_ptr<Reward>& GetReward() const noexcept { return _reward; }
    std::int32_t Index() const noexcept { return _index; }
    std::int32_t Amount() const noexcept { return _amount; }
    // The same amount changes nothing; else the caption (with a format) and the counter follow.
    void SetAmount(std::int32_t amount);
    const std::string& Format() const noexcept { return _format; }
    std::string AmountText() const;
    void SetAmountText(const std::string& text);
    bool IsSelected() const noexcept { return _selected; }

    void Setup(std::shared_ptr<Reward> reward, std::int32_t index, std::int32_t amount, std::string format);
    // A loot entry: its visual, icon, name (the caption unless a format is given), description and
    // tooltip texts. The entities table is for the tiles built on this one.
    virtual Sys::Task<> Setup(std::shared_ptr<Reward> reward, std::int32_t index, std::shared_ptr<RelicEntry> item,
                              std::int32_t amount, std::shared_ptr<const EntitiesDatabase> entities, std::string format);
    // Written to the localized remote tooltip of the trigger's view, when it has one.
    void SetTooltipText(const std::string& itemName, const std::string& itemDescription);
    void ForceCloseTooltip();
    // Opaque black keeps the shadow's own colour.
    void EnableHighlight(Sys::Color highlightColor);
    void DisableHighlight();

    // Blocked clicks go nowhere; others go to the handlers.
    void OnPointerClick(Engine::PointerEventData& data) override;
    PointerEventDataHandler OnPointerClickEvt;

    // Parts of the view template.
    Engine::Ref<Engine::Label> txtCaption;
    Engine::Ref<Engine::Label> txtCounter;
    Engine::Ref<Engine::Label> txtDescription;
    Engine::Ref<Engine::Image> imgIcon;
    Engine::Ref<GlowShadow> shadow;
    bool IsCupReward = false;
    Engine::Ref<Platform::UI::Tooltips::TooltipTrigger> TooltipTrigger;

    bool BlockClick = false;

protected:
    void OnDestroy() override;

private:
    static Sys::Task<> RunSetup(Engine::Ref<RewardDecorator> self, std::shared_ptr<Reward> reward, std::int32_t index,
                                std::shared_ptr<RelicEntry> item, std::int32_t amount, std::string format);
    void KillAnims();

    std::shared_ptr<Reward> _reward;
    std::int32_t _index = -1;
    std::int32_t _amount = 0;
    std::string _format;
    Platform::Addressables::AssetHolder _asset;
    Engine::TweenPtr _anim;
    bool _selected = false;
};

} // namespace UI
