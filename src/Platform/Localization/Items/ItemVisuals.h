#pragma once
// The visual records of raid items (the client data that holds an item's localization keys) and
// the lookup from an item's asset reference to its loaded record. Records are authored data; in
// this program they come from a JSON catalogue (docs/localization.md) loaded into a VisualCatalog.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization/LString.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Raid::Resources {
class Card;
class Potion;
class Relic;
class Buff;
class Building;
class Creature;
class Hero;
class Event;
} // namespace Raid::Resources

namespace Platform::Logic::Resources {
class AssetReference;
}

namespace Platform::Localization::Items {

class Visual {
public:
    virtual ~Visual() = default;
    // The records' sprites, templates, effects and sounds are engine assets, named by key here.
    std::string Sprite;
};

// The name key's text without trailing spaces, CRs and LFs.
std::string NameLocalized(const LKeyPtr& name);
std::string TrimEnd(std::string text);

class CardVisual final : public Visual {
public:
    LKeyPtr Name = std::make_shared<LKey>();
    LKeyPtr Description = std::make_shared<LKey>();
    bool IsSequential = true;
    Sys::Vector2 Offset{};
    Sys::Vector2 Scale{1.0f, 1.0f};
    float DescriptionScale = 1.0f;
    Sys::Color GlowColor{0.4716f, 0.2567f, 0.1179f, 1.0f};
    std::string Fx;
};

class PotionVisual final : public Visual {
public:
    LKeyPtr Name = std::make_shared<LKey>();
    LKeyPtr Description = std::make_shared<LKey>();
    bool IsSequential = true;
};

class RelicVisual final : public Visual {
public:
    LKeyPtr Name = std::make_shared<LKey>();
    LKeyPtr Description = std::make_shared<LKey>();
    LKeyPtr Flavor = std::make_shared<LKey>();
    bool IsSequential = true;
    bool ShowValue = false;
};

class BuffVisual final : public Visual {
public:
    LKeyPtr Name = std::make_shared<LKey>();
    LKeyPtr Description = std::make_shared<LKey>();
    LKeyPtr DescriptionBrief = std::make_shared<LKey>();
    bool IsSequential = true;
    Sys::Vector2 Offset{};
    Sys::Vector2 Scale{1.0f, 1.0f};
};

class BuildingVisual final : public Visual {
public:
    LKeyPtr Name = std::make_shared<LKey>();
    LKeyPtr Description = std::make_shared<LKey>();
};

class FighterVisual final : public Visual {
public:
    LKeyPtr Name = std::make_shared<LKey>();
    std::string Decorator;
    float PortraitScale = 1.0f;
    Sys::Vector2 PortraitOffset{};
    std::string DeathSound, LeaveSound, ResurrectSound;
};

struct EventChoice {
    std::string CodeName;
    LKeyPtr Name = std::make_shared<LKey>();
    LKeyPtr DescriptionFailed = std::make_shared<LKey>();
    LKeyPtr Description = std::make_shared<LKey>();
};

struct EventChoiceBlock {
    std::int32_t Id = 0;
    LKeyPtr Description = std::make_shared<LKey>();
    std::vector<EventChoice> Choices;
};

class EventVisual final : public Visual {
public:
    LKeyPtr Name = std::make_shared<LKey>();
    std::vector<EventChoiceBlock> Blocks;
    // The first block with that id, or null.
    const EventChoiceBlock* GetBlock(std::int32_t id) const;
};

// A dungeon's look and sound in its rooms.
class DungeonEnvironmentVisual final : public Visual {
public:
    std::string Background;
    std::vector<std::string> TracksBattle;
    std::string AmbientName;
};

enum class EApplyType : std::int32_t { Instant = 0, Projectile = 1 };

// One side of an item's use: where it plays on the fighter, with its animation and sounds.
struct ApplyInfo {
    std::string Slot;
    std::string Animation;
    float AnimationDuration = 0.0f;
    std::string AnimationSound;
    std::string Sound;
};

struct ProjectileInfo {
    std::string Vfx;
    float Speed = 0.0f;
    std::string Fly;
};

// How a card or potion's use is shown: at once, or as a projectile that flies to its target.
class ItemApplyVisual final : public Visual {
public:
    EApplyType Type = EApplyType::Instant;
    ApplyInfo Apply;
    ProjectileInfo Projectile;
    ApplyInfo Hit;
    std::string HitVfx;
    float HitVfxDuration = 2.0f;
    float HitVfxDecorateDuration = 0.0f;

