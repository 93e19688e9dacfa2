#pragma once
// The two sides of archive unpacking: a factory recognises an archive among a host's files and
// makes the driver for it; that archive driver tells which entry names it serves and which host
// files it takes over, and serves reads of those entries.
//
// An archive driver is also an IDriver (its Read serves the entries, and names it does not hold
// go to its host) and an IWrapDriver over the same host: the object a factory returns implements
// all three interfaces.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

class IDecompressorDriver {
public:
    virtual ~IDecompressorDriver() = default;
    // The entry names the driver serves (validating it first when needed).
    virtual Sys::Task<NameSetPtr> GetArchiveNames(Sys::CancellationToken token) = 0;
    // The host file names the driver takes over, which the host's listing then no longer shows.
    virtual Sys::Task<NameSetPtr> GetHandledHostNames(Sys::CancellationToken token) = 0;
};

class IDecompressorDriverFactory {
public:
    virtual ~IDecompressorDriverFactory() = default;
    // Whether this factory takes the host file of that name.
    virtual bool CanHandle(std::string_view name) const = 0;
    // The extension the factory registers for, with or without its leading dot; none = not
    // registered.
    virtual std::optional<std::string> HandledExtension() const = 0;
    // The archive driver for that host file. The result must also be an IDriver and an IWrapDriver.
    virtual std::shared_ptr<IDecompressorDriver> Construct(std::shared_ptr<IDriver> host, std::string name) const = 0;
};

} // namespace Core::Fs
