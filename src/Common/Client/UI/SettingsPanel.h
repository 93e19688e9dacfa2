#pragma once
// The player's settings popup: music and sound volumes, frame rate, vibration and language (all
// stored at once, so closing saves nothing); the user id and build versions, copied to the
// clipboard on request; signing in with the platform's game account; log upload and the support
// and player chat channels; the premium pass with its countdown, or the button that opens its offer.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization/LString.h"
#include "Platform/Localization/LocaleLanguage.h"
#include "Platform/UI/Addressables/AssetHolders.h"
#include "Platform/UI/Utils/TweenContainer.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Panels/CloseablePanels.h"

namespace Engine {
class Button;
class CanvasGroup;
class Dropdown;
class Image;
class Label;
class Slider;
class Sprite;
class Toggle;
} // namespace Engine

namespace Meta::Client {
class GlobalOptions;
}

namespace Platform::Localization::UI {
class LText;
}

namespace UI {
class IPopup;
class TimerDecorator;
} // namespace UI

namespace Common::Client::UI {

// The support channel of the meta connector.
class ISupport {
public:
    virtual ~ISupport() = default;
    // Starts a log upload and opens the support conversation.
    virtual void SendFeedback(const std::string& errorCode) = 0;
    // Completes when the upload ends.
    virtual Sys::Task<> SendLogs(const std::string& errorCode) = 0;
};

enum class EAuthType : std::int32_t { AutoForced = 241 };

// The backend's sign-in with the platform's game account.
class ISocialSignIn {
public:
    virtual ~ISocialSignIn() = default;
    virtual bool IsLoggedInSocial() const = 0;
    // Null on success, else the failure.
    virtual Sys::Task<std::exception_ptr> Authorize(EAuthType authType) = 0;
};

// The meta scene's context closes its other panels after a language switch, so they open again in
// the new language.
class ILanguageSwitchContext {
public:
    virtual void CloseAllPanels(Platform::UI::IPanelItem* currentPanel) = 0;

protected:
    ~ILanguageSwitchContext() = default;
};

// The premium pass of the context's rewards, as the settings panel reads it.
class IPremiumPassInfo {
public:
    virtual ~IPremiumPassInfo() = default;
    // The offer is on sale.
    virtual bool IsActive() const = 0;
    virtual bool IsPurchased() const = 0;
    // A lifetime pass.
    virtual bool IsInfinite() const = 0;
    // Whole seconds to the end of the term.
    virtual std::int64_t TimeLeft() const = 0;
    // The offer's visual (a PremiumPassOfferVisual).
    virtual Platform::Addressables::AssetReferencePtr OfferVisual() const = 0;
};

// A panel context whose rewards have a premium pass; null when they have none.
class IPremiumPassContext {
public:
    virtual IPremiumPassInfo* PremiumPass() const = 0;

protected:
    ~IPremiumPassContext() = default;
};

// The platform's facilities the panel reaches outside the game: the backend's sign-in, the system
// clipboard and the browser. The program installs them; without one a request is dropped.
struct SettingsServices {
    static inline std::shared_ptr<ISocialSignIn> Backend;
    static inline std::function<void(const std::string&)> Clipboard;
    static inline std::function<void(const std::string&)> OpenUrl;
    // The application's own version, written first in the build line.
    static inline std::string ApplicationVersion = "1.0.0";
};

class SettingsPanel final : public ::UI::CloseablePanel {
    SYS_OBJECT(SettingsPanel)

public:
    struct LanguageParams {
        Platform::Localization::DeviceLanguage Language = Platform::Localization::DeviceLanguage::English;
        Platform::Localization::LKeyPtr Key;
    };

    static const Platform::Localization::LKeyPtr& CopyToClipboard();
    static const Platform::Localization::LKeyPtr& FpsDefault();
    static const Platform::Localization::LKeyPtr& GooglePlay();
    // "Thanks!\nuid=[0]", "[0]\nSign in", "[0]\nSigned in" with their parameter filled.
    static Platform::Localization::LStringPtr LogsSent(const std::string& userId);
    static Platform::Localization::LStringPtr SignIn(const std::string& service);
    static Platform::Localization::LStringPtr SignedIn(const std::string& service);
    // Adds the panel's keys to the static keys named at start-up.
    static void RegisterStaticKeys();

    SettingsPanel() = default;

    void Setup(Meta::Client::GlobalOptions* options, ISupport* support, ::UI::IPopup* popup, std::string userId,
               bool fromRaid);
    void Setup(ISupport* support, ::UI::IPopup* popup, bool fromRaid);