    bool IsProjectile() const noexcept { return Type == EApplyType::Projectile; }
};

class ShakeEffectVisual final : public Visual {
public:
    float ShakeEffectDuration = 1.0f;
    float ShakeStrength = 15.0f;
    std::int32_t ShakeVibrato = 20;
    float ShakeRandomness = 0.2f;
    std::int32_t ShakeLoops = 1;
    float ScaleEndValue = 0.05f;
    float ScaleDuration = 0.5f;
};

// A village character's look: name, pictures and dialog lines, counted from 1 in the data.
class VillageCharacterUiData final : public Visual {
public:
    struct DialogsByLevel {
        std::int32_t DialogIndex = 0;
        std::int32_t TextIndex = 0;
        LKeyPtr Text;
    };

    LKeyPtr Name;
    // Sprite names, as the visual records hold them.
    std::string BigSprite;
    std::string Icon;
    std::vector<DialogsByLevel> DialogsIndexes;
    LKeyPtr DefaultDialog;

    // Line `textIndex` of dialog `dialogIndex`, both from 0; null for dialog -1 or a missing line.
    LKeyPtr GetText(std::int32_t dialogIndex, std::int32_t textIndex) const;
};

// The keys whose texts an item shows, in the order the item views read them.
std::vector<LKeyPtr> TextsLocalized(const CardVisual& v);
std::vector<LKeyPtr> TextsLocalized(const PotionVisual& v);
std::vector<LKeyPtr> TextsLocalized(const RelicVisual& v);
std::vector<LKeyPtr> TextsLocalized(const BuildingVisual& v);
std::vector<LKeyPtr> TextsLocalized(const BuffVisual& v);
std::vector<LKeyPtr> TextsLocalized(const EventVisual& v);

// Loaded visual records by asset key.
class VisualCatalog {
public:
    // One catalogue document; `source` names it in errors (Sys::FormatException naming the place).
    void AddDocument(const std::string& text, const std::string& source);
    void Add(const std::string& assetKey, std::shared_ptr<Visual> visual);
    std::shared_ptr<Visual> Find(const std::string& assetKey) const;
    std::size_t Count() const { return _visuals.size(); }

private:
    std::map<std::string, std::shared_ptr<Visual>> _visuals;
};

// The loaded visual of an item: null when the item or its reference is absent, the record is not
// loaded, or the loaded record is of another kind. Never loads anything.
class RaidVisualExtensions {
public:
    static void SetCatalog(std::shared_ptr<const VisualCatalog> catalog);
    static std::shared_ptr<CardVisual> GetVisual(const Raid::Resources::Card* item);
    static std::shared_ptr<PotionVisual> GetVisual(const Raid::Resources::Potion* item);
    static std::shared_ptr<RelicVisual> GetVisual(const Raid::Resources::Relic* item);
    static std::shared_ptr<BuffVisual> GetVisual(const Raid::Resources::Buff* item);
    static std::shared_ptr<BuildingVisual> GetVisual(const Raid::Resources::Building* item);
    static std::shared_ptr<FighterVisual> GetVisual(const Raid::Resources::Creature* item);
    static std::shared_ptr<FighterVisual> GetVisual(const Raid::Resources::Hero* item);
    static std::shared_ptr<EventVisual> GetVisual(const Raid::Resources::Event* item);
    // The loaded record of any reference (the village characters' looks among them).
    static std::shared_ptr<Visual> Find(const Platform::Logic::Resources::AssetReference* reference);
};

} // namespace Platform::Localization::Items
