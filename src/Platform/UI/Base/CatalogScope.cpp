/*
 * Holds the current catalogue in one pointer that each scope replaces and later restores. Scopes
 * must therefore close in the reverse order of opening, and a catalogue must outlive its scope
 * because it is not owned.
 */
#include "Platform/UI/Base/CatalogScope.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::UI {

namespace {
// Main thread only, like the catalogue itself.
Engine::AssetCatalog* g_current = nullptr;
} // namespace

CatalogScope::CatalogScope(Engine::AssetCatalog& catalog) noexcept : _previous(g_current) { g_current = &catalog; }

CatalogScope::~CatalogScope() { g_current = _previous; }

Engine::AssetCatalog* CatalogScope::TryCurrent() noexcept { return g_current; }

Engine::AssetCatalog& CatalogScope::Current()
{
    if (!g_current)
        throw Sys::InvalidOperationException("No asset catalogue is open for the UI framework (CatalogScope).");
    return *g_current;
}

} // namespace Platform::UI
