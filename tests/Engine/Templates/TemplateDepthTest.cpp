/*
 * Feeds the template loader extremely nested JSON and expects its own FormatException, with a
 * message that names the nesting.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Templates/TemplateLoader.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/DeepJson.h"

// A template nested deep enough to exhaust the stack of the loader's walk is its format error.
TEST(TemplateDepth, DeepNestingIsTheLoadersFormatError)
{
    for (const auto& deep : TestSupport::DeepJsonValues()) {
        // Each value is tried as the whole text and inside an otherwise ordinary object, under
        // "x"; both must fail as "not JSON", so the depth is reported ahead of any complaint about
        // the template's content.
        for (const std::string& text :
             {deep.text, R"({"format": "engine-template/1", "objects": [{"name": "A", "x": )" + deep.text + "}]}"}) {
            try {
                Engine::Templates::LoadTemplate(text);
                ADD_FAILURE() << deep.shape << " accepted";
            } catch (const Sys::FormatException& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find("template: not JSON"), std::string::npos) << message;
                EXPECT_NE(message.find("nested deeper than"), std::string::npos) << message;
            }
        }
    }
}
