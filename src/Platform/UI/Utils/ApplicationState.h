#pragma once
// Whether the application is shutting down: from then on no singleton is made.

namespace Platform::Utils {

class ApplicationState {
public:
    ApplicationState() = delete;
    // True once the running App has begun quitting; false without an App.
    static bool IsQuitting() noexcept;
};

} // namespace Platform::Utils
