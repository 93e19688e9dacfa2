#pragma once
// `LocalMetaClientBase<T>`: a logic world of root type T run on the device as if it ran on a
// server. The backend world executes commands; the replica (`World()`) is what the views read.
// The two are joined only by the binary encodings a remote replica would see: every command is
// written on the client side and read back on the backend side, so the backend runs its own copy
// with references resolved against its own objects; every step reaches the replica as one delta
// packet. So the offline meta client behaves like a networked one, and the replica can only change
// through packets.
//
//     auto runner = std::make_unique<LocalMetaClientBase<MetaRoot>>(std::move(loaded), registry,
//                                                                   resources, onLoad);
//     auto [handled, changes] = runner->ApplyCommand(*cmd);   // changes name replica objects
//
// The registry is shared by both sides; build it with full float precision
// (`TypeRegistry::Create<T>({}, false)`): precision lives in its field tables, and a replica
// that rounds to half floats would not show the backend's values.
//
// Single-threaded: one thread runs the commands one after another.

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldFwd.h"

namespace Tidewell::Binary {
class WorldSerializer;
} // namespace Tidewell::Binary

namespace Platform::Meta {

// What one command did: whether the backend took it, and the step as the replica saw it.
struct LocalMetaCommandResult {
    bool Handled = false;
    // The replica's added, updated and destroyed objects and the step's events.
    std::shared_ptr<Tidewell::WorldChanges> Changes;
};

// The part of the runner that does not depend on the root type.
class LocalMetaClientCore {
public:
    // Byte capacity of the command writer: a command must fit in it.
    static constexpr std::int32_t WorldCapacity = 98304;
    // Called with the replica's new root before its objects are initialised.
    using LoadCallback = std::function<void(const std::shared_ptr<Tidewell::WorldRootObject>& root)>;

    LocalMetaClientCore(const LocalMetaClientCore&) = delete;
    LocalMetaClientCore& operator=(const LocalMetaClientCore&) = delete;
    virtual ~LocalMetaClientCore();

    // The backend's own copy of the command, written and read back through the command encoding.
    // Sys::InvalidOperationException when the bytes do not read back as a command; the writer's
    // error when the command does not fit in WorldCapacity bytes. The backend does not step.
    std::shared_ptr<Tidewell::WorldCommand> Transfer(const Tidewell::WorldCommand& cmdIn);
    // Transfers the command, has the backend process it (player 0, no delay), runs exactly one
    // backend step and applies its packet to the replica. A command the backend does not handle
    // still steps both worlds (Handled false). A step that cannot be carried to the replica raises
    // Sys::InvalidOperationException; the replica keeps what it had applied.
    LocalMetaCommandResult ApplyCommand(const Tidewell::WorldCommand& cmdIn);

protected:
    LocalMetaClientCore(std::shared_ptr<Tidewell::WorldBase> worldBackend,
                        std::unique_ptr<Tidewell::WorldBase> worldClient,
                        std::shared_ptr<Tidewell::Binary::TypeRegistry> registry,
                        Tidewell::Binary::ResourceFunc resourceFunc, const LoadCallback& loadCallback);

    Tidewell::WorldBase& BackendBase() const noexcept { return *_worldBackend; }
    Tidewell::WorldBase& ClientBase() const noexcept { return *_worldClient; }

private:
    struct Serializers;

    // Declared first so the worlds outlive the serializers that refer to them.
    std::shared_ptr<Tidewell::WorldBase> _worldBackend;
    std::unique_ptr<Tidewell::WorldBase> _worldClient;
    std::unique_ptr<Serializers> _serializers;
};

template <class T>
class LocalMetaClientBase : public LocalMetaClientCore {
public:
    // `worldBackend` is the loaded world that executes commands; the runner shares it with the
    // caller. The replica is filled from it at once: `loadCallback` runs with the replica's root.
    LocalMetaClientBase(std::shared_ptr<Tidewell::World<T>> worldBackend,
                        std::shared_ptr<Tidewell::Binary::TypeRegistry> registry,
                        Tidewell::Binary::ResourceFunc resourceFunc, const LoadCallback& loadCallback = {})
        : LocalMetaClientCore(std::move(worldBackend),
                              std::make_unique<Tidewell::World<T>>(0.0f, Tidewell::EWorldFlags::None),
                              std::move(registry), std::move(resourceFunc), loadCallback)
    {
    }

    // The read-only replica.
    Tidewell::World<T>& World() const noexcept { return static_cast<Tidewell::World<T>&>(ClientBase()); }
    // The executing world.
    Tidewell::World<T>& WorldBackend() const noexcept { return static_cast<Tidewell::World<T>&>(BackendBase()); }
};

} // namespace Platform::Meta
