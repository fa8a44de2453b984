/*
 * Follows a native crash from the note it leaves on disk to the envelope an ingest receives. The
 * first tests read a fixed note and turn it into a report, with no process or network involved.
 * The `NativeDelivery` tests crash the helper program in a process of its own, then run a delivery
 * against the fake ingest. The fixture's folders and throttle last for a whole test, which is how
 * a second crash can meet the claim of the first.
 */
#include "kestrovale/crash/native_crash_notes.h"

#include "kestrovale/crash/testing/fake_ingest.h"
#include "native_crash_run.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/crash/native_crash_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::FakeIngest;

// The first and third maps of interest differ in file offset: 0x7f0000001234 lies 0x1234 into
// libc's mapping, which starts at file offset 0x2000, so it becomes 0x3234. The desktop mapping
// starts at offset 0, so 0x55000000a10 becomes 0xa10. No mapping covers 0x9999.
const QByteArray sampleNote
    = "signal 11\n"
      "code 1\n"
      "address 0x10\n"
      "release 1.4.0+812\n"
      "frame 0x7f0000001234\n"
      "frame 0x55000000a10\n"
      "frame 0x9999\n"
      "frame 0x55000000b20\n"
      "map 7f0000000000-7f0000010000 r-xp 00002000 08:01 77 /usr/lib/libc.so.6\n"
      "map 55000000000-55000001000 r-xp 00000000 08:01 78 /home/someone/bin/kestrovale_desktop\n";

TEST(NativeCrashNote, ReadsEveryLineKindAndSkipsTheRest)
{
    // A frame that is not hex, a malformed map, an unknown key and a signal without a number. None
    // of them may undo what was read before: the signal stays 11, and the counts stay at four
    // frames and two mappings.
    const auto note = readNativeCrashNote(sampleNote + "frame zz\nmap nonsense\nsecret 42\nsignal\n");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->signal, SIGSEGV);
    EXPECT_EQ(note->code, 1);
    EXPECT_EQ(note->address, 0x10u);
    EXPECT_EQ(note->release, u"1.4.0+812"_s);
    EXPECT_EQ(note->frames.size(), 4);
    ASSERT_EQ(note->mappings.size(), 2);
    EXPECT_EQ(note->mappings[1].module, u"kestrovale_desktop"_s) << "the base name only";
    EXPECT_EQ(nativeFrameOf(*note, 0x7f0000001234), (NativeFrame{u"libc.so.6"_s, 0x3234}));
    EXPECT_FALSE(nativeFrameOf(*note, 0x9999));
    EXPECT_FALSE(readNativeCrashNote("code 1\nframe 0x1\n")) << "a note names its signal";
    EXPECT_FALSE(readNativeCrashNote(QByteArray()));
}

TEST(NativeCrashNote, BecomesAReportOfModuleOffsetsWithoutPaths)
{
    const CrashReport report = nativeCrashReport(*readNativeCrashNote(sampleNote), {u"kestrovale_desktop"_s});
    EXPECT_EQ(report.reporter, u"native"_s);
    EXPECT_EQ(report.errorType, u"SIGSEGV"_s);
    // Numbers are given after the unmapped address is dropped, so the note's fourth frame becomes
    // #2 and the sequence has no gap.
    EXPECT_EQ(report.stackTrace,
              u"#0 abs 3234 @ libc.so.6\n"
              u"#1 abs a10 @ kestrovale_desktop\n"
              u"#2 abs b20 @ kestrovale_desktop"_s)
        << "the address outside every module is left out";
    // The third part is the first frame that lies in one of the modules passed in. Frame #0 is in
    // libc and is passed over, so a10 is taken.
    EXPECT_EQ(report.fingerprint, (QStringList{u"native"_s, u"SIGSEGV"_s, u"kestrovale_desktop+0xa10"_s}));
    // With no module counted as our own, the fingerprint ends at the signal's name.
    EXPECT_EQ(nativeCrashReport(*readNativeCrashNote(sampleNote), {}).fingerprint,
              (QStringList{u"native"_s, u"SIGSEGV"_s}));
    // The trace lists the innermost frame first and the event lists it last, so #0 of three frames
    // is found at index 2.
    const OrderedJson frames = crashFramesOf(report.stackTrace);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].dump(),
              R"({"instruction_addr":"0x3234","package":"libc.so.6","platform":"native","in_app":false})");
}

