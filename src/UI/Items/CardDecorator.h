#pragma once
// The one card face of the game (hand, deck, dialogs, rewards, stalls, offers, collections):
// filled from an ICard, it loads the card's visual and then shows name, type, cost, frame look,
// upgrade state, battle status badges, a dimmed look when unplayable, zoom, glow, dissolve and
// blink. Only the newest of overlapping set-ups of one view finishes (a generation counter).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Platform/UI/Addressables/AssetReference.h"
#include "Platform/UI/Utils/PlatformFeedback.h"
#include "Platform/UI/Utils/TweenContainer.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Items/ItemDecorator.h"
#include "UI/Items/ItemSources.h"

namespace Engine {
class CanvasGroup;
class DissolveEffect;
class Image;
class Label;
class ParticleEffect;
class Sprite;
} // namespace Engine
namespace Platform::Localization::Items {
class CardVisual;
}
namespace Platform::UI {
class RemoteTooltip;
class UIDissolver;
} // namespace Platform::UI
namespace Raid::Resources {
class Card;
enum class ECardColorType : std::int32_t;
} // namespace Raid::Resources
namespace Common::Resources {
enum class ERarity : std::int32_t;
enum class ECurrency : std::int32_t;
enum class ECustomizationType : std::uint8_t;
} // namespace Common::Resources

namespace UI {

class CardDecorator;

// A frame look of cards.
struct CardFrameVisual {
    Common::Resources::ERarity cardRarity{};
    Raid::Resources::ECardColorType cardColorType{};
    std::shared_ptr<Engine::Sprite> cardFrameSprite;
    std::shared_ptr<Engine::Sprite> cardCostSprite;
    std::shared_ptr<Engine::Sprite> upgradedCardCostSprite;
};

// What the item views read of the common UI entity table.
class EntitiesDatabase {
public:
    std::map<Common::Resources::ERarity, Sys::Color> RarityColors;
    Sys::Color DefaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::map<Raid::Resources::ECardType, std::shared_ptr<Engine::Sprite>> CardTypeSprites;
    std::vector<CardFrameVisual> CardVisuals;
    std::shared_ptr<Engine::Sprite> DummyPotion;
    struct RelicRarityInfo {
        Common::Resources::ERarity Rarity{};
        Sys::Color TextColor{1.0f, 1.0f, 1.0f, 1.0f};
    };
    std::vector<RelicRarityInfo> RelicRarities;
    // The two frame pictures of shard icons of a rarity.
    struct ShardRarityInfo {
        Common::Resources::ERarity Rarity{};
        std::shared_ptr<Engine::Sprite> BigIcon;
        std::shared_ptr<Engine::Sprite> BigIcon2;
    };
    std::vector<ShardRarityInfo> ShardRarities;

    // Common, Uncommon, Rare and Epic have their colours; anything else the default.
    Sys::Color GetRarityColor(Common::Resources::ERarity rarity) const;
    std::shared_ptr<Engine::Sprite> GetCardTypeSprite(Raid::Resources::ECardType type) const;
    // Upgrades 0 to 3 have the Common to Epic colours; others the default.
    Sys::Color GetRarityColoByUpgrade(std::int32_t upgrade) const;
    // The first entry of that rarity, or none.
    const RelicRarityInfo* GetRelicRarityInfo(Common::Resources::ERarity rarity) const;
    const ShardRarityInfo* GetShardRarityInfo(Common::Resources::ERarity rarity) const;

    // The profile and reward views' part (defined with them, in UI/Rewards).
    Sys::Color NicknameDefaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    Sys::Color NicknamePremiumColor{1.0f, 1.0f, 1.0f, 1.0f};
    struct CustomizationTypeInfo {
        Common::Resources::ECustomizationType Type{};
        Platform::Localization::LKeyPtr Name;
        Platform::Localization::LKeyPtr Description;
    };
    std::vector<CustomizationTypeInfo> CustomizationTypes;
    // The display record of one currency.
    struct CurrencyUiData {
        Common::Resources::ECurrency Currency{};
        std::shared_ptr<Engine::Sprite> Icon;
    };
    std::vector<CurrencyUiData> CurrenciesUiData;
    // The templates of the common reward tile and of the new-item views.
    std::shared_ptr<const Engine::SceneObject> CommonReward;
    std::shared_ptr<const Engine::SceneObject> NewCard;
    std::shared_ptr<const Engine::SceneObject> NewRelic;
    std::shared_ptr<const Engine::SceneObject> NewPotion;
    Sys::Color GetNicknameColor(bool isAdvancedPremium) const;
    // The first entry of that kind, or none.
    const CustomizationTypeInfo* GetCustomizationTypeInfo(Common::Resources::ECustomizationType type) const;
};

// The sounds of a card's moves.
struct CardFlowSounds {
    Platform::Utils::EventReference Spawn, Select, Pickup, Place, Discard, Dissolve;
};

// One battle status badge: its template, the flag it shows, its dissolve colour and sound.
struct CardStatusInfo {
    std::shared_ptr<const Engine::SceneObject> Prefab;
    Raid::EBattleCardFlag CardFlag{};
    Sys::Color DissolveColor{1.0f, 1.0f, 1.0f, 1.0f};
    Platform::Utils::EventReference Sound;
};
struct CardStatusFlow {
    std::optional<std::vector<CardStatusInfo>> Items;
    CardStatusInfo Empty;
    // The first entry sharing a bit with the flag, else Empty.
    const CardStatusInfo& GetStatus(Raid::EBattleCardFlag flag) const;
};

// One status badge on a card: dissolves in, and out before it goes.
class CardStatusDecorator final : public Engine::Component {
    SYS_OBJECT(CardStatusDecorator)

public:
    static constexpr float DelayTime = 1.0f;
    static constexpr float AppearTime = 0.5f;
    static constexpr float DisappearTime = 0.5f;

