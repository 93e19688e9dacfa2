// The settings panel on a panel stack: volumes, frame rate and vibration from the player options,
// the language block, sign-in, log upload and the copied build line.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Common/Client/UI/LanguageFlag.h"
#include "Common/Client/UI/PanelTest.h"
#include "Common/Client/UI/PremiumPassViews.h"
#include "Common/Client/UI/SettingsPanel.h"
#include "Engine/Runtime/Screen.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/Widgets/Label.h"
#include "Meta/Client/Options/GlobalOptions.h"
#include "Platform/Localization/DurationFormatter.h"
#include "Platform/Localization/StaticKeys.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/Transitions/ScreenFader.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Popup/PopupPanel.h"
#include "UI/Stats/StatDecorators.h"
#include "Utils/UI/Toast.h"

namespace {

using Common::Client::UI::SettingsPanel;
using Common::Client::UI::SettingsServices;
using Platform::Localization::DeviceLanguage;
using Platform::Localization::LocaleLanguage;
using Platform::Localization::LocalizationRuntimeUtils;

// Records what the panel asks of support. The log upload stays pending until the test completes
// the upload source, which lets a test look at the panel while the upload is still running.
struct FakeSupport final : Common::Client::UI::ISupport {
    void SendFeedback(const std::string& errorCode) override { feedback.push_back(errorCode); }
    Sys::Task<> SendLogs(const std::string& errorCode) override
    {
        logs.push_back(errorCode);
        return upload.Task();
    }
    std::vector<std::string> feedback, logs;
    Sys::TaskCompletionSource<void> upload;
};

// Keeps the callback instead of calling it, so a popup counts as open until the test calls
// pending, and the test decides when it closes.
struct FakePopup final : UI::IPopup {
    void ShowPopup(const std::string& message, UI::PopupCallback callback, UI::EPopupIcon iconType,
                   const std::vector<UI::PopupButton>&, bool sendAnalytics) override
    {
        shown.push_back({message, iconType, sendAnalytics});
        // Only the latest callback is kept; a second popup replaces that of the first, while shown
        // goes on growing.
        pending = std::move(callback);
    }
    struct Shown {
        std::string message;
        UI::EPopupIcon icon;
        bool analytics;
    };
    std::vector<Shown> shown;
    UI::PopupCallback pending;
};

// A sign-in answers in two parts that the test sets separately: result carries the error, null for
// success, and signedIn is what the backend reports when asked afterwards.
struct FakeBackend final : Common::Client::UI::ISocialSignIn {
    bool IsLoggedInSocial() const override { return signedIn; }
    Sys::Task<std::exception_ptr> Authorize(Common::Client::UI::EAuthType type) override
    {
        asked.push_back(static_cast<int>(type));
        return result.Task();
    }
    bool signedIn = false;
    std::vector<int> asked;
    Sys::TaskCompletionSource<std::exception_ptr> result;
};

struct FakePreferences final : Platform::Localization::ILanguagePreferences {
    std::string GetString(const std::string& key, const std::string& valueDefault) override
    {
        const auto it = values.find(key);
        // A missing key gives the caller's default and is not added to values, so the map holds
        // only what was really stored.
        return it == values.end() ? valueDefault : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
    std::map<std::string, std::string> values;
};

// The default values describe an active pass that is not purchased, so assigning FakePremiumPass{}
// puts a test back to a pass that can still be offered.
struct FakePremiumPass final : Common::Client::UI::IPremiumPassInfo {
    bool IsActive() const override { return active; }
    bool IsPurchased() const override { return purchased; }
    bool IsInfinite() const override { return infinite; }
    std::int64_t TimeLeft() const override { return timeLeft; }
    Platform::Addressables::AssetReferencePtr OfferVisual() const override { return visual; }
    bool active = true, purchased = false, infinite = false;
    std::int64_t timeLeft = 0;
    Platform::Addressables::AssetReferencePtr visual;
};

// The shop's premium-pass offer panel, recording how its opener set it up.
class OfferPanel final : public Common::Client::UI::PremiumPassPanel {
    SYS_OBJECT(OfferPanel)
public:
    void Setup(UI::BasePanelContext* context, std::function<void()> onPurchase, const std::string& location,
               bool isClick) override
    {
        setups.push_back({context, static_cast<bool>(onPurchase), location, isClick});
    }
    struct Call {
        UI::BasePanelContext* context;
        // Only whether a purchase handler was passed is kept, since std::function objects cannot
        // be compared with each other.
        bool withPurchase;
        std::string location;
        bool isClick;
    };
    // Static because the stack creates the panel from its template and the test has no instance to
    // ask beforehand. The calls would carry over into the next test, so the fixture's destructor
    // clears them.
    static inline std::vector<Call> setups;
};

// The stack takes a single context, so this one object also answers for the language switch and
// the premium pass.
class MetaContext final : public UI::BasePanelContext,
                          public Common::Client::UI::ILanguageSwitchContext,
                          public Common::Client::UI::IPremiumPassContext {
public:
    explicit MetaContext(Platform::UI::PanelStack* stack) : _stack(stack) {}
    void OnFade(std::function<bool()>) override {}
    Platform::UI::PanelStack* Stack() const override { return _stack; }
    // Records the panel that is to stay and closes nothing, so a test can still use its panels
    // after a language switch.
    void CloseAllPanels(Platform::UI::IPanelItem* current) override { kept.push_back(current); }
    Common::Client::UI::IPremiumPassInfo* PremiumPass() const override { return premium; }
    std::vector<Platform::UI::IPanelItem*> kept;
    // Null means that no pass is on offer. The object is not owned; a test points this at a pass
    // of its own.
    Common::Client::UI::IPremiumPassInfo* premium = nullptr;

private:
    Platform::UI::PanelStack* _stack;
};

class SettingsPanelTest : public CommonUiTest::Fixture {
protected:
    SettingsPanelTest()
    {
        // Fixes the display at 60 Hz (60/1), so the offered frame rates do not depend on the
        // machine that runs the tests.
        Engine::Screen::SetRefreshRate(60, 1);
        stack->SetContextRaw(&context);
        LocalizationRuntimeUtils::SetPreferences(languagePrefs);
        // Makes a locale for whatever path is asked and names it by the text after the first
        // slash: "a/German" gives "German". Without a slash, npos + 1 wraps to 0 and the whole
        // path becomes the name.
        LocalizationRuntimeUtils::SetLocaleSource([](const std::string& path) {
            auto locale = std::make_shared<LocaleLanguage>();
            locale->name = path.substr(path.find('/') + 1);
            return locale;
        });
        // The services are static and outlive the fixture, so whatever is set here has to be taken
        // back in the destructor.
        SettingsServices::Backend = backend;
        // Captures this and writes to a member, so the function must not stay installed once the
        // fixture is gone.
        SettingsServices::Clipboard = [this](const std::string& text) { clipboard.push_back(text); };
        SettingsServices::ApplicationVersion = "2.4.1";

        view = Engine::SceneObject::CreateTemplate("Settings", Engine::TransformKind::Rect);
        auto* panel = view->AddComponent<SettingsPanel>();
        // With the fade off, a press on Close is expected to remove the panel within one frame.
        panel->SetFadeOnBack(false);
        panel->_btnClose = AddButton(*view, "Close");
        auto object = [&](const char* name) { return Engine::SceneObject::CreateUI(name, &view->transform()); };
        auto label = [&](const char* name) { return Engine::WeakOf(object(name)->AddComponent<Engine::Label>()); };
        auto text = [&](const char* name) {
            Engine::SceneObject* o = object(name);
            o->AddComponent<Engine::Label>();
            return Engine::WeakOf(o->AddComponent<Platform::Localization::UI::LText>());
        };
        auto slider = [&](const char* name) {
            auto* s = object(name)->AddComponent<Engine::Slider>();
            // Ten whole steps, so a volume position stands for tenths: position 7 is stored as
            // 0.7. The frame rate slider starts with the same range, and the panel then narrows it
            // to the number of rates it offers.
            s->SetWholeNumbers(true);
            s->SetRange(0, 10);
            return Engine::WeakOf(s);
        };
        panel->_sldSound = slider("Sound");
        panel->_soundVolume = label("SoundValue");
        panel->_sldSoundHandler = Engine::WeakOf(object("SoundHandle"));
        panel->_sldMusic = slider("Music");
        panel->_musicVolume = label("MusicValue");
        panel->_sldMusicHandler = Engine::WeakOf(object("MusicHandle"));
        panel->_sldFrameRate = slider("FrameRate");
        panel->_frameRateValue = label("FrameRateValue");
        panel->_vibrationToggle = Engine::WeakOf(object("Vibration")->AddComponent<Engine::Toggle>());
        panel->_btnSupport = AddButton(*view, "Support");
        panel->_btnSendLogs = AddButton(*view, "SendLogs");
        panel->_btnCopy = AddButton(*view, "Copy");
        panel->_copyCanvas = Engine::WeakOf(object("Copied")->AddComponent<Engine::CanvasGroup>());
        panel->_txtInfoCopied = text("CopiedText");
        panel->_btnAuth = AddButton(*view, "Auth");
        panel->_authConnected = Engine::WeakOf(object("Connected"));
        panel->_btnAuthText = text("AuthText");
        panel->_txtUserId = label("UserId");
        panel->_txtBuild = label("Build");
        // The order here is the order of the dropdown: English is index 0 and German index 1,
        // which the language test relies on.
        panel->_languagesParams = {{DeviceLanguage::English, Platform::Localization::LKey::FromPlaceholder("English")},
                                   {DeviceLanguage::German, Platform::Localization::LKey::FromPlaceholder("Deutsch")}};
        panel->_languageDropdown = Engine::WeakOf(object("Language")->AddComponent<Engine::Dropdown>());
        panel->_languageCanvas = Engine::WeakOf(object("LanguageBlock")->AddComponent<Engine::CanvasGroup>());
        panel->_premiumOn = Engine::WeakOf(object("PremiumOn"));
        panel->_premiumOff = AddButton(*view, "PremiumOff");
        Engine::SceneObject* timer = object("PremiumTimer");
        panel->_premiumTimer = Engine::WeakOf(timer->AddComponent<UI::TimerDecorator>());
        // The label sits on the timer's own object, so hiding the timer hides its text as well.
        panel->_premiumTimer.lock()->_labelTimer = timer->AddComponent<Engine::Label>();
    }
    // Undoes the static state that the constructor and the tests leave behind: services, the
    // current locale and the recorded offer calls. Without this, one test's locale would be the
    // starting language of the next.
    ~SettingsPanelTest() override
    {
        SettingsServices::Backend.reset();
        SettingsServices::Clipboard = {};
        LocaleLanguage::Reset();
        OfferPanel::setups.clear();
    }
    Engine::Ref<SettingsPanel> Open(bool fromRaid, bool withSupport = true)
    {
        // Each call makes another panel from the same view, so a test can open several in a row.
        // They share the fixture's options, popup and support, and what one panel stores is there
        // for the next.
        Engine::Ref<SettingsPanel> panel = Create<SettingsPanel>(view, 400, 0);
        panel->Setup(&options, withSupport ? &support : nullptr, &popup, "u-17", fromRaid);
        return panel;
    }

