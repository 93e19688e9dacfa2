/*
 * Fills the settings popup from stored options and outside services, then applies each change as
 * the player makes it. Setup is the entry point: it shows the current values, binds the listeners
 * and ends with the premium block, while Update only keeps the countdown running. Listeners hold a
 * checked reference to the panel, because they and the coroutines can resume after it is gone. The
 * longer handlers switch the panel's input off before they wait and look at the panel again
 * afterwards. The type registrations at the end expose the template fields by name.
 */
#include "Common/Client/UI/SettingsPanel.h"

#include <algorithm>
#include <cctype>

#include "Common/Client/UI/PremiumPassViews.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Meta/Client/Options/GlobalOptions.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/StaticKeys.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Platform/UI/Panels/PanelInterfaces.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/Transitions/ScreenFader.h"
#include "Raid/Logic/Root/RaidRoot.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Popup/PopupPanel.h"
#include "UI/Stats/StatDecorators.h"

namespace Common::Client::UI {

using Platform::Localization::LKey;
using Platform::Localization::LKeyPtr;
using Platform::Localization::LKeyWith;
using Platform::Localization::LocaleLanguage;
using Platform::Localization::LocalizationRuntimeUtils;
using Platform::Localization::LStringPtr;

namespace {

// The meta client's own version, written into the build line beside the two worlds'.
constexpr std::int32_t kClientVersion[3] = {1, 0, 0};

// Takes any type with Major, Minor and Patch, so the local triple in GetBuild and the two worlds'
// version types share one format: 1, 0, 0 becomes "1.0.0".
template <class V>
std::string VersionText(const V& version)
{
    return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." + std::to_string(version.Patch);
}

using OneParameterKey = std::shared_ptr<LKeyWith<std::string>>;

// The key is built on the first call and lives until the program ends. RegisterStaticKeys hands
// out its raw pointer, so it must stay a static and not become a temporary.
const OneParameterKey& LogsSentLKey()
{
    static const OneParameterKey key = LKeyWith<std::string>::FromPlaceholder("Thanks!\nuid=[0]");
    return key;
}
const OneParameterKey& SignInKey()
{
    static const OneParameterKey key = LKeyWith<std::string>::FromPlaceholder("[0]\nSign in");
    return key;
}
const OneParameterKey& SignedInKey()
{
    static const OneParameterKey key = LKeyWith<std::string>::FromPlaceholder("[0]\nSigned in");
    return key;
}

// The size check comes first because this form of std::equal takes no end for b and would read
// past a shorter one. The casts to unsigned char are needed since std::tolower is undefined for
// negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A reference with no live object behind it is skipped, so a template may leave a widget out. The
// two helpers below keep the same rule.
void ShowObject(const std::weak_ptr<Engine::SceneObject>& object, bool active)
{
    if (Engine::SceneObject* live = Engine::Live(object))
        live->SetActive(active);
}

template <class C>
void ShowComponent(const std::weak_ptr<C>& component, bool active)
{
    if (C* live = Engine::Live(component))
        live->sceneObject()->SetActive(active);
}

void SetText(const std::weak_ptr<Platform::Localization::UI::LText>& field, const LStringPtr& value)
{
    if (auto* text = Engine::Live(field))
        text->Value(value);
}

// Both ways of choosing a language, the dropdown and SetLocale, end here, so the locale in use and
// the stored language change together.
void SwitchLanguage(Platform::Localization::DeviceLanguage language)
{
    LocaleLanguage::SetLocale(LocalizationRuntimeUtils::GetLocaleByName(language), false);
    LocalizationRuntimeUtils::StoreLanguage(language);
}

} // namespace

const LKeyPtr& SettingsPanel::CopyToClipboard()
{
    static const LKeyPtr key = LKey::FromPlaceholder("Copied to clipboard!");
    return key;
}
const LKeyPtr& SettingsPanel::FpsDefault()
{
    static const LKeyPtr key = LKey::FromPlaceholder("sys");
    return key;
}
const LKeyPtr& SettingsPanel::GooglePlay()
{
    static const LKeyPtr key = LKey::FromPlaceholder("Google Play");
    return key;
}
LStringPtr SettingsPanel::LogsSent(const std::string& userId) { return (*LogsSentLKey())(userId); }
LStringPtr SettingsPanel::SignIn(const std::string& service) { return (*SignInKey())(service); }
LStringPtr SettingsPanel::SignedIn(const std::string& service) { return (*SignedInKey())(service); }

// The table is built inside the callback, and the raw pointers in it stay valid because each key
// is a function-local static. A new key of this panel needs an entry here as well as its own
// function.
void SettingsPanel::RegisterStaticKeys()
{
    Platform::Localization::StaticKeyRegistry::Add([] {
        Platform::Localization::StaticKeyClass t{"Common.Client.UI", "", "SettingsPanel", std::nullopt, false, {}};
        t.Fields = {{"LogsSentLKey", LogsSentLKey().get()},       {"SignIn", SignInKey().get()},
                    {"SignedIn", SignedInKey().get()},            {"GooglePlay", GooglePlay().get()},
                    {"CopyToClipboard", CopyToClipboard().get()}, {"FpsDefault", FpsDefault().get()}};
        return t;
    });
}

// Joins four versions with slashes: application, client, meta, raid. With the default application
// version the line starts "build: 1.0.0/1.0.0/", followed by the versions of the two worlds.
std::string SettingsPanel::GetBuild()
{
    struct Triple {
        std::int32_t Major, Minor, Patch;
    };
    return "build: " + SettingsServices::ApplicationVersion + "/" +
           VersionText(Triple{kClientVersion[0], kClientVersion[1], kClientVersion[2]}) + "/" +
           VersionText(Meta::Root::Version) + "/" + VersionText(Raid::Root::Version);
}

void SettingsPanel::CopyText(const std::string& text)
{
    if (SettingsServices::Clipboard)
        SettingsServices::Clipboard(text);
}

// Unlike OnLanguageChanged, this is static and has no panel at hand, so it switches the language
// without closing any open panels.
void SettingsPanel::SetLocale(const std::string& value)
{
    const auto language = LocalizationRuntimeUtils::StrIso639ToSystemLanguage(value);
    if (language == Platform::Localization::DeviceLanguage::Unknown) {
        Core::Log::Error("Language not found (value='" + value + "')");
        return;
    }
    SwitchLanguage(language);
}

// The user id and the options must be stored before the shorter Setup runs, since that one reads
// both. Called directly on a fresh panel, the shorter one finds null options and leaves the
// volume, frame rate and vibration controls unbound.
void SettingsPanel::Setup(Meta::Client::GlobalOptions* options, ISupport* support, ::UI::IPopup* popup,
                          std::string userId, bool fromRaid)
{
    _userId = std::move(userId);
    _options = options;
    Setup(support, popup, fromRaid);
}

// Sliders count in tenths of the volume. A stored 0.75 becomes 7.5, is cut to position 7, and the
// handler then divides by ten again and stores 0.7.
void SettingsPanel::SetupVolume(const std::weak_ptr<Engine::Slider>& field, float volume,
                                void (SettingsPanel::*handler)(float))
{
    Engine::Slider* slider = Engine::Live(field);
    if (!slider)
        return;
    Engine::Ref<SettingsPanel> self(this);
    // Bound first, so a position other than the template's writes the truncated volume back.
    slider->onValueChanged.AddListener([self, handler](float value) {
        if (self)
            ((*self.get()).*handler)(value);
    });
    slider->SetValue(static_cast<float>(static_cast<std::int32_t>(volume * 10.0f)));
}

// Expects the slider's scale, not the stored volume: 7 is shown as "7". The handle object is
// hidden at exactly 0, and an empty handle reference leaves it alone.
void SettingsPanel::ShowVolume(float value, const std::weak_ptr<Engine::Label>& label,
                               const std::weak_ptr<Engine::SceneObject>& handle)
{
    if (Engine::Label* text = Engine::Live(label))
        text->SetText(std::to_string(static_cast<std::int32_t>(value)));
    ShowObject(handle, value != 0.0f);
}

// Listeners are added here and none are removed, so a second call on the same panel would add them
// again. The support and popup pointers are kept raw and must outlive the panel's use of them.
void SettingsPanel::Setup(ISupport* support, ::UI::IPopup* popup, bool fromRaid)
{
    _support = support;
    _popup = popup;
    Engine::Ref<SettingsPanel> self(this);

    if (_options) {
        const float sounds = _options->SoundsVolume();
        SetupVolume(_sldSound, sounds, &SettingsPanel::OnSoundsChanged);
        // The label is set directly too, rather than left to the slider's listener, which need not
        // run if the slider already stands at this position. The volume was read before
        // SetupVolume, so a write-back does not alter what is shown here.
        ShowVolume(static_cast<float>(static_cast<std::int32_t>(sounds * 10.0f)), _soundVolume, {});
        ShowObject(_sldSoundHandler, sounds != 0.0f);
        const float music = _options->MusicVolume();
        SetupVolume(_sldMusic, music, &SettingsPanel::OnMusicChanged);
        ShowVolume(static_cast<float>(static_cast<std::int32_t>(music * 10.0f)), _musicVolume, {});
        ShowObject(_sldMusicHandler, music != 0.0f);

        if (Engine::Slider* slider = Engine::Live(_sldFrameRate)) {
            slider->onValueChanged.AddListener([self](float value) {
                if (self)
                    self->OnFrameRateChanged(value);
            });
            std::int32_t current = 0;
            // This call must come before the range and the search, as both use the values it
            // leaves in the list and in the current rate. The slider's position is an index into
            // that list: with three rates it runs from 0 to 2, and a current rate that is not
            // listed selects 0.
            _options->ApplyCurrentFrameRate(current, _frameRatesValues);
            slider->SetRange(0.0f, static_cast<float>(_frameRatesValues.size()) - 1.0f);
            const auto found = std::find(_frameRatesValues.begin(), _frameRatesValues.end(), current);
            slider->SetValue(found == _frameRatesValues.end() ? 0.0f
                                                              : static_cast<float>(found - _frameRatesValues.begin()));
        }
        if (Engine::Toggle* toggle = Engine::Live(_vibrationToggle)) {
            // Set without notice and before the listener is added, so showing the stored setting
            // does not store it again.
            toggle->SetIsOnWithoutNotify(_options->Vibration());
            toggle->onValueChanged.AddListener([self](bool on) {
                if (self && self->_options)
                    self->_options->Vibration(on);
            });
        }
    }

    // Serves handlers that return nothing. Those that return a task, such as the log upload, are
    // bound separately so that the task can be passed to FireAndForget.
    auto bind = [self](const std::weak_ptr<Engine::Button>& field, void (SettingsPanel::*handler)()) {
        if (Engine::Button* button = Engine::Live(field))
            button->onClick.AddListener([self, handler] {
                if (self)
                    ((*self.get()).*handler)();
            });
    };
    bind(_btnSupport, &SettingsPanel::SupportHandler);
    bind(_btnChat, &SettingsPanel::ChatHandler);
    bind(_btnCopy, &SettingsPanel::CopyHandler);
    if (Engine::Button* sendLogs = Engine::Live(_btnSendLogs))
        sendLogs->onClick.AddListener([self] {
            if (self)
                Core::TaskExtensions::FireAndForget(self->SendLogsHandler());
        });
    OverrideCloseEvent([self] {
        if (self)
            self->CloseHandler();
    });

    if (Engine::Label* label = Engine::Live(_txtUserId))
        label->SetText(GetUserId());
    if (Engine::Label* label = Engine::Live(_txtBuild))
        label->SetText(GetBuild());
    SetText(_txtInfoCopied, CopyToClipboard());

    // Every sign-in widget starts hidden and is shown again below according to the backend. For
    // the description the whole parent row goes, not just the text.
    ShowComponent(_btnAuth, false);
    if (auto* description = Engine::Live(_authDescription)) {
        if (Engine::Transform* row = description->transform()->parent())
            row->sceneObject()->SetActive(false);
    }
    ShowObject(_authConnected, false);

    if (Engine::Image* icon = Engine::Live(_chatIcon))
        icon->SetSprite(_discordIcon);
    if (_discordDescriptionText)
        SetText(_chatDescription, _discordDescriptionText);

    Engine::Image* authIcon = Engine::Live(_btnAuthIcon);
    if (authIcon)
        authIcon->SetSprite(_gpIcon);
    if (Engine::Image* connectedIcon = Engine::Live(_authConnectedIcon)) {
        connectedIcon->SetSprite(_gpIcon);
        // The connected icon follows the button icon's own active flag, and is hidden if the
        // button icon is missing.
        connectedIcon->sceneObject()->SetActive(authIcon && authIcon->sceneObject()->activeSelf());
    }
    // There are three outcomes: no backend shows neither the button nor the connected mark, a
    // signed-in backend shows the mark, and a signed-out one shows the button and gives it its
    // listener.
    ISocialSignIn* backend = SettingsServices::Backend.get();
    const bool signedIn = backend && backend->IsLoggedInSocial();
    ShowObject(_authConnected, signedIn);
    const std::string service = GooglePlay()->ToString();
    // Without a backend there is nothing to sign in with.
    if (backend && !signedIn) {
        ShowComponent(_btnAuth, true);
        if (Engine::Button* auth = Engine::Live(_btnAuth))
            auth->onClick.AddListener([self] {
                if (self)
                    Core::TaskExtensions::FireAndForget(self->AuthHandler());
            });
    }
    SetText(_btnAuthText, SignIn(service));
    SetText(_authConnectedText, SignedIn(service));

    if (Engine::Dropdown* dropdown = Engine::Live(_languageDropdown)) {
        dropdown->ClearOptions();
        std::vector<std::string> names;
        // An entry without a key still adds an empty name. Skipping it would shift the later
        // options, and OnLanguageChanged uses the dropdown's index directly as an index into this
        // list.
        for (const LanguageParams& entry : _languagesParams)
            names.push_back(entry.Key ? entry.Key->ToString() : std::string());
        dropdown->AddOptions(names);
        const LocaleLanguage* current = LocaleLanguage::Current();
        for (std::size_t i = 0; current && i < _languagesParams.size(); ++i) {
            // The current locale is matched by the language's name, ignoring case. The value is
            // set without notice and the listener is added only afterwards; otherwise opening the
            // panel would count as a language change and close the other panels.
            if (EqualsIgnoringCase(Platform::Localization::DeviceLanguageName(_languagesParams[i].Language),
                                   current->name)) {
                dropdown->SetValueWithoutNotify(static_cast<std::int32_t>(i));
                break;
            }
        }
        dropdown->onValueChanged.AddListener([self](std::int32_t index) {
            if (self)
                self->OnLanguageChanged(index);
        });
    }
    // When opened from a raid the language choice stays visible but is dimmed to 0.6 and does not
    // respond.
    if (Engine::CanvasGroup* group = Engine::Live(_languageCanvas)) {
        group->SetAlpha(fromRaid ? 0.6f : 1.0f);
        group->SetInteractable(!fromRaid);
    }
    SetupPremium();
}

// Looked up afresh by each caller and never stored, so a changed controller or context is noticed.
// The result is null when the controller, the context interface or the pass is missing, and
// callers must check for that.
IPremiumPassInfo* SettingsPanel::PremiumPassInfo() const
{
    const Platform::UI::IPanelController* controller = Controller();
    const auto* context = controller ? controller->Context<IPremiumPassContext>() : nullptr;
    return context ? context->PremiumPass() : nullptr;
}

// Picks one of three views for an active pass: not bought shows the offer button alone, bought
// with a term shows the "on" mark and the timer, bought for life shows the mark without a timer.
// The button gets its listener only when there is something to buy.
void SettingsPanel::SetupPremium()
{
    const IPremiumPassInfo* pass = PremiumPassInfo();
    // Without a pass on sale the block stays as the template has it.
    if (!pass || !pass->IsActive())
        return;
    const bool bought = pass->IsPurchased();
    ShowComponent(_premiumTimer, bought && !pass->IsInfinite());
    ShowObject(_premiumOn, bought);
    ShowComponent(_premiumOff, !bought);
    if (Engine::Button* button = Engine::Live(_premiumOff); button && !bought) {
        Engine::Ref<SettingsPanel> self(this);
        button->onClick.AddListener([self] {
            if (self)
                Core::TaskExtensions::FireAndForget(self->PremiumHandler());
        });
    }
}

void SettingsPanel::Update()
{
    CloseablePanel::Update();
    const IPremiumPassInfo* pass = PremiumPassInfo();
    ::UI::TimerDecorator* timer = Engine::Live(_premiumTimer);
    // The timer's own active flag carries the decision made in SetupPremium, which hides it for a
    // lifetime pass, so such a pass is not counted down here.
    if (pass && timer && pass->IsPurchased() && timer->sceneObject()->activeSelf())
        timer->UpdateTimer(pass->TimeLeft(), false);
}

// Waits twice, for the visual and for the new panel, and checks after each that this panel still
// exists. Input goes off before the first wait and is not restored on success, because the panel
// is then cleaned up.
Sys::Task<> SettingsPanel::PremiumHandler()
{
    const IPremiumPassInfo* pass = PremiumPassInfo();
    ::UI::BasePanelContext* context = BaseContext();
    if (!pass || !context || !context->Stack())
        co_return;
    Engine::Ref<SettingsPanel> self(this);
    SetInteractable(false);
    Platform::Addressables::AssetReferencePtr reference = pass->OfferVisual();
    Sys::Task<Platform::Addressables::AssetReferencePtr> load =
        Platform::Addressables::AssetHolder::Load(reference, Platform::UI::ViewLifetime::TokenOf(*this));
    Platform::Addressables::AssetReferencePtr loaded = co_await load;
    if (!self)
        co_return;
    // The loaded visual is handed to the holder before the offer is created, so its template stays
    // held while the second wait runs and for as long as this panel keeps it.
    self->_premiumVisual.SetValue(loaded);
    const auto visual = Platform::Addressables::AssetHolder::Get<PremiumPassOfferVisual>(loaded);
    Engine::Ref<PremiumPassPanel> offer;
    if (visual && visual->PremiumPassPanel) {
        // The context is read again, since the one fetched before the load may have been replaced
        // or lost while waiting.
        context = self->BaseContext();
        Platform::UI::PanelStack* stack = context ? context->Stack() : nullptr;
        if (stack) {
            Sys::Task<Engine::Ref<PremiumPassPanel>> creation =
                stack->CreatePanelFromPrefab<PremiumPassPanel>(visual->PremiumPassPanel, 0, 100);
            offer = co_await creation;
        }
    }
    if (!self)
        co_return;
    // Reached when the visual, its template or the panel stack is missing, or when creation yields
    // no panel.
    if (!offer) {
        // Nothing opened: the panel must not stay frozen.
        Core::Log::Error("SettingsPanel: the premium-pass offer could not be opened");
        self->SetInteractable(true);
        co_return;
    }
    // The offer is set up first because it takes its context from this panel, which Cleanup then
    // dismisses.
    offer->Setup(self->BaseContext(), nullptr, "SettingsPanel", true);
    self->Cleanup();
}

// The value is a slider position: 7 is stored as 0.7 but shown as "7". Without options the label
// and handle still follow the slider. OnMusicChanged works the same way.
void SettingsPanel::OnSoundsChanged(float value)
{
    if (_options)
        _options->SoundsVolume(value / 10.0f);
    ShowVolume(value, _soundVolume, _sldSoundHandler);
}

void SettingsPanel::OnMusicChanged(float value)
{
    if (_options)
        _options->MusicVolume(value / 10.0f);
    ShowVolume(value, _musicVolume, _sldMusicHandler);
}

void SettingsPanel::OnFrameRateChanged(float value)
{
    // Negative positions are raised to 0 before the cast to an unsigned type, where they would
    // turn into huge indexes. The check that follows also covers an empty list of rates.
    const auto index = static_cast<std::size_t>(std::max(0, static_cast<std::int32_t>(value)));
    if (index >= _frameRatesValues.size())
        return;
    const std::int32_t rate = _frameRatesValues[index];
    // A negative rate is displayed as the FpsDefault text, yet it is stored unchanged.
    if (Engine::Label* label = Engine::Live(_frameRateValue))
        label->SetText(rate < 0 ? FpsDefault()->ToString() : std::to_string(rate));
    if (_options)
        _options->FrameRate(rate);
}

void SettingsPanel::OnLanguageChanged(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= _languagesParams.size())
        return;
    SwitchLanguage(_languagesParams[static_cast<std::size_t>(index)].Language);
    const Platform::UI::IPanelController* controller = Controller();
    // Only a context that implements the switch interface closes its panels; elsewhere the
    // language changes and nothing closes. This panel passes itself along as the current one.
    if (auto* meta = controller ? controller->Context<ILanguageSwitchContext>() : nullptr)
        meta->CloseAllPanels(this);
}

