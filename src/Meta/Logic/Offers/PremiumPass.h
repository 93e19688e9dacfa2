#pragma once
// `PremiumPass`: the player's paid subscription in the village, basic or advanced, for 30 days or a
// lifetime, with an upgrade from basic to advanced (an older premium product counts as advanced).
// An offer whose data is the premium-pass root data; the product bought becomes its current item.
// Stored after the offer's fields: the fields below. Registered "Vorlenmark.Meta.PremiumPass".

#include <cstdint>
#include <memory>
#include <string_view>

#include "Meta/Logic/Offers/Offer.h"

namespace Meta {

class PremiumPass final : public Offer {
    SYS_OBJECT(PremiumPass)

public:
    // The player-preference keys of the home panel's premium popups.
    static constexpr std::string_view OldPremiumPassUpdatedKey = "IsOldPremiumUpdatedWatched";
    static constexpr std::string_view ThreeDaysLeftKey = "IsThreeDaysLeftWatched";
    static constexpr std::string_view PremiumPassExpiredKey = "IsNeedToShowPremiumPassExpired";
    static constexpr std::string_view DungeonTokensLocation = "Advanced Premium pass";
    static constexpr std::string_view UpgradeLocation = "Upgrade Premium pass";

    explicit PremiumPass(Sys::Blank b) noexcept;
    // Inactive and not bought.
    PremiumPass(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::PremiumPassRootData> data,
                std::weak_ptr<IMetaDataAccessor> accessor);
    ~PremiumPass() override;

    std::shared_ptr<Common::Resources::PremiumPassRootData> PremiumRoot() const;
    const std::shared_ptr<Common::Resources::PremiumPassItemData>& CurrentItem() const noexcept { return _currentItem; }
    Sys::DateTime StartDateTime() const noexcept { return _startDateTime; }
    Sys::DateTime ActivateDateTime() const noexcept { return _activateDateTime; }
    // A lifetime product is in force.
    bool IsInfinite() const;
    bool IsPurchasedAdvanced() const;
    bool IsPurchasedBasic() const;
    bool IsPurchasedOldPremium() const;
    // Active, and not bought or not advanced.
    bool CanShowOffer() const override;
    // From the root data's StartShowDragonPower level on.
    bool CanShowInVillage() const;
    // Whole seconds, rounded up, to the end of the term; 0 once it passed and for a lifetime pass.
    std::int64_t TimeLeft() const override;
    // An activation records its time; setting the flag it has changes nothing.
    void SetActive(bool value) override;
    // Keeps the product (an upgrade keeps the advanced product of its term) and starts its term now.
    void FinishPurchase(const std::shared_ptr<Common::Resources::PremiumPassItemData>& item);
    // The current product's daily dungeon tokens, into the wallet.
    void GiveDungeonTokens();
    // The gold an upgrade gives for the whole days left of the current product.
    std::int32_t GetUpgradeBonusGold() const;
    void DebugSetPremiumPassTime(std::int64_t seconds);

private:
    Sys::DateTime _startDateTime;
    std::shared_ptr<Common::Resources::PremiumPassItemData> _currentItem;
    Sys::DateTime _activateDateTime;
};

} // namespace Meta