class NativeDelivery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        ASSERT_TRUE(support.isValid());
        ASSERT_NE(ingest.port, 0);
        folder = nativeCrashFolder(cache.path());
        // The throttle keeps its claims in a folder apart from the notes, and each delivery of a
        // test is handed this same object.
        throttle = CrashThrottle::overFolder(support.path());
    }

    // Runs one delivery to its end and gives the number of notes sent, or -1 when it does not
    // finish in time, so that a stall cannot pass for "nothing sent".
    int deliver()
    {
        NativeCrashDelivery delivery{.folder = folder,
                                     .throttle = throttle,
                                     .makeSender =
                                         [this](const std::optional<QString> &release) {
                                             return std::make_unique<MinimalCrashSender>(ingest.dsn(),
                                                                                         release);
                                         },
                                     .ownModules = {QFileInfo(testing::nativeHelperPath()).fileName()},
                                     .device = linuxCrashDevice(u"12"_s)};
        std::optional<int> sent;
        // The delivery and the result pointer go in as parameters because a coroutine keeps those
        // in its own frame. Captures would stay in the temporary lambda, which is gone after this
        // statement while the coroutine may still be suspended.
        auto task = [](NativeCrashDelivery d, std::optional<int> *into) -> QCoro::Task<void> {
            const auto sending = sendNativeCrashNotes(std::move(d));
            *into = co_await sending;
        }(std::move(delivery), &sent);
        EXPECT_TRUE(testing::waitUntil([&] { return sent.has_value(); }));
        return sent.value_or(-1);
    }

    // A folder that does not exist lists as empty, so this also holds before the first crash.
    QStringList notes() const { return QDir(folder).entryList({u"pending-*"_s}, QDir::Files | QDir::Hidden); }

    QTemporaryDir cache;
    QTemporaryDir support;
    FakeIngest ingest;
    QString folder;
    std::shared_ptr<CrashThrottle> throttle;
};

TEST_F(NativeDelivery, ACrashGoesOutOnceAtTheNextStartAsOneSmallEnvelope)
{
    ASSERT_TRUE(testing::crashNativeHelper(folder, u"segv"_s).crashed);
    ASSERT_EQ(notes().size(), 1);
    EXPECT_EQ(deliver(), 1);
    EXPECT_TRUE(notes().isEmpty()) << "a note goes once";

    ASSERT_EQ(ingest.bodies.size(), 1);
    const QByteArray body = ingest.bodies.first();
    EXPECT_LT(body.size(), 64 * 1024);
    EXPECT_FALSE(body.contains(QByteArray(QDir::homePath().toUtf8() + '/')));
    EXPECT_FALSE(body.contains(cache.path().toUtf8()));
    const QList<QByteArray> lines = body.split('\n');
    // The three lines are the envelope's header, the item's header and the event itself. An
    // attachment would add lines.
    ASSERT_EQ(lines.size(), 3) << "one event and no attachment";
    const OrderedJson event = OrderedJson::parse(lines[2].toStdString());
    EXPECT_EQ(event["tags"]["reporter"], "native");
    EXPECT_EQ(event["release"], "1.4.0+812") << "the release of the run that crashed";
    EXPECT_EQ(event["fingerprint"][0], "native");
    EXPECT_EQ(event["fingerprint"][1], "SIGSEGV");
    const OrderedJson &frames = event["exception"]["values"][0]["stacktrace"]["frames"];
    ASSERT_FALSE(frames.empty());
    for (const OrderedJson &frame : frames)
        EXPECT_TRUE(frame.contains("instruction_addr")) << frame.dump();
    // The innermost frame comes last, so this is the one where the helper faulted.
    const OrderedJson &top = frames.back();
    const QString module = QString::fromStdString(top["package"].get<std::string>());
    EXPECT_EQ(module, QFileInfo(testing::nativeHelperPath()).fileName());
    bool ok = false;
    const quint64 offset
        = QString::fromStdString(top["instruction_addr"].get<std::string>()).mid(2).toULongLong(&ok, 16);
    ASSERT_TRUE(ok);
    // The helper's function has C linkage, so its name comes back unmangled. `functionAt` gives an
    // empty string without eu-addr2line, so this check needs the tool installed.
    EXPECT_EQ(testing::functionAt(testing::nativeHelperPath(), offset), u"kestrovale_crash_here"_s);
    EXPECT_EQ(event["fingerprint"].size(), 3u) << "the first frame of our own module";

    // A new process may load at other addresses, but the fingerprint holds a module offset and so
    // stays the same. The throttle refuses it, and the note is removed all the same rather than
    // left for a later start.
    ASSERT_TRUE(testing::crashNativeHelper(folder, u"segv"_s).crashed);
    EXPECT_EQ(deliver(), 0) << "the same crash within a day";
    EXPECT_EQ(ingest.bodies.size(), 1);
    EXPECT_TRUE(notes().isEmpty());
}

// A claim kept after a failed send would make the second delivery return 0, as a repeated crash
// does in the test above.
TEST_F(NativeDelivery, AFailedSendFreesTheFingerprintForLater)
{
    ASSERT_TRUE(testing::crashNativeHelper(folder, u"abort"_s).crashed);
    ingest.status = QHttpServerResponse::StatusCode::InternalServerError;
    EXPECT_EQ(deliver(), 0);
    ingest.status = QHttpServerResponse::StatusCode::Ok;
    ASSERT_TRUE(testing::crashNativeHelper(folder, u"abort"_s).crashed);
    EXPECT_EQ(deliver(), 1);
    // The fake ingest records the body it answers with an error too, so both attempts count.
    EXPECT_EQ(ingest.bodies.size(), 2);
}

TEST_F(NativeDelivery, WithoutConsentTheFolderGoesUnsent)
{
    ASSERT_TRUE(testing::crashNativeHelper(folder, u"segv"_s).crashed);
    discardNativeCrashNotes(folder);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ingest.requests(), 0);
}

} // namespace
} // namespace kestrovale
