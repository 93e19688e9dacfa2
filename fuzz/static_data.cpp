// A static data set through the content file system: manifest, schema and asset pack. The sample
// content pack, exported, gives the three files; the first byte of an input picks the one it
// replaces. A set that loads is exported again and must load to the same files.

#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryHost.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Configs/StaticData.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Shared/Base/Sys/IO/File.h"

namespace {

using namespace Platform::Configs;
using Files = std::vector<std::pair<std::string, std::string>>;

const DataVersion& Version()
{
    static const DataVersion version = DataVersion::Parse("1.0");
    return version;
}

Files Export(const StaticDataSet& set)
{
    const std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> others(set.Assets.begin() + 1,
                                                                                    set.Assets.end());
    return StaticData::Export(set.Root, others, Version());
}

StaticDataSet Load(const Files& files)
{
    auto host = std::make_shared<Fuzz::MemoryHost>();
    for (const auto& [name, text] : files)
        host->files[name] = Core::Fs::ByteVector(text.begin(), text.end());
    StaticDataOptions options;
    options.RuntimeVersion = Version();
    return StaticData::Load(host, Sys::TypeOf<Raid::Resources::DataRoot>(), options, Sys::CancellationToken::None())
        .GetResult();
}

const Files& Sample()
{
    static const Files files = [] {
        StaticDataSet set;
        set.Assets = DataAssetReader::Read(Sys::File::ReadAllText(VM_SOURCE_DIR "/content/Raid/Config.asset"),
                                           "Config.asset");
        set.Root = set.Assets.front();
        return Export(set);
    }();
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [selector, rest] = Fuzz::Select(data, size);
    Files files = Sample();
    files[selector % files.size()].second = std::string(Fuzz::Text(rest));
    StaticDataSet set;
    try {
        set = Load(files);
    } catch (const Sys::Exception&) {
        return 0;
    }
    Files exported;
    try {
        exported = Export(set);
    } catch (const DataAssetFormatException&) {
        return 0;
    }
    FUZZ_CHECK(Export(Load(exported)) == exported, "exported set differs");
    return 0;
}
