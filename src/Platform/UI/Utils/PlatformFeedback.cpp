/*
 * Passes the views' vibration, sound and toast requests on to whichever services are installed at
 * that moment. The setters and getters share one record of three shared pointers, and a request
 * looks its service up anew on each call, so installing, replacing or removing one takes effect
 * with the next request. The getters hand out plain pointers that own nothing: they must not be
 * kept past a setter call that could release the service.
 */
#include "Platform/UI/Utils/PlatformFeedback.h"

namespace Platform::Utils {

namespace {
struct Services {
    std::shared_ptr<IVibrator> vibrator;
    std::shared_ptr<ISfxPlayer> sfx;
    std::shared_ptr<IToastPresenter> toast;
};
// Built on the first call, so a setter that runs during the static initialisation of another
// source file still finds the record constructed.
Services& Installed()
{
    static Services services;
    return services;
}
} // namespace

void PlatformFeedback::SetVibrator(std::shared_ptr<IVibrator> vibrator) { Installed().vibrator = std::move(vibrator); }
void PlatformFeedback::SetSfxPlayer(std::shared_ptr<ISfxPlayer> player) { Installed().sfx = std::move(player); }
void PlatformFeedback::SetToastPresenter(std::shared_ptr<IToastPresenter> presenter)
{
    Installed().toast = std::move(presenter);
}
IVibrator* PlatformFeedback::Vibrator() noexcept { return Installed().vibrator.get(); }
ISfxPlayer* PlatformFeedback::SfxPlayer() noexcept { return Installed().sfx.get(); }
IToastPresenter* PlatformFeedback::ToastPresenter() noexcept { return Installed().toast.get(); }

void Vibration::Vibrate()
{
    // With Enabled off the pointer is null without a lookup. Otherwise the pulse lasts 300
    // milliseconds at amplitude 50.
    if (IVibrator* vibrator = Enabled ? PlatformFeedback::Vibrator() : nullptr)
        vibrator->AndroidVibrate(std::int64_t{300}, 50);
}

void Vibration::HapticSoftClick()
{
    if (IVibrator* vibrator = Enabled ? PlatformFeedback::Vibrator() : nullptr)
        vibrator->AndroidVibrate(HapticFeedback::KEYBOARD_PRESS, FLAG_IGNORE_GLOBAL_SETTING);
}

void Vibration::HapticHardClick()
{
    IVibrator* vibrator = Enabled ? PlatformFeedback::Vibrator() : nullptr;
    if (!vibrator)
        return;
    // The choice asks the service itself, so the null test has to come before it.
    const HapticFeedback feedback =
        vibrator->IsHapticEngineSupported() ? HapticFeedback::REJECT : HapticFeedback::CONFIRM;
    vibrator->AndroidVibrate(feedback, FLAG_IGNORE_GLOBAL_SETTING);
}

void SfxSounds::PlayOneShot(const EventReference& eventReference)
{
    // The world origin stands in for a missing position; the test for an empty reference is left
    // to the other overload.
    PlayOneShot(eventReference, Sys::Vector3{0.0f, 0.0f, 0.0f});
}

void SfxSounds::PlayOneShot(const EventReference& eventReference, const Sys::Vector3& position)
{
    if (eventReference.IsNull())
        return;
    if (ISfxPlayer* player = PlatformFeedback::SfxPlayer())
        player->PlayOneShot(eventReference.Guid, position);
}

void AndroidToast::ShowAndroidToastMessage(const std::string& message)
{
    // The presenter's answer is dropped, so the caller does not learn whether the toast was shown.
    if (IToastPresenter* presenter = PlatformFeedback::ToastPresenter())
        presenter->ShowShortToast(message);
}

} // namespace Platform::Utils