void SettingsPanel::SupportHandler()
{
    if (_support)
        _support->SendFeedback(_userId);
}

void SettingsPanel::ChatHandler()
{
    if (SettingsServices::OpenUrl && !_chatUrl.empty())
        SettingsServices::OpenUrl(_chatUrl);
}

void SettingsPanel::CopyHandler()
{
    const std::string text = GetUserId() + " \n " + GetBuild();
    CopyText(text);
    Core::Log::Message("Copied to clipboard: " + text);
    // A fade left from an earlier tap is stopped before the notice is made opaque again, or it
    // would go on pulling the alpha down. The new fade waits one second before it starts.
    _anims.Kill();
    if (Engine::CanvasGroup* group = Engine::Live(_copyCanvas)) {
        group->SetAlpha(1.0f);
        auto fade = Engine::Tweens::Fade(*group, 0.0f, 1.0f);
        fade->SetDelay(1.0f);
        _anims.Add(fade);
    }
}

void SettingsPanel::SetInteractable(bool value)
{
    if (Platform::UI::IPanelController* controller = Controller())
        controller->SetInteractable(value);
}

Sys::Task<> SettingsPanel::SendLogsHandler()
{
    if (!_popup || !_support)
        co_return;
    Engine::Ref<SettingsPanel> self(this);
    // Services and user id are copied into the coroutine, so the thank-you popup can still be
    // shown when the panel was destroyed during the upload. The raw service pointers must outlive
    // that wait.
    ISupport* support = _support;
    ::UI::IPopup* popup = _popup;
    const std::string userId = _userId;
    SetInteractable(false);
    Platform::UI::ScreenFader::ToggleLoading(true);
    // Input and the indicator come back whatever the upload does.
    std::exception_ptr failure;
    try {
        Sys::Task<> upload = support->SendLogs("Settings");
        co_await upload;
    } catch (...) {
        failure = std::current_exception();
    }
    // The loading indicator is not part of the panel, so it is switched off even if the panel is
    // gone; only the input call needs the panel alive.
    Platform::UI::ScreenFader::ToggleLoading(false);
    if (self)
        self->SetInteractable(true);
    // Rethrown only after the clean-up, so the failure still reaches whoever runs the task, and
    // the thank-you popup is skipped.
    if (failure)
        std::rethrow_exception(failure);
    Sys::Task<std::uint32_t> shown =
        popup->ShowPopup(LogsSent(userId)->ToString(), ::UI::EPopupIcon::FaceHappy, {}, false);
    co_await shown;
}

