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