    CardStatusDecorator() { SkipPerFrameCallbacks(); }
    ~CardStatusDecorator() override;

    void Show(const CardStatusInfo& info, bool delay);
    void Hide();
    const CardStatusInfo& Info() const noexcept { return _info; }

    Engine::Ref<Engine::Image> _abilityImage;
    Engine::Ref<Engine::Image> _abilityIcon;
    Engine::Ref<Engine::DissolveEffect> _dissolve;
    // The dissolve factor: 0 fully shown, 1 fully dissolved.
    float dissolveFactor = 1.0f;

protected:
    void OnDestroy() override;

private:
    void Showing();
    Engine::TweenPtr FactorTo(float value, float duration);

    CardStatusInfo _info;
    Platform::Utils::TweenContainer _anims;
};

// The drag events of a card view, for the battle hand.
class DragCard final : public ItemEventProxy<DragCard>,
                       public Engine::IBeginDragHandler,
                       public Engine::IDragHandler,
                       public Engine::IEndDragHandler {
    SYS_OBJECT(DragCard)

public:
    DragCard() { SkipPerFrameCallbacks(); }
    void OnBeginDrag(Engine::PointerEventData& data) override { Handle(OnBeginDragEvt, &data); }
    void OnDrag(Engine::PointerEventData& data) override { Handle(OnDragEvt, &data); }
    void OnEndDrag(Engine::PointerEventData& data) override { Handle(OnEndDragEvt, &data); }

    Engine::Ref<CardDecorator> Card;
    PointerEventDataHandler OnBeginDragEvt, OnDragEvt, OnEndDragEvt;
};

class CardDecorator final : public ForwardingItemDecorator<CardDecorator>, public IItemDecorator, public IEngineObject {
    SYS_OBJECT(CardDecorator)

public:
    static inline const Sys::Color ModifiedCostColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr float FadeBackground = 0.75f;
    static constexpr float FadeOther = 0.65f;
    static constexpr float AvailabilityTime = 1.05f;

    struct TypeColors {
        Sys::Color Attack, Skill, Power, Curse, Status, Default;
    };

    CardDecorator();
    ~CardDecorator() override;

    // True when this call's result was applied; a failed visual or frame-look lookup faults it.
    Sys::Task<bool> Setup(std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<ICard> source,
                          std::shared_ptr<const CardFlowSounds> sounds, std::shared_ptr<const CardStatusFlow> statusFlow,
                          bool draggable);
    void Setup(const EntitiesDatabase& entities, bool isCostModified, bool isPlayable, std::int32_t upgrade,
               Raid::EBattleCardFlag flags);
    Sys::Task<> SetData(std::shared_ptr<Raid::Resources::Card> data);

    void UpdateCost(bool isCostModified, bool unused = false);
    void ToggleCost(bool isCostModified);
    void UpdateUpgrade(std::int32_t upgrade);
    void UpdateFlags(Raid::EBattleCardFlag previous, Raid::EBattleCardFlag current, bool delay);
    void UpdateDescription(const std::string& upgradeDifference);
    void ApplyVisual();
    void SetCardName(const std::string& value, bool isUpgraded);
    // A coloured card takes the look of its rarity (none is a Sys::InvalidOperationException); a
    // colourless one the first colourless look, or an empty one.
    static CardFrameVisual GetCardVisual(const Raid::Resources::Card& data, const std::vector<CardFrameVisual>& cardVisuals);
    Sys::Color GetTypeColor(Raid::Resources::ECardType cardType) const;
    void HideAllVFX();
    Engine::Transform* EnableTrailVfx(Common::Resources::ERarity rarity);
    void BlinkCard(std::function<void()> onComplete, bool showBlink, bool showPopup);
    static Sys::Color CalcColor(const Sys::Color& color, bool active, float fadeCoeff);

