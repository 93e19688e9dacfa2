/*
 * Brings a stored profile to the current major by one of four routes: copied as it is, refused,
 * converted and then upgraded, or upgraded directly. The cheap decisions on the major alone come
 * first, and the content is handed on only after them. Refusals and failures both leave as
 * MetaUpgradeException, which puts the two majors into its message and keeps them as fields for
 * the caller.
 */
#include "Meta/Logic/Upgrades/ProfileVersions.h"

#include <string>

#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Upgrades/ProfileUpgrader.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Meta {

MetaUpgradeException::MetaUpgradeException(std::int32_t majorSource, std::int32_t majorTarget, std::exception_ptr inner)
    : Sys::Exception(Sys::Format("Upgrade meta failed (source={0} target={1})", majorSource, majorTarget),
                     std::move(inner)),
      MajorSource(majorSource), MajorTarget(majorTarget)
{
}

MetaLoadException::MetaLoadException(std::string step, std::int32_t majorSource, std::int32_t majorTarget,
                                     std::exception_ptr inner)
    : Sys::Exception(std::move(step), std::move(inner)), MajorSource(majorSource), MajorTarget(majorTarget)
{
}

std::vector<std::uint8_t> UpgradeStoredProfile(std::int32_t majorStored, std::span<const std::uint8_t> content,
                                               const ProfileUpgrader& upgrader,
                                               const ConvertOldestProfile& convertOldest)
{
    constexpr std::int32_t current = Root::Version.Major;
    static_assert(current == ProfileUpgrader::MajorLast, "the upgrade table ends at the current major");
    // The current major is copied without being parsed, so damaged content is not noticed here.
    if (majorStored == current)
        return std::vector<std::uint8_t>(content.begin(), content.end());
    // The target named is the oldest major, not the current one: a stored 21 reads "source=21
    // target=22".
    if (majorStored < ProfileUpgrader::MajorFirst)
        throw MetaUpgradeException(majorStored, ProfileUpgrader::MajorFirst);
    if (majorStored == ProfileUpgrader::MajorFirst && !convertOldest)
        throw MetaUpgradeException(majorStored, current);
    // A profile written by a newer game fails at the first step missing from the table, so it is
    // refused with the versions named as well.
    try {
        // The converted text is still of major 22, so the table starts from the same major. It
        // needs a named local because Upgrade takes only a span over it.
        if (majorStored == ProfileUpgrader::MajorFirst) {
            const std::vector<std::uint8_t> json = convertOldest(content);
            return upgrader.Upgrade(majorStored, current, json);
        }
        return upgrader.Upgrade(majorStored, current, content);
    } catch (...) {
        // A stored 72 passes the checks above and ends here as "source=72 target=71", with the
        // table's own error inside.
        throw MetaUpgradeException(majorStored, current, std::current_exception());
    }
}

} // namespace Meta
