/*
 * Tells expected conditions from errors worth a closer look: network failures, cancelled host
 * channel calls, full disks and missing files outside the app's own folders are expected, while a
 * file missing inside those folders is not. registerAppContainers has to run before the check,
 * since without containers every missing file counts as expected; each call replaces the earlier
 * set. Containers and paths are compared both as written and with links resolved.
 */
#include "kestrovale/crash/expected_conditions.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// Trailing separators dropped ("/" itself stays); nothing else, since
/// Linux tells letter cases and backslashes apart.
QString normalised(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

/// How many folders up the walk to an existing one may go.
constexpr int mostParentSteps = 128;

} // namespace

bool diskFull(std::optional<std::error_code> code)
{
    if (!code)
        return false;
    // Over quota has no std::errc condition of its own, and the library
    // maps no system code to it: the POSIX name in either category.
    const bool overQuota = code->value() == EDQUOT
        && (code->category() == std::generic_category() || code->category() == std::system_category());
    return *code == std::errc::no_space_on_device || overQuota;
}

ExpectedConditions::ExpectedConditions(std::shared_ptr<FileSystem> files) : m_files(std::move(files)) {}

void ExpectedConditions::registerAppContainers(const QStringList &folders)
{
    QSet<QString> containers;
    for (const QString &folder : folders) {
        if (!folder.isEmpty())
            containers.unite(spellings(folder));
    }
    m_containers = std::move(containers);
}

bool ExpectedConditions::isExpectedCondition(const CrashError &error) const
{
    if (std::holds_alternative<NetworkFailure>(error))
        return true;
    if (const auto *file = std::get_if<FileSystemFailure>(&error)) {
        const FileError &fault = file->error;
        if (fault.isMissing())
            return !isInsideOwnContainers(fault.path);
        return diskFull(fault.code ? std::optional(fault.code) : std::nullopt);
    }
    if (const auto *channel = std::get_if<HostChannelFailure>(&error))
        return channel->code.toUpper() == u"CANCELED"_s;
    return false;
}

bool ExpectedConditions::isInsideOwnContainers(const std::optional<QString> &path) const
{
    if (!path || path->isEmpty())
        return false;
    for (const QString &form : spellings(*path)) {
        for (const QString &container : m_containers) {
            if (form == container)
                return true;
            // The separator keeps sibling folders apart: "/data/app" contains "/data/app/x" but
            // not "/data/app2". The root already ends in one and gets no second.
            const QString prefix = container.endsWith(u'/') ? container : container + u'/';
            if (form.startsWith(prefix))
                return true;
        }
    }
    return false;
}

QSet<QString> ExpectedConditions::spellings(const QString &path) const
{
    return {normalised(path), normalised(resolvedThroughParent(path))};
}

// A missing file has no canonical path, so the walk climbs to the nearest folder that has one and
// puts the lost segments back. If "/link" leads to "/data" and "a" is missing, "/link/a/b.txt"
// becomes "/data/a/b.txt".
QString ExpectedConditions::resolvedThroughParent(const QString &path) const
{
    QString current = normalised(path);
    QStringList missing;
    for (int step = 0; step < mostParentSteps; ++step) {
        const auto resolved = m_files->canonicalPath(current);
        if (resolved) {
            QString whole = resolved.value();
            for (const QString &segment : missing)
                whole += (whole.endsWith(u'/') ? u""_s : u"/"_s) + segment;
            return whole;
        }
        // Only a missing or non-folder part lets the walk go on. After any other error the path
        // comes back as it was given.
        if (!resolved.error().isMissing() && resolved.error().code != std::errc::not_a_directory)
            break;
        const qsizetype slash = current.lastIndexOf(u'/');
        if (slash < 0)
            break;
        const QString parent = slash == 0 ? u"/"_s : current.left(slash);
        // The root is its own parent, so the walk ends here.
        if (parent == current)
            break;
        const QString segment = current.mid(slash + 1);
        if (!segment.isEmpty())
            missing.prepend(segment);
        current = parent;
    }
    return path;
}

} // namespace kestrovale
