// The buff preview: it clears what its scene left under it, rebuilds an enlarged buff icon from
// its buff, and keeps what it built last when the icon's set-up fails.

#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/BuffEditor.h"

namespace {

// A buff icon whose set-up waits for the test, or fails.
class TestBuffIcon final : public UI::BuffDecorator {
    SYS_OBJECT(TestBuffIcon)
public:
    Sys::Task<> Setup(std::shared_ptr<const UI::PanelsDatabase>, std::shared_ptr<Raid::Resources::Buff> data,
                      std::shared_ptr<Raid::BattleBuff> battleBuff) override
    {
        calls.push_back("Setup " + (data ? data->Name() : std::string("none")) + (battleBuff ? " live" : ""));
        if (fail)
            throw Sys::InvalidOperationException("no icon");
        return loaded.Task();
    }
    void Refresh(std::int32_t value, bool showEffects) override
    {
        calls.push_back("Refresh " + std::to_string(value) + (showEffects ? " effects" : ""));
    }

    static inline std::vector<std::string> calls;
    static inline bool fail = false;
    static inline Sys::TaskCompletionSource<void> loaded{Sys::TaskCreationOptions::None};
};

} // namespace

SYS_DEFINE_TYPE(TestBuffIcon, "Tests.UI.TestBuffIcon")
{
    t.Base<UI::BuffDecorator>().Module("Tests");
}

namespace {

class BuffEditorTest : public UiFrameworkTest::Fixture {
protected:
    ~BuffEditorTest() override
    {
        TestBuffIcon::calls.clear();
        TestBuffIcon::fail = false;
        TestBuffIcon::loaded = Sys::TaskCompletionSource<void>(Sys::TaskCreationOptions::None);
    }
};

TEST_F(BuffEditorTest, RebuildsTheIconAndKeepsTheLastBuildOnFailure)
{
    Engine::SceneObject* preview = Engine::SceneObject::Create("Preview");
    Engine::SceneObject::Create("Left over", &preview->transform());
    Engine::SceneObject::Create("Left over", &preview->transform());
    auto* editor = preview->AddComponent<UI::BuffEditor>();
    Frame();
    EXPECT_EQ(preview->transform().childCount(), 0u);

    // Without a template the build fails and names the field.
    auto none = editor->CreateNew();
    ASSERT_TRUE(none.IsFaulted());

    const auto icon = Engine::SceneObject::CreateTemplate("BuffIcon");
    icon->AddComponent<TestBuffIcon>();
    editor->Buff = icon;
    auto weak = Sys::MakeShared<Raid::Resources::Buff>();
    weak->SetName("Weak");
    editor->Data = weak;
    editor->Count = 3;
    editor->Refresh();
    ASSERT_EQ(preview->transform().childCount(), 1u);
    Engine::Transform& built = preview->transform().GetChild(0);
    EXPECT_EQ(built.localScale(), Sys::Vector3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(TestBuffIcon::calls, std::vector<std::string>{"Setup Weak"});
    EXPECT_EQ(editor->DataPrev(), nullptr);
    TestBuffIcon::loaded.SetResult();
    Frame();
    EXPECT_EQ(TestBuffIcon::calls, (std::vector<std::string>{"Setup Weak", "Refresh 3"}));
    EXPECT_EQ(editor->DataPrev(), weak);

    // A failing set-up is logged; the previous build stays recorded, the old icon is gone.
    TestBuffIcon::fail = true;
    editor->Data = Sys::MakeShared<Raid::Resources::Buff>();
    editor->Refresh();
    Frame();
    EXPECT_EQ(preview->transform().childCount(), 1u);
    EXPECT_EQ(editor->DataPrev(), weak);
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "no icon"));
    Engine::Destroy(preview);
    Frame();
}

} // namespace