    // The base fixture's constructor has already run when members are initialised, so the stack
    // exists here.
    MetaContext context{stack.get()};
    std::shared_ptr<Platform::Utils::Storage::PreferencesStore> prefs =
        std::make_shared<Platform::Utils::Storage::PreferencesStore>(::testing::TempDir() + "settings-never-saved");
    // Has to stay below prefs: members are initialised in the order of their declaration, and the
    // options are built on the store.
    Meta::Client::GlobalOptions options{prefs};
    std::shared_ptr<FakePreferences> languagePrefs = std::make_shared<FakePreferences>();
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    FakeSupport support;
    FakePopup popup;
    std::vector<std::string> clipboard;
    std::shared_ptr<Engine::SceneObject> view;
};

TEST_F(SettingsPanelTest, ControlsShowTheStoredOptionsAndStoreEveryChange)
{
    // The values go into the store before Open, because the panel reads them while it is set up.
    prefs->SetFloat("SoundsVolume", 0.35f);
    prefs->SetFloat("MusicVolume", 0.0f);
    prefs->SetInt("FrameRate", 45);
    prefs->SetInt("Vibration", 0);
    Engine::Ref<SettingsPanel> panel = Open(false);
    ASSERT_TRUE(panel);
    // 0.35 shows 3 and, the position differing from the template's, is written back as 0.3.
    EXPECT_EQ(panel->_sldSound.lock()->value(), 3.0f);
    EXPECT_EQ(panel->_soundVolume.lock()->text(), "3");
    EXPECT_FLOAT_EQ(options.SoundsVolume(), 0.3f);
    EXPECT_TRUE(panel->_sldSoundHandler.lock()->activeSelf());
    EXPECT_EQ(panel->_musicVolume.lock()->text(), "0");
    // A slider at zero hides its handle; the first move away from zero, to 7 below, brings it
    // back.
    EXPECT_FALSE(panel->_sldMusicHandler.lock()->activeSelf());
    panel->_sldMusic.lock()->SetValue(7);
    EXPECT_FLOAT_EQ(options.MusicVolume(), 0.7f);
    EXPECT_TRUE(panel->_sldMusicHandler.lock()->activeSelf());

    // 45 is not offered on 60 Hz: the highest rate is stored and the slider stands at its end.
    EXPECT_EQ(panel->FrameRatesValues(), (std::vector<std::int32_t>{-1, 30, 60}));
    EXPECT_EQ(options.FrameRate(), 60);
    // The slider's position is an index into the list of rates, not a rate: three entries give
    // positions 0 to 2, and 2 stands for 60.
    EXPECT_EQ(panel->_sldFrameRate.lock()->maxValue(), 2.0f);
    EXPECT_EQ(panel->_sldFrameRate.lock()->value(), 2.0f);
    EXPECT_EQ(panel->_frameRateValue.lock()->text(), "60");
    // Position 0 is the -1 entry. It is shown as "sys" instead of a number but stored as -1.
    panel->_sldFrameRate.lock()->SetValue(0);
    EXPECT_EQ(panel->_frameRateValue.lock()->text(), "sys");
    EXPECT_EQ(options.FrameRate(), -1);

    EXPECT_FALSE(panel->_vibrationToggle.lock()->isOn());
    panel->_vibrationToggle.lock()->SetIsOn(true);
    EXPECT_TRUE(options.Vibration());

    EXPECT_EQ(panel->_txtUserId.lock()->text(), "uid: u-17");
    // The part before the first slash is the ApplicationVersion that the fixture set.
    EXPECT_EQ(panel->_txtBuild.lock()->text(), "build: 2.4.1/1.0.0/71.0.0/109.0.0");
    panel->_btnCopy.lock()->Press();
    // The copied text joins the user line and the build line exactly as the panel shows them, with
    // a space on each side of the line break.
    EXPECT_EQ(clipboard, std::vector<std::string>{"uid: u-17 \n build: 2.4.1/1.0.0/71.0.0/109.0.0"});
    EXPECT_EQ(panel->_copyCanvas.lock()->alpha(), 1.0f);
    // The notice must still be fully opaque after 10 frames and be gone after 21 in all, which
    // leaves its exact end open between those two points.
    Frames(10);
    EXPECT_EQ(panel->_copyCanvas.lock()->alpha(), 1.0f);
    Frames(11);
    EXPECT_EQ(panel->_copyCanvas.lock()->alpha(), 0.0f);

    panel->_btnSupport.lock()->Press();
    // Feedback is sent with the user id, whereas the log upload is sent with the name "Settings".
    EXPECT_EQ(support.feedback, std::vector<std::string>{"u-17"});
    panel->_btnClose.lock()->Press();
    Frame();
    // The reference turns false once the panel has been destroyed, which takes the frame above.
    EXPECT_FALSE(panel);
}

TEST_F(SettingsPanelTest, TheLanguageBlockSwitchesLanguagesOutsideRaids)
{
    // German is made current before the panel opens, so the dropdown has to start at index 1 and
    // not at its first entry.
    LocaleLanguage::SetLocale(LocalizationRuntimeUtils::GetLocaleByName(DeviceLanguage::German), false);
    Engine::Ref<SettingsPanel> panel = Open(false);
    Engine::Dropdown* dropdown = panel->_languageDropdown.lock().get();
    EXPECT_EQ(dropdown->options(), (std::vector<std::string>{"English", "Deutsch"}));
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(panel->_languageCanvas.lock()->alpha(), 1.0f);
    // Changing the value by code acts like a pick by the player: the locale switches at once and
    // the choice is stored in lower case.
    dropdown->SetValue(0);
    EXPECT_EQ(LocaleLanguage::Current()->name, "English");
    EXPECT_EQ(languagePrefs->values["StoredLanguage"], "english");
    // The panel names itself as the one to keep when it asks the context to close the others.
    EXPECT_EQ(context.kept, std::vector<Platform::UI::IPanelItem*>{panel.get()});

    Engine::Ref<SettingsPanel> raid = Open(true);
    // In a raid the language block stays visible but is dimmed to 0.6 and takes no input, so the
    // language cannot be changed from there.
    EXPECT_FLOAT_EQ(raid->_languageCanvas.lock()->alpha(), 0.6f);
    EXPECT_FALSE(raid->_languageCanvas.lock()->interactable());

    // SetLocale is static and takes a short code, so it needs no open panel. An unknown code
    // leaves the current language in place and logs an error.
    SettingsPanel::SetLocale("de");
    EXPECT_EQ(LocaleLanguage::Current()->name, "German");
    SettingsPanel::SetLocale("xx");
    EXPECT_EQ(LocaleLanguage::Current()->name, "German");
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "Language not found (value='xx')"));
}

