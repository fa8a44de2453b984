#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/crash/crash_error.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <system_error>

namespace kestrovale {

/// True when the system error means the disk or the user's quota is full.
bool diskFull(std::optional<std::error_code> code);

/// Tells failures that are no defect of the app (a network down, a full
/// disk, a missing file of the user's, a dialog the user cancelled) from
/// those worth a report. A missing file inside the app's own folders is a
/// defect: those folders are registered once per engine.
class ExpectedConditions
{
public:
    /// `files` resolves symbolic links on the way to a path.
    explicit ExpectedConditions(std::shared_ptr<FileSystem> files = FileSystem::system());

    /// Replaces the app's folders (support, cache, temporary) as a whole;
    /// empty paths are skipped. Each counts as written and as reached
    /// through its symbolic links.
    void registerAppContainers(const QStringList &folders);

    bool isExpectedCondition(const CrashError &error) const;

    /// Whether the path lies in one of the app's folders, written or
    /// resolved through the links of the part of it that exists. Paths are
    /// compared as Linux compares them: letter case matters.
    bool isInsideOwnContainers(const std::optional<QString> &path) const;

private:
    QSet<QString> spellings(const QString &path) const;
    QString resolvedThroughParent(const QString &path) const;

    std::shared_ptr<FileSystem> m_files;
    QSet<QString> m_containers;
};

} // namespace kestrovale
