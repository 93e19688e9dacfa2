#pragma once
// The addressable catalogue the UI framework loads from. The engine leaves the catalogue to the
// program (one per App), so the program (or a test) names it for the framework with a scope.

#include "Engine/Assets/AssetCatalog.h"

namespace Platform::UI {

class CatalogScope {
public:
    explicit CatalogScope(Engine::AssetCatalog& catalog) noexcept;
    ~CatalogScope();
    CatalogScope(const CatalogScope&) = delete;
    CatalogScope& operator=(const CatalogScope&) = delete;

    // The innermost scope's catalogue, or null.
    static Engine::AssetCatalog* TryCurrent() noexcept;
    // InvalidOperationException when no scope is open.
    static Engine::AssetCatalog& Current();

private:
    Engine::AssetCatalog* _previous;
};

} // namespace Platform::UI