TEST_F(SettingsPanelTest, SignInAndLogUploadHoldInputUntilTheyEnd)
{
    Engine::Ref<SettingsPanel> panel = Open(false);
    EXPECT_TRUE(panel->_btnAuth.lock()->sceneObject()->activeSelf());
    EXPECT_FALSE(panel->_authConnected.lock()->activeSelf());
    EXPECT_EQ(panel->_btnAuthText.lock()->TextAsString(), "Google Play\nSign in");

    // A failed sign-in shows its message; input comes back when the popup closes.
    panel->_btnAuth.lock()->Press();
    // Compared as a number, so the test also notices when the value behind the requested sign-in
    // type changes.
    EXPECT_EQ(backend->asked, std::vector<int>{241});
    EXPECT_FALSE(panel->Controller()->IsInteractable());
    // A failed sign-in is a task that completes normally with an exception as its value; the task
    // itself does not fault.
    backend->result.SetResult(std::make_exception_ptr(Sys::InvalidOperationException("No account")));
    Frame();
    ASSERT_EQ(popup.shown.size(), 1u);
    EXPECT_EQ(popup.shown[0].message, "No account");
    EXPECT_TRUE(popup.shown[0].analytics);
    // The sign-in has ended, yet input is still held: it is given back by the popup's callback,
    // not by the end of the task.
    EXPECT_FALSE(panel->Controller()->IsInteractable());
    popup.pending(0);
    EXPECT_TRUE(panel->Controller()->IsInteractable());

    // A completion source can be completed only once. Without a fresh one, the second press would
    // get the finished task with the old error.
    backend->result = Sys::TaskCompletionSource<std::exception_ptr>();
    panel->_btnAuth.lock()->Press();
    // Set before the task completes, so that the backend already reports the player as signed in
    // when the panel carries on and picks which block to show.
    backend->signedIn = true;
    backend->result.SetResult(nullptr);
    Frame();
    EXPECT_TRUE(panel->_authConnected.lock()->activeSelf());
    EXPECT_FALSE(panel->_btnAuth.lock()->sceneObject()->activeSelf());
    EXPECT_TRUE(panel->Controller()->IsInteractable());

    panel->_btnSendLogs.lock()->Press();
    EXPECT_EQ(support.logs, std::vector<std::string>{"Settings"});
    EXPECT_FALSE(panel->Controller()->IsInteractable());
    support.upload.SetResult();
    Frame();
    // Here input returns as soon as the upload ends, while the popup is still open; after a failed
    // sign-in it waits for the popup.
    EXPECT_TRUE(panel->Controller()->IsInteractable());
    // Two popups in all, so the successful sign-in showed none and the upload's message is at
    // index 1.
    ASSERT_EQ(popup.shown.size(), 2u);
    EXPECT_EQ(popup.shown[1].message, "Thanks!\nuid=u-17");
    EXPECT_EQ(popup.shown[1].icon, UI::EPopupIcon::FaceHappy);
    EXPECT_FALSE(popup.shown[1].analytics);
    popup.pending(0);
    Frame();

    // Without a support service nothing happens.
    Engine::Ref<SettingsPanel> bare = Open(false, false);
    bare->_btnSendLogs.lock()->Press();
    Frame();
    // The count stays at two and input is not held, so the press ends before it starts anything.
    EXPECT_EQ(popup.shown.size(), 2u);
    EXPECT_TRUE(bare->Controller()->IsInteractable());
}