    // IItemDecorator
    Engine::RectTransform* LayoutRect() const override { return rectTransform(); }
    void Touch(bool soft) override;
    void Untouch() override;
    void ToggleZoom(bool active) override { ItemDecorator<CardDecorator>::ToggleZoom(active); }
    void ToggleHighlight(bool active, bool activeGlowAnimation, bool enoughEnergy, float highlightPower) override
    {
        ItemDecorator<CardDecorator>::ToggleHighlight(active, activeGlowAnimation, enoughEnergy, highlightPower);
    }
    void ToggleVariablesHint(bool enable) override;
    void ToggleAvailability(bool active, bool showEffects, bool dontModifyCostColor) override;
    void ToggleFreeze(bool isFrozen) override { _isFrozen = isFrozen; }
    void Dissolve(float duration, std::function<void()> onFinish) override;
    // IEngineObject
    Engine::SceneObject* ViewObject() const override { return sceneObject(); }
    Engine::Transform* ViewTransform() const override { return transform(); }

    const std::shared_ptr<ICard>& Source() const noexcept { return _source; }
    const std::shared_ptr<Raid::Resources::Card>& CardData() const noexcept { return _data; }
    std::string CardDescription() const;
    DragCard* GetDragCard() const noexcept { return _dragCard.get(); }
    Engine::Transform* CardRoot() const noexcept { return _cardRoot.get(); }
    std::shared_ptr<Platform::Localization::Items::CardVisual> Visual() const;
    const std::map<Raid::EBattleCardFlag, Engine::Ref<CardStatusDecorator>>& Statuses() const noexcept
    {
        return _statuses;
    }

    // Parts of the view template.
    Engine::Ref<Engine::Label> Type, Name, Description, Cost;
    Engine::Ref<Engine::Image> cardFrameImage, cardBackgroundImage, cardCostImage, CardType;
    TypeColors typeColors{};
    Raid::UI::RarityParticles RarityParticles;
    std::vector<Engine::Ref<Engine::Transform>> vfxList;
    Sys::Color NotEnoughEnergyColor{1.0f, 0.0f, 0.0f, 1.0f};
    Engine::Ref<Platform::UI::RemoteTooltip> RemoteTooltip;
    Engine::Ref<Platform::UI::UIDissolver> _uiDissolver;
    Engine::Ref<Engine::Transform> _cardRoot;
    Engine::Ref<Engine::ParticleEffect> blinkVFX;
    Engine::Ref<Engine::CanvasGroup> _rootGroup;
    // Template layers that effects elsewhere animate; this view only keeps them.
    Engine::Ref<Engine::ParticleEffect> trailVFX;
    Engine::Ref<Engine::Image> CardForeground;

protected:
    void OnDestroy() override;
    bool EventsFrozen() const noexcept override { return _isFrozen; }

private:
    static Sys::Task<bool> RunSetup(Engine::Ref<CardDecorator> self, std::shared_ptr<const EntitiesDatabase> entities,
                                    std::shared_ptr<ICard> source, std::shared_ptr<const CardFlowSounds> sounds,
                                    std::shared_ptr<const CardStatusFlow> statusFlow, bool draggable, int generation);
    void PlayFlowSound(const Platform::Utils::EventReference CardFlowSounds::*sound) const;

    Sys::Color _cardTypeColorInitial, _cardImageColorInitial, _cardBackColorInitial;
    Sys::Color _cardNameColorInitial, _cardNameColor;
    Sys::Color _cardCostColorInitial{1.0f, 1.0f, 1.0f, 1.0f};
    Sys::Color _colorCostColor{1.0f, 1.0f, 1.0f, 1.0f};
    Platform::Utils::TweenContainer _anims;
    std::shared_ptr<ICard> _source;
    std::shared_ptr<Raid::Resources::Card> _data;
    Engine::Ref<DragCard> _dragCard;
    std::shared_ptr<ICard> _sourceNotUpgraded;
    std::shared_ptr<const CardFlowSounds> _soundFlow;
    std::shared_ptr<const CardStatusFlow> _statusFlow;
    CardFrameVisual _cardVisual;
    bool _isFrozen = false;
    std::map<Raid::EBattleCardFlag, Engine::Ref<CardStatusDecorator>> _statuses;
    Platform::Addressables::AssetReferencePtr _asset;
    std::atomic<int> _counter{0};
};

} // namespace UI
