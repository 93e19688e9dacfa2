// Every view component of the framework is registered soundly, and each can be made on a bare
// object of the headless engine, run for a few frames and destroyed without an error.

#include <string>
#include <vector>

#include "Common/Client/UI/Ads/DummyRewardedVideoView.h"
#include "Common/Client/UI/CommonPanels.h"
#include "Common/Client/UI/DialogPanel.h"
#include "Common/Client/UI/FrameRateDecorator.h"
#include "Common/Client/UI/LanguageFlag.h"
#include "Common/Client/UI/SettingsPanel.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Platform/UI/Buttons/Buttons.h"
#include "Platform/UI/Effects/ViewEffects.h"
#include "Platform/UI/Layout/ProgressAndLayout.h"
#include "Platform/UI/Notifications/NotificationsPersistence.h"
#include "Platform/UI/SafeArea/SafeArea.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Utils/TextStyles.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Utils/UI/CharacterTooltip.h"
#include "Utils/UI/OutlinedTooltip.h"
#include "Utils/UI/ScrollTools.h"
#include "Utils/UI/Tabs.h"
#include "Utils/UI/TitleProgressbar.h"
#include "Utils/UI/Toast.h"
#include "Utils/UI/Vignette.h"

namespace {

class ViewRegistryTest : public UiFrameworkTest::Fixture {};

TEST_F(ViewRegistryTest, EveryViewIsMadeRunAndDestroyedCleanly)
{
    // Validate returns the problems it finds as texts. Comparing with an empty list, rather than
    // checking for emptiness, prints them when the test fails.
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
    // The list is written by hand, so a new view is made and run here only after its type has been
    // added. Types are held as run-time descriptions because the loop creates the components
    // without knowing their classes.
    const std::vector<const Sys::TypeInfo*> views = {
        &Sys::TypeOf<Platform::UI::SafeAreaTracking>(),  &Sys::TypeOf<Platform::UI::SafeArea>(),
        &Sys::TypeOf<Platform::UI::ButtonBase>(),        &Sys::TypeOf<Platform::UI::Switch>(),
        &Sys::TypeOf<Platform::UI::SimpleSelectTab>(),   &Sys::TypeOf<Platform::UI::AppearingButton>(),
        &Sys::TypeOf<Platform::UI::ButtonBlinkAnimation>(), &Sys::TypeOf<Platform::UI::DottedProgressBar>(),
        &Sys::TypeOf<Platform::UI::SimpleProgressSlider>(), &Sys::TypeOf<Platform::UI::CircleLayoutGroup>(),
        &Sys::TypeOf<Platform::UI::AnchorToTransform>(),
        &Sys::TypeOf<Platform::Utils::TextStyleController>(), &Sys::TypeOf<Utils::UI::Vignette>(),
        &Sys::TypeOf<Utils::UI::OutlinedTooltip>(), &Sys::TypeOf<Utils::UI::OutlinedSelectable>(),
        &Sys::TypeOf<Utils::UI::TabButton>(), &Sys::TypeOf<Utils::UI::TabGroup>(),
        &Sys::TypeOf<Utils::UI::SimpleUiNotification>(), &Sys::TypeOf<Utils::UI::TitleProgressbar>(),
        &Sys::TypeOf<Utils::UI::SmartScrollList>(),  &Sys::TypeOf<Common::Client::UI::CommonTooltipContent>(),
        &Sys::TypeOf<Common::Client::UI::ConfirmPopup>(),  &Sys::TypeOf<Common::Client::UI::FrameRateDecorator>(),
        &Sys::TypeOf<Common::Client::UI::SettingsPanel>(), &Sys::TypeOf<Common::Client::UI::DummyRewardedVideoView>(),
        &Sys::TypeOf<Platform::UI::LoadingAnimation>(),  &Sys::TypeOf<Platform::UI::GlareAnimation>(),
        &Sys::TypeOf<Platform::UI::SimpleGlare>(),       &Sys::TypeOf<Platform::UI::ChangeAnimation>(),
        &Sys::TypeOf<Platform::UI::UIDissolver>(),       &Sys::TypeOf<Platform::UI::RefreshTarget>(),
        &Sys::TypeOf<Platform::UI::WebGlParticleReducer>(),
        &Sys::TypeOf<Common::Client::UI::DialogPanel>(),
        &Sys::TypeOf<Utils::UI::CharacterTooltip>(),
        &Sys::TypeOf<Common::Client::UI::LanguageFlag>(),
    };
    // One canvas serves all views. Each view is destroyed before the next is made, so none of them
    // meets another.
    auto* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    for (const Sys::TypeInfo* type : views) {
        // Every view goes through the same lines, so a failure would not say which one caused it
        // without the type's name in the trace.
        SCOPED_TRACE(type->Name());
        // The object gets no references, children or settings from the test. Every view must
        // therefore cope with unassigned fields through its whole life.
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("View", canvas->rectTransform());
        // A failed creation ends the test here, so the views after it in the list are not tried.
        ASSERT_NE(object->AddComponent(*type), nullptr);
        // Several frames are run so that the view's updates are exercised too, not only its
        // creation.
        Frames(3);
        Engine::Destroy(object);
        // Destroy takes effect with a frame, so the children can be counted only after it has
        // passed.
        Frame();
        // The count also catches a view that leaves helper objects of its own on the canvas, or
        // that moves itself out of the destroyed object.
        EXPECT_EQ(canvas->transform()->childCount(), 0u);
    }
    // This service is obtained through its Instance call rather than added to an object by the
    // test. It is then run for two frames like the views.
    EXPECT_NE(Platform::UI::PlayerPrefsNotificationsPersistence::Instance(), nullptr);
    Frames(2);
    // The log is examined once, after the loop. An error logged by a view therefore fails here
    // without the type's trace, and the log text itself has to be searched for the culprit.
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
    // This search ignores the level, so an exception reported as a mere message or warning also
    // fails the test.
    EXPECT_FALSE(log.Contains("xception"));
}

} // namespace