TEST_F(SettingsPanelTest, ThePremiumBlockShowsThePassOrOpensItsOffer)
{
    FakePremiumPass pass;
    // Without a pass on sale the block stays as the template has it.
    Engine::Ref<SettingsPanel> none = Open(false);
    EXPECT_TRUE(none->_premiumOn.lock()->activeSelf());
    EXPECT_TRUE(none->_premiumOff.lock()->sceneObject()->activeSelf());
    // The context keeps a pointer to this local pass. Later assignments to pass change the same
    // object, so the pointer need not be set again.
    context.premium = &pass;
    // An inactive pass is treated like no pass at all: the timer stays active as in the template,
    // although this pass is not purchased.
    pass.active = false;
    Engine::Ref<SettingsPanel> inactive = Open(false);
    EXPECT_TRUE(inactive->_premiumTimer.lock()->sceneObject()->activeSelf());

    // The timer belongs only to a pass that was bought and will run out. A purchased infinite pass
    // shows the "on" mark without a timer, and a pass not yet bought shows the offer button
    // instead.
    struct Case {
        bool purchased, infinite, timer;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.purchased) + std::to_string(c.infinite));
        pass = FakePremiumPass{};
        pass.purchased = c.purchased;
        pass.infinite = c.infinite;
        // The same time is given in all three cases, so an empty label comes from the timer not
        // being used and not from a time of zero.
        pass.timeLeft = 3725;
        Engine::Ref<SettingsPanel> panel = Open(false);
        EXPECT_EQ(panel->_premiumOn.lock()->activeSelf(), c.purchased);
        EXPECT_EQ(panel->_premiumOff.lock()->sceneObject()->activeSelf(), !c.purchased);
        EXPECT_EQ(panel->_premiumTimer.lock()->sceneObject()->activeSelf(), c.timer);
        Frame();
        const std::string shown = panel->_premiumTimer.lock()->_labelTimer->text();
        EXPECT_EQ(shown, c.timer ? Platform::Localization::DurationFormatter::FormatTimeSmart(3725) : "");
    }

    // The offer opens in place of the settings panel; its visual is released with the panel.
    auto offerView = Engine::SceneObject::CreateTemplate("PremiumPassPanel", Engine::TransformKind::Rect);
    offerView->AddComponent<OfferPanel>();
    auto visual = std::make_shared<Common::Client::UI::PremiumPassOfferVisual>("PremiumVisual");
    visual->PremiumPassPanel = offerView;
    // The loader holds its own shared pointer to the visual and returns that same object for each
    // load.
    catalog.Register("PremiumVisual", [visual](const Engine::AssetKey&) { return visual; });
    // Back to an unpurchased pass, since the offer button is shown only for one.
    pass = FakePremiumPass{};
    pass.visual = Platform::Addressables::AssetReference::Make(Engine::AssetKey("PremiumVisual"));
    Engine::Ref<SettingsPanel> panel = Open(false);
    panel->_premiumOff.lock()->Press();
    // Input is held from the press on, while the visual is still loading, so a second press cannot
    // start another offer.
    EXPECT_FALSE(panel->Controller()->IsInteractable());
    Frames(3);
    ASSERT_EQ(OfferPanel::setups.size(), 1u);
    EXPECT_EQ(OfferPanel::setups[0].context, &context);
    // The settings panel passes no purchase handler; it gives only its context, its name as the
    // location and the fact that a click led here.
    EXPECT_FALSE(OfferPanel::setups[0].withPurchase);
    EXPECT_EQ(OfferPanel::setups[0].location, "SettingsPanel");
    EXPECT_TRUE(OfferPanel::setups[0].isClick);
    EXPECT_NE(stack->GetPanel<OfferPanel>(), nullptr);
    // The offer is already set up at this point; the settings panel is gone one frame later.
    Frame();
    EXPECT_FALSE(panel);
    EXPECT_EQ(catalog.ReferenceCount(Engine::AssetKey("PremiumVisual")), 0);

    // A visual that fails to load gives the panel its input back.
    pass.visual = Platform::Addressables::AssetReference::Make(Engine::AssetKey("Missing"));
    Engine::Ref<SettingsPanel> failing = Open(false);
    failing->_premiumOff.lock()->Press();
    Frames(3);
    EXPECT_TRUE(failing);
    EXPECT_TRUE(failing->Controller()->IsInteractable());
    // Still the one call from the offer above: the failed load opened no panel.
    EXPECT_EQ(OfferPanel::setups.size(), 1u);
}

} // namespace

