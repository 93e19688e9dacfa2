#pragma once
// What the settings panels need of a scene's panel context: the player options it keeps. The meta
// and raid contexts implement it beside their own services.

namespace Meta::Client {
class GlobalOptions;
}

namespace Common::Client::UI {

class IPlayerOptionsContext {
public:
    // Null when the scene keeps none.
    virtual Meta::Client::GlobalOptions* Options() const = 0;

protected:
    ~IPlayerOptionsContext() = default;
};

} // namespace Common::Client::UI
