/*
 * Follows a failed preference write from the store to the user. The collection store writes
 * through the engine's preferences, whose backend sits on a file system that can be told to fail;
 * libraryFaultNotices(engine) turns the reported fault into an error notice and a diagnostics
 * line. The tests compare the file on disk, the store's memory, the notice host and the collected
 * lines.
 */
#include "kestrovale/library_view/library_fault_notices.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_stores/collection_list_record.h"
#include "kestrovale/library_stores/collection_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The main window's engine over a preference file whose writes can fail,
/// its window speaking English and holding a notice host.
class LibraryFaultNoticesTest : public TestFixture
{
protected:
    LibraryFaultNoticesTest()
    {
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(800, 600);
        // The host is a child of content, which the window owns, so it needs no delete of its own.
        host = new KestrovaleNoticeHost(content);
    }

    QByteArray onDisk() const
    {
        // Reads the real file past the backend, so it shows what reached the disk and not what is
        // held in memory. A file that can't be opened gives an empty array.
        QFile read(folder.filePath(u"preferences.json"_s));
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    std::optional<NoticeEntryInfo> shown() const
    {
        // Gives nothing when no notice is current, and reads the model anew at each call.
        const auto current = host->model()->current();
        return current ? host->model()->entry(*current) : std::nullopt;
    }

    QTemporaryDir folder;
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *content = new QWidget(window.get());
    KestrovaleNoticeHost *host = nullptr;
    FakeHost fakeHost;
    QStringList lines;
    // Member order matters from here on: the backend needs folder and files, and the engine needs
    // the backend, the window and the lines its diagnostics append to.
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s), .files = files});
    AppEngine engine{EngineInit{.endpoint = fakeHost.engineEnd(), .window = window.get()},
                     std::make_shared<EngineScope>(), backend,
                     AppEngineSettings{.diagnostics = [this](const QString &line) { lines.append(line); }}};
};

TEST_F(LibraryFaultNoticesTest, AFailedWriteKeepsTheOldFileAndTheCollectionAndShowsTheNotice)
{
    CollectionStore store(engine.preferences(), {.wallClock = {}, .report = libraryFaultNotices(engine)});
    // The first write has to succeed, so that there is an old file to compare with after the
    // failure.
    resultOf(store.create(u"Talks"_s));
    const QByteArray before = onDisk();
    ASSERT_TRUE(before.contains("Talks"));
    EXPECT_FALSE(shown());

    // Only the rename fails, the step that puts a finished new file in place of the old one; other
    // operations go on as usual.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"rename")
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    resultOf(store.create(u"Pitches"_s));
    EXPECT_EQ(onDisk(), before);
    EXPECT_EQ(store.collections().size(), 2) << "the collection stays";
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->text, u"Your change to the collections couldn’t be saved."_s);
    EXPECT_EQ(shown()->tone, NoticeTone::error);
    ASSERT_EQ(lines.filter(u"[library]"_s).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(u"[library]"_s).first().startsWith(u"[library] collections.v1 not saved: "_s));
    EXPECT_FALSE(lines.join(u'\n').contains(u"Pitches"_s)) << "the user's names stay out of the log";

    // The next write carries the collection that failed.
    files->setFault({});
    resultOf(engine.preferences().setBool(u"desk.other"_s, true));
    // A new backend on the same path, with none of the fixture's objects, reads the file from
    // scratch, so the collections must really be on disk.
    EXPECT_EQ(
        decodeCollectionList(PreferenceStore(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                                                 .file = folder.filePath(u"preferences.json"_s)}))
                                 .getText(u"collections.v1"_s)),
        store.collections());
}

TEST_F(LibraryFaultNoticesTest, WithoutANoticeHostOnlyTheLineIsWritten)
{
    // Deleting the host also takes it out of its parent's children, so the window won't delete it
    // again. The member still holds the old address, so shown() must not be called after this.
    delete host;
    const LibraryFaultReport report = libraryFaultNotices(engine);
    report(LibraryFault{.what = u"library.layout.v1"_s, .message = u"No space left on device"_s});
    EXPECT_EQ(lines, (QStringList{u"[library] library.layout.v1 not saved: No space left on device"_s}));
}

} // namespace