    std::string GetUserId() const { return "uid: " + _userId; }
    static std::string GetBuild();
    // By a two-letter ISO 639 code; an unknown code is logged and changes nothing.
    static void SetLocale(const std::string& value);
    static void CopyText(const std::string& text);

    void OnSoundsChanged(float value);
    void OnMusicChanged(float value);
    void OnFrameRateChanged(float value);
    void OnLanguageChanged(std::int32_t index);
    void SupportHandler();
    void ChatHandler();
    void CopyHandler();
    Sys::Task<> SendLogsHandler();
    Sys::Task<> AuthHandler();
    void RefreshAuth();
    // Opens the premium-pass offer in place of this panel.
    Sys::Task<> PremiumHandler();

    const std::vector<std::int32_t>& FrameRatesValues() const noexcept { return _frameRatesValues; }

    // Settings of the view template.
    std::weak_ptr<Engine::Slider> _sldSound;
    std::weak_ptr<Engine::Label> _soundVolume;
    std::weak_ptr<Engine::SceneObject> _sldSoundHandler;
    std::weak_ptr<Engine::Slider> _sldMusic;
    std::weak_ptr<Engine::Label> _musicVolume;
    std::weak_ptr<Engine::SceneObject> _sldMusicHandler;
    std::weak_ptr<Engine::Slider> _sldFrameRate;
    std::weak_ptr<Engine::Label> _frameRateValue;
    std::weak_ptr<Engine::Toggle> _vibrationToggle;
    std::weak_ptr<Engine::Button> _btnSupport;
    std::weak_ptr<Engine::Button> _btnChat;
    std::weak_ptr<Engine::Button> _btnSendLogs;
    std::weak_ptr<Engine::Button> _btnCopy;
    std::weak_ptr<Engine::Image> _chatIcon;
    std::weak_ptr<Platform::Localization::UI::LText> _chatDescription;
    std::shared_ptr<Engine::Sprite> _discordIcon;
    Platform::Localization::LKeyPtr _discordDescriptionText;
    std::string _chatUrl;
    std::weak_ptr<Engine::CanvasGroup> _copyCanvas;
    std::weak_ptr<Platform::Localization::UI::LText> _txtInfoCopied;
    std::weak_ptr<Engine::Button> _btnAuth;
    std::weak_ptr<Platform::Localization::UI::LText> _btnAuthText;
    std::weak_ptr<Engine::Image> _btnAuthIcon;
    std::weak_ptr<Engine::SceneObject> _authConnected;
    std::weak_ptr<Platform::Localization::UI::LText> _authConnectedText;
    std::weak_ptr<Engine::Image> _authConnectedIcon;
    std::weak_ptr<Platform::Localization::UI::LText> _authDescription;
    std::shared_ptr<Engine::Sprite> _gpIcon;
    std::weak_ptr<Engine::Label> _txtUserId;
    std::weak_ptr<Engine::Label> _txtBuild;
    std::vector<LanguageParams> _languagesParams;
    std::weak_ptr<Engine::Dropdown> _languageDropdown;
    std::weak_ptr<Engine::CanvasGroup> _languageCanvas;
    std::weak_ptr<Engine::SceneObject> _premiumOn;
    std::weak_ptr<Engine::Button> _premiumOff;
    std::weak_ptr<::UI::TimerDecorator> _premiumTimer;

protected:
    void Update() override;
    void OnDestroy() override;
    // The language list and the chat text hold keys, which the type table does not carry.
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    void SetupVolume(const std::weak_ptr<Engine::Slider>& slider, float volume, void (SettingsPanel::*handler)(float));
    void ShowVolume(float value, const std::weak_ptr<Engine::Label>& label,
                    const std::weak_ptr<Engine::SceneObject>& handle);
    void SetInteractable(bool value);
    void SetupPremium();
    IPremiumPassInfo* PremiumPassInfo() const;

    std::string _userId;
    Meta::Client::GlobalOptions* _options = nullptr;
    ISupport* _support = nullptr;
    ::UI::IPopup* _popup = nullptr;
    std::vector<std::int32_t> _frameRatesValues;
    Platform::Utils::TweenContainer _anims;
    // The premium-pass visual, released with the panel (the offer panel is a copy of its template).
    Platform::Addressables::AssetHolder _premiumVisual;
};

} // namespace Common::Client::UI
