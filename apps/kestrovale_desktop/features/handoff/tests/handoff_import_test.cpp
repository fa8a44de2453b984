// Importing from a phone on loopback into a real library and the local
// media library: texts and media together, hostile names that stay inside
// the media folder, a file of the user's that a pulled item never replaces,
// and a sheet closed during a transfer.
#include "handoff_phone.h"

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/handoff/handoff_sheet_state.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/media_library/local_media_library.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Every file under the folder, as paths relative to it.
QSet<QString> filesUnder(const QString &folder)
{
    QSet<QString> files;
    // `Hidden` is needed to see part files, whose names begin with a dot.
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.insert(QDir(folder).relativeFilePath(walk.next()));
    return files;
}

class HandoffImportTest : public TestFixture
{
protected:
    HandoffHub hub;
    /// The media library's folder, and its cache kept out of it.
    QString mediaFolder = hub.mediaFolder;
    QTemporaryDir cacheFolder;
    std::unique_ptr<ScriptedPeer> phone;
    // Declared last and so destroyed first, while the hub and the phone it works with still exist.
    std::unique_ptr<HandoffSheetState> state;

    // The offer must be filled before this call: the list is fetched once on opening, and the last
    // check compares it with the whole offer.
    void openSheet()
    {
        // The phone joins first, because `firstFrameShown` chooses nothing while the hub has no
        // members.
        phone = hub.join(u"phone"_s, u"Phone"_s);
        ASSERT_TRUE(phone);
        state = std::make_unique<HandoffSheetState>(HandoffSheetSettings{
            .hub = hub.f.hub.get(),
            .media = std::make_shared<LocalMediaLibrary>(mediaFolder, cacheFolder.path(),
                                                         std::make_shared<FakeVideoPipeline>()),
            .mode = HandoffMode::receive,
        });
        state->open();
        state->firstFrameShown();
        // `loading` is set before the list's flow starts, so this cannot pass before the list was
        // asked for.
        ASSERT_TRUE(hub.f.stepUntil([&] { return !state->isLoading(); }));
        ASSERT_EQ(state->items().size(), hub.offer.items.size());
    }
    // Toggles, so a second call would unpick everything again.
    void pickAll()
    {
        for (const SessionMediaItem &item : hub.offer.items)
            state->togglePicked(item.id);
    }
    bool importEnded()
    {
        // `importPicked` sets `importing` before it returns, so a wait that starts right after it
        // sees the import running.
        return hub.f.stepUntil([&] { return !state->isImporting(); });
    }
};

