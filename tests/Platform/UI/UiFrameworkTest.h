#pragma once
// The UI framework's tests: a headless App on a manual clock, an asset catalogue open for the
// framework, and the log facade's lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/SceneManager.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Support/LogCapture.h"

namespace UiFrameworkTest {

using namespace std::chrono_literals;

class Fixture : public EngineTest::EngineFixture {
protected:
    Fixture() { TestSupport::LogCapture::Instance().Clear(); }

    // A text asset under `key`, made by the catalogue at each first delivery.
    void RegisterText(const std::string& key)
    {
        catalog.Register(key, [key](const Engine::AssetKey&) { return std::make_shared<Engine::TextAsset>(key, key); });
    }

    static bool Logged(Core::ELogLevel level, std::string_view text)
    {
        for (const auto& line : TestSupport::LogCapture::Instance().Lines()) {
            if (line.level == level && line.content.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    static int CountLogged(std::string_view text)
    {
        int count = 0;
        for (const auto& line : TestSupport::LogCapture::Instance().Lines())
            count += line.content.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    Engine::SceneManager scenes{app};
    Engine::AssetCatalog catalog;
    Platform::UI::CatalogScope catalogScope{catalog};
};

} // namespace UiFrameworkTest