// Registers PremiumPassPanel as the base type, matching the C++ inheritance, so the type system
// also knows this panel as a premium-pass panel.
SYS_DEFINE_TYPE(OfferPanel, "Tests.Common.OfferPanel")
{
    t.Base<Common::Client::UI::PremiumPassPanel>().Module("Tests");
}

namespace {

TEST(SettingsStaticKeysTest, ThePanelsKeysAreNamedAtStartUp)
{
    // Both classes have to register their keys before PerformStaticLocalization runs, as that call
    // names the keys registered so far. Each name is made of "UI", the class and the key.
    Common::Client::UI::SettingsPanel::RegisterStaticKeys();
    Utils::UI::SimpleUiNotification::RegisterStaticKeys();
    Platform::Localization::StaticKeyRegistry::PerformStaticLocalization();
    EXPECT_EQ(SettingsPanel::CopyToClipboard()->key(), "UI.SettingsPanel.CopyToClipboard");
    EXPECT_EQ(SettingsPanel::FpsDefault()->key(), "UI.SettingsPanel.FpsDefault");
    EXPECT_EQ(Utils::UI::SimpleUiNotification::AdsNotAvailable()->key(), "UI.SimpleUiNotification.AdsNotAvailable");
    // A named key that no table knows shows its missing form, with the parameter filled.
    EXPECT_EQ(SettingsPanel::LogsSent("u-1")->ToString(), "!Thanks!\nuid=u-1");
}

} // namespace