TEST_F(HandoffImportTest, TwoTextsAndAVideoEndWithTheTextsInTheLibraryAndTheVideoInTheMediaFolder)
{
    hub.offer.addText(u"t1"_s, u"Opening"_s, u"Good evening"_s);
    // Large enough to come in several chunks, which the check of the fractions at the end relies
    // on.
    hub.offer.addMedia(u"v1"_s, u"take.mov"_s, u"video"_s, QByteArray(300'000, 'v'), 61'000);
    hub.offer.addText(u"t2"_s, u"Closing"_s, u"Good night"_s);
    openSheet();
    pickAll();
    EXPECT_EQ(state->footerLine(), (HandoffFooterLine{HandoffFooterLine::Kind::selected, 3}));
    ASSERT_TRUE(state->canImport());

    QList<double> videoFractions;
    // Connected before the import starts, since `importPicked` already notifies once with the
    // fractions at 0. The -1 marks a notification without an entry for the video.
    QObject::connect(state.get(), &HandoffSheetState::changed, state.get(),
                     [&] { videoFractions.append(state->progress().value(u"v1"_s, -1)); });
    state->importPicked();
    // The picks are still there; it is `importing` that blocks a second start.
    EXPECT_FALSE(state->canImport()) << "one import at a time";
    ASSERT_TRUE(importEnded());

    EXPECT_FALSE(state->importFailed());
    EXPECT_TRUE(state->allDone());
    // The video is not counted: three items were picked, two of them texts.
    EXPECT_EQ(state->footerLine(), (HandoffFooterLine{HandoffFooterLine::Kind::doneWithTexts, 2}));
    EXPECT_EQ(hub.libraryTitles(), (QStringList{u"Closing"_s, u"Opening"_s}));
    QFile video(QDir(hub.mediaFolder).filePath(u"take.mov"_s));
    ASSERT_TRUE(video.open(QIODevice::ReadOnly));
    EXPECT_EQ(video.readAll(), QByteArray(300'000, 'v'));
    EXPECT_EQ(QDir(hub.mediaFolder).entryList(QDir::Files), QStringList{u"take.mov"_s})
        << "no part file is left";
    EXPECT_TRUE(std::any_of(videoFractions.cbegin(), videoFractions.cend(), [](double fraction) {
        return fraction > 0 && fraction < 1;
    })) << "the tile's progress moved between the chunks";
}

TEST_F(HandoffImportTest, ImportingOnlyMediaEndsWithImportFinished)
{
    hub.offer.addMedia(u"a1"_s, u"memo.m4a"_s, u"audio"_s, "0123456789");
    openSheet();
    pickAll();
    state->importPicked();
    ASSERT_TRUE(importEnded());
    // Without a text `importedTexts` stays 0, and the line is `done` instead of `doneWithTexts`.
    EXPECT_EQ(state->footerLine(), (HandoffFooterLine{HandoffFooterLine::Kind::done, 0}));
}

TEST_F(HandoffImportTest, HostileNamesLandOnlyInsideTheMediaFolder)
{
    // A home folder of the test's own, the media folder two levels down as
    // in the app: a name that climbed out would land in the home folder.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Changed before `openSheet`, which builds the media library from this path.
    mediaFolder = QDir(home.path()).filePath(u"support/media"_s);
    ASSERT_TRUE(QDir().mkpath(mediaFolder));
    // Taken literally from `support/media`, this name would lead to `x.mov` in the home folder,
    // which is checked below.
    hub.offer.addMedia(u"x1"_s, u"../../x.mov"_s, u"video"_s, "first");
    hub.offer.addMedia(u"x2"_s, u"a/b\\c.mov"_s, u"video"_s, "second");
    openSheet();
    // Taken after the sheet opened, so that only what the import itself adds is counted.
    const QSet<QString> before = filesUnder(home.path());
    pickAll();
    state->importPicked();
    ASSERT_TRUE(importEnded());
    EXPECT_FALSE(state->importFailed());
    EXPECT_TRUE(state->allDone());

    const QSet<QString> added = filesUnder(home.path()) - before;
    QStringList outside;
    for (const QString &file : added) {
        // A file directly in the media folder has exactly two slashes, as in
        // `support/media/a_b_c.mov`; a third would mean that a name had made a folder of its own.
        if (!file.startsWith(u"support/media/"_s) || file.count(u'/') != 2)
            outside.append(file);
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u", "_s).toStdString();
    EXPECT_EQ(added.size(), 2);
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(u"x.mov"_s)));
    QStringList inMedia = QDir(mediaFolder).entryList(QDir::Files | QDir::Hidden);
    inMedia.sort();
    // Each separator has become `_`, the backslash too, and the first name has also lost its
    // leading dots, so it is not a hidden file.
    EXPECT_EQ(inMedia, (QStringList{u"_.._x.mov"_s, u"a_b_c.mov"_s}));
}

// Puts two obstacles in the way at once: the offered name is taken, and so is the name of its part
// file.
TEST_F(HandoffImportTest, APulledItemNeverReplacesAFileOfTheUsers)
{
    QFile mine(QDir(mediaFolder).filePath(u"take.mov"_s));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    // What an earlier run left: the pull would refuse to write over it.
    QFile leftover(QDir(mediaFolder).filePath(u".take.mov.part"_s));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    hub.offer.addMedia(u"v1"_s, u"take.mov"_s, u"video"_s, "pulled");
    openSheet();
    pickAll();
    state->importPicked();
    ASSERT_TRUE(importEnded());
    EXPECT_FALSE(state->importFailed());

    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    // The name was taken, so the pulled file got the next free one.
    QFile pulled(QDir(mediaFolder).filePath(u"take 2.mov"_s));
    ASSERT_TRUE(pulled.open(QIODevice::ReadOnly));
    EXPECT_EQ(pulled.readAll(), QByteArray("pulled"));
    // Lists hidden files too, so the leftover part file would show up if it were still there.
    QStringList inMedia = QDir(mediaFolder).entryList(QDir::Files | QDir::Hidden);
    inMedia.sort();
    EXPECT_EQ(inMedia, (QStringList{u"take 2.mov"_s, u"take.mov"_s})) << "no part file is left";
}

// The order of the offer matters: `t1` is finished before the close, `v1` is under way, and `t2`
// has not begun.
TEST_F(HandoffImportTest, ClosingDuringATransferCancelsItAndDropsTheItemsAfterIt)
{
    hub.offer.addText(u"t1"_s, u"Before"_s, u"Pulled first"_s);
    hub.offer.addMedia(u"v1"_s, u"long.mov"_s, u"video"_s, QByteArray(400'000, 'v'));
    hub.offer.addText(u"t2"_s, u"After"_s, u"Never pulled"_s);
    // The phone holds this item back partway, so the transfer cannot finish before the sheet
    // closes; the test sends the remaining chunks itself.
    hub.offer.held.insert(u"v1"_s);
    openSheet();
    pickAll();
    state->importPicked();
    ASSERT_TRUE(hub.f.stepUntil([&] {
        // 0 is also the value before any byte came, so only a fraction above it proves that the
        // transfer has begun.
        const double fraction = state->progress().value(u"v1"_s);
        return fraction > 0 && fraction < 1;
    }));
    QString transfer;
    // The chunks sent by hand must belong to the transfer the sheet asked for, so its value is
    // read from the fetch the phone heard.
    for (const SessionMessage &heard : phone->heard()) {
        if (const auto *fetch = std::get_if<MediaFetchRequest>(&heard); fetch && fetch->id == u"v1"_s)
            transfer = fetch->x;
    }
    ASSERT_FALSE(transfer.isEmpty());

    // The destructor requests the stop and ends the flow's wait, but the transfer notices the
    // request only at its next event.
    state.reset();
    // The phone goes on sending: the next chunk meets the cancelled pull.
    const QList<MediaChunkMessage> chunks = mediaChunksOf(transfer, hub.offer.bytes.value(u"v1"_s), 0);
    // The first chunk, at 0, has already arrived, as the fraction showed; this one is the event
    // that leads to the abort.
    phone->send(chunks.at(1));
    ASSERT_TRUE(hub.f.stepUntil([&] {
        return std::any_of(phone->heard().cbegin(), phone->heard().cend(), [&](const SessionMessage &heard) {
            const auto *abort = std::get_if<MediaTransferAbort>(&heard);
            return abort && abort->x == transfer;
        });
    }));
    // Chunks that arrive after the abort must not bring the file back.
    for (qsizetype at = 2; at < chunks.size(); ++at)
        phone->send(chunks.at(at));
    // The checks below are about things that must not happen, so work still pending gets its turn
    // first.
    hub.settle();

    EXPECT_TRUE(QDir(hub.mediaFolder).entryList(QDir::Files).isEmpty())
        << "neither the video nor its part file";
    // Closing does not undo a text that was already brought in.
    EXPECT_EQ(hub.libraryTitles(), QStringList{u"Before"_s});
    // `pullMedia` returns false once the sheet is gone, and `importHandoffItems` then stops before
    // the next item.
    EXPECT_FALSE(std::any_of(phone->heard().cbegin(), phone->heard().cend(), [](const SessionMessage &heard) {
        const auto *fetch = std::get_if<MediaFetchRequest>(&heard);
        return fetch && fetch->id == u"t2"_s;
    })) << "the text after the video is dropped";
}

} // namespace