Sys::Task<> SettingsPanel::AuthHandler()
{
    ISocialSignIn* backend = SettingsServices::Backend.get();
    if (!backend)
        co_return;
    Engine::Ref<SettingsPanel> self(this);
    // This copy keeps the backend alive across the wait, even if the installed one is replaced
    // meanwhile.
    std::shared_ptr<ISocialSignIn> keep = SettingsServices::Backend;
    SetInteractable(false);
    Platform::UI::ScreenFader::ToggleLoading(true);
    std::exception_ptr failure;
    try {
        Sys::Task<std::exception_ptr> signIn = keep->Authorize(EAuthType::AutoForced);
        // A failure can arrive as a returned pointer or as a thrown exception. Both end up in the
        // same variable, so the code below handles one case, and null means success.
        failure = co_await signIn;
    } catch (...) {
        // A sign-in that throws is a failed sign-in too: the panel must not stay frozen.
        failure = std::current_exception();
    }
    Platform::UI::ScreenFader::ToggleLoading(false);
    if (!self)
        co_return;
    if (!failure) {
        self->RefreshAuth();
        self->SetInteractable(true);
        co_return;
    }
    Core::Log::Message("Auth error, show popup");
    std::string message;
    // An exception pointer cannot be read directly; throwing it again is the way to get at its
    // text. Anything not derived from std::exception gets the fixed message.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    // With no popup there is no callback to give input back, so it is restored at once.
    if (!self->_popup) {
        self->SetInteractable(true);
        co_return;
    }
    // Input stays off while the error is displayed and returns in the popup's callback, if the
    // panel still exists by then.
    self->_popup->ShowPopup(message, [self](std::uint32_t) {
        if (self)
            self->SetInteractable(true);
    }, ::UI::EPopupIcon::Default, {}, true);
}