namespace {

using Common::Client::UI::ELanguage;
using Common::Client::UI::LanguageFlag;

class LanguageFlagTest : public CommonUiTest::Fixture {};

// The parts are wired by hand before Setup, in the way a prefab would carry them.
TEST_F(LanguageFlagTest, ShowsItsFlagAndAnswersTapsFromItsFirstFrameOn)
{
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("German");
    auto* flag = object->AddComponent<LanguageFlag>();
    const auto action = AddButton(*object, "Action");
    flag->Action = action;
    Engine::SceneObject* image = Engine::SceneObject::CreateUI("Flag", &object->transform());
    flag->Flag = Engine::WeakOf(image->AddComponent<Engine::Image>());
    Engine::SceneObject* check = Engine::SceneObject::CreateUI("Check", &object->transform());
    flag->Check = Engine::WeakOf(check);

    std::vector<std::pair<LanguageFlag*, ELanguage>> picked;
    const auto sprite = std::make_shared<Engine::Sprite>("flag_de", Sys::Vector2{32, 24});
    // The callback gets the flag itself, so one handler can serve several flags and ask each for
    // its language.
    flag->Setup(ELanguage::German, sprite, [&](LanguageFlag& f) { picked.emplace_back(&f, f.Language()); });
    EXPECT_EQ(flag->Flag.lock()->sprite(), sprite);
    EXPECT_EQ(flag->Language(), ELanguage::German);

    action->Press();
    EXPECT_TRUE(picked.empty()) << "a tap before the first frame goes unheard";
    Frame();
    // Exactly one pick follows from two presses: the early one is lost, not kept and delivered
    // later.
    action->Press();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], std::make_pair(flag, ELanguage::German));

    // The checked state shows in the mark object itself: unchecking makes it inactive, and the
    // flag reads its answer from there.
    flag->SetIsChecked(false);
    EXPECT_FALSE(check->activeSelf());
    EXPECT_FALSE(flag->IsChecked());
    flag->SetIsChecked(true);
    EXPECT_TRUE(flag->IsChecked());
    // Destroyed at once and not at the end of the frame, so the very next line already sees the
    // mark gone.
    Engine::DestroyImmediate(check);
    EXPECT_FALSE(flag->IsChecked()) << "without its check mark the flag reads unchecked";
    // The object was created without a parent, so the test removes it itself.
    Engine::DestroyImmediate(object);
}

} // namespace
