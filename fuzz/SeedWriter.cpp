// Writes the seeds of the fuzz targets whose inputs only the project's own writers can make
// (packets, command records, saved worlds, cipher records, exported data sets) into
// corpus/<target>/seed-*. Run it again when one of those formats changes:
//     build/fuzz/fuzz_seed_writer fuzz/corpus .

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Configs/StaticData.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Runtime/Ciphers/StringCipher.h"
#include "Shared/Base/Sys/IO/File.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Tidewell::Binary::WorldSerializer;

// Set once by main before any seed is made; Put resolves each target folder against it.
fs::path g_root;

// Writes one seed file, creating the target's folder if needed. With withSelector, one byte goes
// in front of the payload: selector 2 and a 50-byte packet give a 51-byte file starting with 2.
// Without it, selector is ignored and the file holds the payload alone.
void Put(const std::string& target, const std::string& name, std::uint8_t selector, bool withSelector, const Bytes& bytes)
{
    fs::create_directories(g_root / target);
    // Truncation lets a rerun replace a seed of the same name, but seeds whose names are no longer
    // produced stay in the folder. Binary mode keeps bytes such as 0x0A from being translated.
    std::ofstream out(g_root / target / ("seed-" + name), std::ios::binary | std::ios::trunc);
    if (withSelector)
        out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Packet(WorldSerializer& out, Tidewell::WorldChanges& changes)
{
    Bytes packet;
    // SaveChanges returns the packet's length, and the vector is cut to that, so the seed carries
    // no spare bytes.
    packet.resize(static_cast<std::size_t>(
        out.SaveChanges(packet, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels)));
    // The caller reuses one change set for each step; left uncleared, it would carry these changes
    // into the next packet.
    changes.Clear();
    return packet;
}

// The order matters: Worlds runs these one after another on the same master, so the indexes in
// move and drop refer to the lists as the earlier commands left them.
std::vector<std::shared_ptr<Tidewell::WorldCommand>> Commands()
{
    auto spawn = Sys::MakeShared<FuzzWorld::SpawnCommand>();
    spawn->hp = 9;
    spawn->name = "fourth";
    spawn->linked = true;
    auto edit = Sys::MakeShared<FuzzWorld::EditCommand>();
    edit->index = 0;
    edit->hp = -3;
    edit->kind = FuzzWorld::EKind::Ice;
    edit->label = "hit";
    edit->spot = {7, 1.5f};
    edit->marks = {4, 5};
    auto move = Sys::MakeShared<FuzzWorld::MoveCommand>();
    move->from = 1;
    move->to = 0;
    auto drop = Sys::MakeShared<FuzzWorld::DropCommand>();
    drop->index = 0;
    return {spawn, edit, move, drop};
}

void Worlds()
{
    auto master = FuzzWorld::SampleWorld();
    const WorldSerializer::Options options;
    WorldSerializer out(*master, FuzzWorld::Registry(), {}, &options);
    Tidewell::WorldChanges changes;
    // Collects the whole world, not a difference, so the first packet can fill an empty replica.
    out.Resync(&changes);
    const Bytes whole = Packet(out, changes);
    // Both seeds hold the same packet and differ only in the leading selector byte, 0 or 2.
    Put("replica_packet", "whole", 0, true, whole);
    Put("replica_packet", "whole-weak", 2, true, whole);

    int step = 0;
    for (const auto& cmd : Commands()) {
        Tidewell::Binary::Serializer writer = out.Commands().CreateSerializer(1 << 16);
        // The command is serialized before the master processes it, so the seed shows it as built.
        out.Commands().Serialize(*cmd, writer);
        const auto written = writer.Written();
        Put("world_command", cmd->GetType().Name(), 0, false, Bytes(written.begin(), written.end()));

        master->Process(0, 0, cmd);
        master->DoStep(changes);
        // Changes from DoStep are synced before they are packed. Commands after the first still
        // run, but their changes are dropped.
        out.Sync(changes);
        // Each step applies to a replica that holds the whole world as it was before the first.
        if (step++ == 0)
            Put("replica_packet", "step-" + cmd->GetType().Name(), 1, true, Packet(out, changes));
        else
            changes.Clear();
    }

    // Uses a fresh sample world, because master has by now been altered by the four commands.
    const auto json = Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(*FuzzWorld::SampleWorld(),
                                                                                FuzzWorld::Registry(), nullptr, nullptr);
    Put("world_json", "sample", 0, false, json);
}

void Records()
{
    const Bytes plain = Of("{\"coins\":120,\"name\":\"Ann\"}");
    // The pass phrase must equal kPassPhrase in the cipher target, or these records would not
    // decipher there.
    Put("cipher", "record", 0, false, Core::Utils::StringCipher::Encrypt(plain, "fuzz pass phrase"));
    Put("cipher", "empty", 0, false, Core::Utils::StringCipher::Encrypt({}, "fuzz pass phrase"));
}

void StaticDataSet(const std::string& sourceDir)
{
    Platform::Configs::StaticDataSet set;
    set.Assets = Platform::Configs::DataAssetReader::Read(
        Sys::File::ReadAllText(sourceDir + "/content/Raid/Config.asset"), "Config.asset");
    // The document's first asset becomes the root and the rest are exported beside it, so the
    // asset file must hold at least one and its order counts.
    set.Root = set.Assets.front();
    const std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> others(set.Assets.begin() + 1,
                                                                                    set.Assets.end());
    const auto files =
        Platform::Configs::StaticData::Export(set.Root, others, Platform::Configs::DataVersion::Parse("1.0"));
    // The selector is the file's position in the export: 0 for the first, 1 for the second. A
    // change in export order therefore changes the seeds' first bytes.
    for (std::size_t i = 0; i < files.size(); ++i)
        Put("static_data", files[i].first, static_cast<std::uint8_t>(i), true, Of(files[i].second));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER SOURCE-FOLDER\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    Worlds();
    Records();
    StaticDataSet(argv[2]);
    return 0;
}
