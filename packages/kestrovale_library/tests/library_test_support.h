#pragma once

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/library_stores/library_fault.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace kestrovale::testing {

/// A preference file of its own, through the scripted file layer, and the
/// faults the stores report.
class LibraryStoreTest : public TestFixture
{
protected:
    /// A store over the file as it is on disk now.
    PreferenceStore open() const
    {
        return PreferenceStore(
            std::make_shared<PreferenceBackend>(PreferenceBackendSettings{.file = file, .files = files}));
    }
    QByteArray onDisk() const
    {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    qsizetype renames() const
    {
        return files->log().filter(QRegularExpression(QStringLiteral("^rename "))).size();
    }
    void failRenames()
    {
        files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
            if (operation == u"rename")
                return std::errc::no_space_on_device;
            return std::nullopt;
        });
    }
    LibraryFaultReport report()
    {
        return [this](const LibraryFault &fault) { faults.append(fault); };
    }

    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("preferences.json"));
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    QList<LibraryFault> faults;
};

} // namespace kestrovale::testing
