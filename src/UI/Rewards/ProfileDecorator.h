#pragma once
// The player badge: nickname, avatar, frame, title and the premium mark, for the player's own
// profile and for other players of the live-ops lists (whose look arrives in the short numeric
// form). A kind the profile has no item of shows the first item of that kind in the game data.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/Customization.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Platform/UI/Addressables/AssetHolders.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Engine {
class Button;
class Image;
class Label;
class SceneObject;
} // namespace Engine
namespace Platform::Localization::UI {
class LText;
}

namespace UI {

class RewardsContext;

class ProfileDecorator : public Engine::Component {
    SYS_OBJECT(ProfileDecorator)

public:
    using ECustomizationType = Common::Resources::ECustomizationType;
    using ItemPtr = std::shared_ptr<Common::Resources::CustomizationItemData>;

    ProfileDecorator() { SkipPerFrameCallbacks(); }

    // A profile from plain values; `customization` may be null.
    Sys::Task<> Setup(RewardsContext* context, std::string nickname, const Common::Resources::CustomizationMap* customization,
                      bool isPremium, bool isAdvancedPremium, std::function<void()> onClick);
    // A live-ops participant; the current player's values come from the context.
    Sys::Task<> Setup(RewardsContext* context, const Common::Resources::CustomizationData& customizationData,
                      const Meta::LiveOpsState::ParticipantInfoBase& info, bool isCurrentPlayer,
                      std::function<void()> onClick);
    void UpdateNickname(const std::string& nickname);
    void UpdatePremiumPass(bool isPremium, bool isAdvancedPremium);
    // Swaps one kind's item in the background.
    void ChangeCustomizationItem(ECustomizationType type, ItemPtr item);
    Sys::Task<> LoadCustomizationItem(ECustomizationType type, ItemPtr item);

    // The reference loaded for a kind, or null.
    Platform::Addressables::AssetReferencePtr LoadedAsset(ECustomizationType type) const;

    // Parts of the view template.
    Engine::Ref<Engine::SceneObject> _mainContent;
    Engine::Ref<Engine::SceneObject> _loading;
    Engine::Ref<Engine::Image> _avatar;
    Engine::Ref<Engine::Image> _frame;
    Engine::Ref<Platform::Localization::UI::LText> _title;
    Engine::Ref<Engine::Label> _nickname;
    Engine::Ref<Engine::SceneObject> _premiumIcon;
    Engine::Ref<Engine::Button> _button;

protected:
    void OnDestroy() override;
    // Runs when the badge is destroyed; the top bar's badge extends it.
    virtual void OnDestroyed();

private:
    void ShowLoading(bool loading);
    static Sys::Task<> RunSetup(Engine::Ref<ProfileDecorator> self, std::vector<Sys::Task<>> loads);
    static Sys::Task<> RunChange(Engine::Ref<ProfileDecorator> self, ECustomizationType type, ItemPtr item);
    static Sys::Task<> RunLoad(Engine::Ref<ProfileDecorator> self, ECustomizationType type, ItemPtr item);

    Platform::Addressables::AssetsHolder _assetsHolder;
    std::map<ECustomizationType, Platform::Addressables::AssetReferencePtr> _assetsByType;
    RewardsContext* _context = nullptr;
    std::optional<std::uint64_t> _clickListener;
    // Only the newest set-up shows the badge when its loads end.
    std::atomic<std::uint32_t> _generation{0};
};

} // namespace UI