// Asks the backend again instead of assuming that a completed sign-in left the player signed in.
// The mark and the button are set to opposite states.
void SettingsPanel::RefreshAuth()
{
    Core::Log::Message(".");
    ISocialSignIn* backend = SettingsServices::Backend.get();
    const bool signedIn = backend && backend->IsLoggedInSocial();
    ShowObject(_authConnected, signedIn);
    ShowComponent(_btnAuth, !signedIn);
}

// The base copy runs first, then the two members that have no entry in the type table below. A new
// member holding localization keys must be added here, or copies of the template would lack it.
// The cast relies on the source being a SettingsPanel.
void SettingsPanel::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    CloseablePanel::OnCloneFrom(source, context);
    const auto& other = static_cast<const SettingsPanel&>(source);
    _languagesParams = other._languagesParams;
    _discordDescriptionText = other._discordDescriptionText;
}

// The copy notice's fade is stopped before the base class tears down, so it does not go on
// changing the canvas group.
void SettingsPanel::OnDestroy()
{
    _anims.Kill();
    CloseablePanel::OnDestroy();
}

} // namespace Common::Client::UI

// Lists the template fields under their names as text, so renaming a member does not change its
// registered name. A new template field needs a line here, unless OnCloneFrom copies it. Runtime
// state such as the user id, the options and the service pointers is left out, because Setup
// supplies it for each panel.
SYS_DEFINE_TYPE(Common::Client::UI::SettingsPanel, "Common.Client.UI.SettingsPanel")
{
    using S = Common::Client::UI::SettingsPanel;
    t.Base<::UI::CloseablePanel>().Module("Common");
    t.Field("_sldSound", &S::_sldSound);
    t.Field("_soundVolume", &S::_soundVolume);
    t.Field("_sldSoundHandler", &S::_sldSoundHandler);
    t.Field("_sldMusic", &S::_sldMusic);
    t.Field("_musicVolume", &S::_musicVolume);
    t.Field("_sldMusicHandler", &S::_sldMusicHandler);
    t.Field("_sldFrameRate", &S::_sldFrameRate);
    t.Field("_frameRateValue", &S::_frameRateValue);
    t.Field("_vibrationToggle", &S::_vibrationToggle);
    t.Field("_btnSupport", &S::_btnSupport);
    t.Field("_btnChat", &S::_btnChat);
    t.Field("_btnSendLogs", &S::_btnSendLogs);
    t.Field("_btnCopy", &S::_btnCopy);
    t.Field("_chatIcon", &S::_chatIcon);
    t.Field("_chatDescription", &S::_chatDescription);
    t.Field("_discordIcon", &S::_discordIcon);
    t.Field("_chatUrl", &S::_chatUrl);
    t.Field("_copyCanvas", &S::_copyCanvas);
    t.Field("_txtInfoCopied", &S::_txtInfoCopied);
    t.Field("_btnAuth", &S::_btnAuth);
    t.Field("_btnAuthText", &S::_btnAuthText);
    t.Field("_btnAuthIcon", &S::_btnAuthIcon);
    t.Field("_authConnected", &S::_authConnected);
    t.Field("_authConnectedText", &S::_authConnectedText);
    t.Field("_authConnectedIcon", &S::_authConnectedIcon);
    t.Field("_authDescription", &S::_authDescription);
    t.Field("_gpIcon", &S::_gpIcon);
    t.Field("_txtUserId", &S::_txtUserId);
    t.Field("_txtBuild", &S::_txtBuild);
    t.Field("_languageDropdown", &S::_languageDropdown);
    t.Field("_languageCanvas", &S::_languageCanvas);
    t.Field("_premiumOn", &S::_premiumOn);
    t.Field("_premiumOff", &S::_premiumOff);
    t.Field("_premiumTimer", &S::_premiumTimer);
}

SYS_DEFINE_TYPE(Common::Client::UI::PremiumPassOfferVisual, "Common.Client.UI.PremiumPassOfferVisual")
{
    t.Base<Engine::Asset>().Module("Common");
}
// Registered as abstract because Setup is pure virtual: the concrete offer panel is a derived
// type, and PremiumHandler reaches it through this base.
SYS_DEFINE_TYPE(Common::Client::UI::PremiumPassPanel, "Common.Client.UI.PremiumPassPanel")
{
    t.Base<Platform::UI::Panel>().Module("Common").Abstract();
}
