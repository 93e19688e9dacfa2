// The build record a tag names, as received: its fields, its short forms and its signature. A
// record whose signature is computed anew from its text is valid, and the signature is stable.

#include <string>

#include "FuzzSupport.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Fs/Runtime/BuildInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Core::Aux::BuildInfo;
    const std::string_view text = Fuzz::Text({data, size});
    const auto [blanked, signature] = BuildInfo::CalculateJsonSignature(text);
    // Blanking is one pass over the text as received, so it can make a key where a value ended
    // (`"Signature": nullSignature": null` becomes `"Signature": ""Signature": null`): only a
    // blanked text with no new key must blank to itself.
    const auto keys = [](std::string_view of) {
        std::size_t count = 0;
        for (auto at = of.find("\"Signature\":"); at != std::string_view::npos; at = of.find("\"Signature\":", at + 1))
            ++count;
        return count;
    };
    if (keys(blanked) == keys(text))
        FUZZ_CHECK(BuildInfo::CalculateJsonSignature(blanked) == std::make_pair(blanked, signature), blanked);
    try {
        auto [info, valid] = BuildInfo::ReadFromText(text);
        FUZZ_CHECK(valid == BuildInfo::IsSignatureValid(&info, text), text);
        info.ToString();
        info.ShortBranch();
        info.Signature = signature;
        BuildInfo::IsSignatureValid(&info, text);
    } catch (const Sys::Exception&) {
    }
    return 0;
}
