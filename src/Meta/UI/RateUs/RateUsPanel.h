#pragma once
// The store-review question as a panel on the panel stack (the home screen puts it at layer 400,
// slot 101): yes runs the store's review flow and then closes the panel, no opens the pre-filled
// feedback mail and closes it. The prompt's rules (seen once set up, the mail's form) are the
// store-review prompt's own (Platform::Client::StoreReview::RateUsPanel); this is its view.

#include <functional>
#include <memory>
#include <string>

#include "Platform/Client/StoreReview/RateUs.h"
#include "UI/Panels/CloseablePanels.h"

namespace Engine {
class Button;
}
namespace Platform::Utils::Storage {
class IPersistence;
}

namespace Meta::UI {

class RateUsPanel final : public ::UI::BackablePanel {
    SYS_OBJECT(RateUsPanel)

public:
    // What the panel needs of the game around it: the preferences the prompt is recorded in, a way
    // to open a link, the support address (a setting), the signed-in user's id and the versions.
    struct Services {
        Platform::Utils::Storage::IPersistence* Prefs = nullptr;
        std::function<void(const std::string&)> OpenUrl;
        std::string SupportAddress;
        std::string UserId;
        Platform::Client::StoreReview::BuildVersions Versions;
    };

    // Wires the two answers, closes without a fade, restarts the refresh targets among the
    // panel's children (inactive ones too) and records the prompt as seen. Without preferences
    // the set-up is an ArgumentNullException("Prefs").
    void Setup(std::unique_ptr<Platform::Client::StoreReview::IRateUsWindow> rateUs, Services services);

    // Settings of the view template.
    std::weak_ptr<Engine::Button> _buttonOk;
    std::weak_ptr<Engine::Button> _buttonNotOk;

private:
    std::unique_ptr<Platform::Client::StoreReview::RateUsPanel> _prompt;
    Services _services;
};

} // namespace Meta::UI
