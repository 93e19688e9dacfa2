#pragma once
// The loot a player is offered after a won battle: loot categories drawn from the raid's loot
// options, each filled by the battle's kind, mixed with the battle's fixed rewards pack and the
// player's bonus and penalty variables, wrapped in one LootResult. It also re-rolls a battle's
// offered cards, and serves treasures with the chest choice and the chance-based currency draw.
// The weighted item draws are the loot generator's.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Raid/Logic/Loot/LootGenerator.h"
#include "Raid/Logic/Resources/LootDropOptions.h"

namespace Tidewell {
class IWorld;
} // namespace Tidewell

namespace Raid {

class BattleContext;
class Player;
class VillageCharacterInfo;

class BattleLootGenerator {
public:
    // What the battle hands over of its info: its kind, its tokens and rewards pack, and the
    // dungeon's silver expression over "value" (may be empty).
    struct Info {
        Resources::EBattleKind Kind = Resources::EBattleKind::Normal;
        std::shared_ptr<Resources::TokenRewards> Tokens;
        std::shared_ptr<Resources::RewardsPack> Pack;
        std::string Silver;
    };
    // A false answer skips the drawn category.
    using FilterLootCategoryCallback = std::function<bool(const Resources::CategoryDropOptions&, const Player&)>;

    static constexpr std::int32_t CardDropAmountMax = LootGenerator::CardDropAmountMax;

    BattleLootGenerator(Tidewell::IWorld& world, std::shared_ptr<BattleContext> bcontext,
                        std::shared_ptr<Resources::LootDropOptions> options);

    Resources::EBattleKind BattleKind() const noexcept { return _info.Kind; }
    const std::shared_ptr<Resources::TokenRewards>& RewardTokens() const noexcept { return _info.Tokens; }
    float TokensDropModifier() const;
    float SilverDropModifier() const;

    // None for a dormant player. The addon is silver appended once (the other side's fallen).
    std::shared_ptr<LootResult> GenerateLoot(const std::shared_ptr<Player>& player, const LootGenerator& generator,
                                             const Info& info, std::uint32_t silverSide, std::int32_t silverAddon,
                                             std::int32_t silverMultiplier, const FilterLootCategoryCallback& filter);
    // New cards under the same rules; none when the options have no cards category.
    std::optional<std::vector<LootCardPtr>> RerollLootCards(const std::shared_ptr<Player>& player,
                                                            const LootGenerator& generator, const Info& info);
    // None when the options have no chest with a positive weight.
    std::shared_ptr<Resources::ChestDropRate> GenerateDropRate(Sys::IRandom& random) const;
    // 0 when the chance in percent fails (one draw); else a second draw in [x, y + 1), truncated.
    static std::int32_t GenerateCurrency(Sys::IRandom& random, float probability, Sys::Vector2 amount);

    // The rates with the bonus b added to every rate of the rarity and shared out of the others.
    static Sys::Array<Resources::ItemDropRate> CalculateTokenBonusDropRate(const Sys::Array<Resources::ItemDropRate>& rates,
                                                                           std::int32_t bonus,
                                                                           Common::Resources::ERarity rarity);
    // The relic at an upgrade rolled from the character's rarity odds at its reputation; upgrade 0
    // when no odds are positive or the character has none.
    static LootRelicPtr EnchantedRelic(Sys::IRandom& random, const VillageCharacterInfo& character,
                                       const std::shared_ptr<Resources::Relic>& relic);

private:
    struct Loot {
        std::vector<LootCardPtr> Cards;
        std::vector<LootPotionPtr> Potions;
        std::vector<LootRelicPtr> Relics;
        std::vector<LootTokenPtr> Tokens;
        std::vector<LootCurrencyPtr> Currencies;
    };

    std::int32_t GenerateLootCards(Player& player, const LootGenerator& generator,
                                   const Resources::CardsDropOptions& options, std::vector<LootCardPtr>& cards);
    std::int32_t GenerateLootRelics(const std::shared_ptr<Player>& player, const LootGenerator& generator,
                                    const Resources::RelicsDropOptions& options, Loot& loot);
    std::int32_t GenerateLootPotions(Player& player, const LootGenerator& generator,
                                     const std::shared_ptr<Resources::PotionsDropOptions>& options, Loot& loot);
    std::int32_t GenerateLootSilver(Player& player, const Resources::SilverDropOptions& options,
                                    std::int32_t silverAddon, Loot& loot);
    std::int32_t GenerateLootTokens(Player& player, const LootGenerator& generator,
                                    const Resources::TokensDropOptions& options, Loot& loot);
    std::int32_t GenerateLootAdditionalCurrencies(Player& player,
                                                  const Resources::AdditionalCurrenciesDropOptions& options, Loot& loot);
    std::int32_t GenerateItems(Player& player, const std::shared_ptr<Resources::ExactItemsDropOptions>& options,
                               Loot& loot);
    LootRelicPtr GenerateLootEnchantment(const Player& player, const std::shared_ptr<Resources::Relic>& relic);
    // A relic without the Special flag whose script's check, if any, passes for the player.
    bool IsRelicSuitable(const std::shared_ptr<Player>& player, const Resources::Relic& relic) const;
    Sys::IRandom& Random() const;

    Tidewell::IWorld* _world;
    std::shared_ptr<BattleContext> _bcontext;
    std::shared_ptr<Resources::LootDropOptions> _options;
    Info _info;
};

} // namespace Raid
