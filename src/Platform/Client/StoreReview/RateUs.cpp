/*
 * Leads the player's answer either into a store's review flow or into a feedback mail. The factory
 * picks the window for a store name, and the panel receives it through Setup, which also records
 * the prompt as watched. Yes hands the panel's close callback to that window, so each path of a
 * flow has to end by running it or the panel stays open. No opens the mail address and closes
 * directly.
 */
#include "Platform/Client/StoreReview/RateUs.h"

#include <exception>

#include "Platform/Utils/Storage/IPersistence.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Platform::Client::StoreReview {

void RateUsGooglePlayWindow::ShowRateUs(std::function<void()> done)
{
    if (!_manager) {
        done();
        return;
    }
    // The callbacks capture this copy and not the window, so the manager outlives a window
    // destroyed while a request is pending.
    auto manager = _manager;
    manager->RequestReviewFlow([manager, done](std::int32_t errorCode, std::optional<std::int64_t> info) {
        Core::Log::Message(Sys::Format("request_code={0}", errorCode));
        // An error code of 0 without an info handle also ends the flow, since there is nothing to
        // launch with.
        if (errorCode != 0 || !info) {
            done();
            return;
        }
        // The launch result is only logged; the flow finishes the same way for any code.
        manager->LaunchReviewFlow(*info, [done](std::int32_t launchCode) {
            Core::Log::Message(Sys::Format("launch_flow_code={0}", launchCode));
            done();
        });
    });
}

void RateUsRuStoreWindow::ShowRateUs(std::function<void()> done)
{
    // A local copy, so that dropping it after a failed initialization skips just this attempt; the
    // member stays and the next call tries again.
    std::shared_ptr<IRuStoreReviewManager> manager = _manager;
    try {
        if (manager && !manager->IsInitialized())
            manager->Initialize();
    } catch (const std::exception& error) {
        Core::Log::Warning(std::string("Failed to init RuStore Review Manager: ") + error.what());
        manager.reset();
    }
    if (!manager) {
        done();
        return;
    }
    // Serves as the failure callback of both the request and the launch, so either failure is
    // logged and still finishes the flow.
    const auto warn = [done](const std::string& name, const std::string& description) {
        Core::Log::Warning(name + ", " + description);
        done();
    };
    manager->RequestReviewFlow([manager, done, warn] { manager->LaunchReviewFlow(done, warn); }, warn);
}

std::unique_ptr<IRateUsWindow> RateUsFactory::CreateDefault(const ReviewManagers& managers)
{
    return std::make_unique<RateUsGooglePlayWindow>(managers.GooglePlay);
}

std::unique_ptr<IRateUsWindow> RateUsFactory::CreateRateUsWindow(const std::optional<std::string>& name,
                                                                 const ReviewManagers& managers)
{
    const std::string store = Sys::ToLowerInvariant(name.value_or(""));
    if (store == "appstore")
        return std::make_unique<RateUsAppStoreWindow>();
    if (store == "rustore")
        return std::make_unique<RateUsRuStoreWindow>(managers.RuStore);
    // "GooglePlay" has no branch of its own and arrives here together with unknown names.
    return CreateDefault(managers);
}

std::string EscapeDataString(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: as a negative char, a byte above 0x7F would make the shift below
    // index outside kHex. A space becomes %20, and the two UTF-8 bytes of "é" become %C3%A9.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

bool RateUsPanel::IsRateUsWatched(Utils::Storage::IPersistence& prefs) { return prefs.GetRawInt(RateUsKey, 0) == 1; }

void RateUsPanel::SetRateUsWatched(Utils::Storage::IPersistence& prefs, bool value)
{
    prefs.SetRawInt(RateUsKey, value ? 1 : 0);
}

RateUsPanel::RateUsPanel(Utils::Storage::IPersistence& prefs, std::function<void(const std::string&)> openUrl,
                         std::function<void()> close)
    : _prefs(prefs), _openUrl(std::move(openUrl)), _close(std::move(close))
{
}

void RateUsPanel::Setup(std::unique_ptr<IRateUsWindow> rateUs)
{
    _rateUs = std::move(rateUs);
    SetRateUsWatched(_prefs, true);
}

void RateUsPanel::Yes()
{
    if (!_rateUs) {
        _close();
        return;
    }
    // The panel closes when the flow reports its end, not when the button is pressed.
    _rateUs->ShowRateUs(_close);
}

std::string RateUsPanel::FeedbackMailUrl(const std::string& supportAddress, const std::string& userId,
                                         const BuildVersions& versions)
{
    const std::string build =
        "build: " + versions.Application + "/" + versions.Client + "/" + versions.Meta + "/" + versions.Raid;
    // Built as plain text and escaped once as a whole below, so line breaks travel as %0A and an
    // "&" in the user id cannot start a new mail parameter.
    const std::string body = "user: uid: " + userId + "\n\n" + build + "\n\nYour feedback\n\n";
    return "mailto:" + supportAddress + "?subject=" + EscapeDataString("Vorlenmark feedback") +
           "&body=" + EscapeDataString(body);
}

void RateUsPanel::No(const std::string& supportAddress, const std::string& userId, const BuildVersions& versions)
{
    _openUrl(FeedbackMailUrl(supportAddress, userId, versions));
    _close();
}

} // namespace Platform::Client::StoreReview
