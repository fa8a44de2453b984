/*
 * Drives the reporter through start, report, opt-out and a second start, and reads what reached
 * the fake ingest. Starting, stopping and sending are asynchronous, so each step waits for a flag
 * or for the number of bodies to grow before the next one begins. That count also proves what was
 * dropped: a report that should not go out would take the place of the one expected next.
 */
#include "kestrovale/crash/sentry_crash_reporter.h"

#include "kestrovale/crash/testing/fake_ingest.h"
#include "native_crash_run.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/crash/native_crash_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::FakeIngest;

// Turns the end of a task into a flag that `waitUntil` can poll. The task is taken by value and so
// lives in this coroutine's frame; the flag belongs to the caller and must outlive the run.
QCoro::Task<void> runInto(QCoro::Task<void> task, bool *done)
{
    co_await task;
    *done = true;
}

TEST(SentryCrashReporter, SendsOnlyBetweenStartAndOptOutAndErasesItsFoldersAtTheEnd)
{
    QTemporaryDir cache;
    FakeIngest ingest;
    ASSERT_NE(ingest.port, 0);
    const QString notes = nativeCrashFolder(cache.path());
    // The crash has to come before the start, since its note stands for one left by an earlier
    // run.
    ASSERT_TRUE(testing::crashNativeHelper(notes, u"segv"_s).crashed);

    // One folder serves as both the note folder and a cache directory, so the check after opting
    // out looks at the place the note came from. The sender factory refers to `ingest`, which is
    // declared before the reporter and therefore outlives it.
    SentryCrashReporter reporter(
        SentryCrashSettings{.release = u"2.0.0+1"_s,
                            .tags = {{u"app"_s, u"desktop"_s}},
                            .throttle = CrashThrottle::inMemory(),
                            .cacheDirectories = {notes},
                            .nativeDatabasePath = notes,
                            .ownModules = {},
                            .device = {},
                            .stillAllowed = {},
                            .uncaughtCap = UncaughtGuard::mainEngineCap,
                            .makeSender = [&ingest](const std::optional<QString> &release) {
                                return std::make_unique<MinimalCrashSender>(ingest.dsn(), release);
                            }});
    // Reported before the start, so it is dropped and not queued: the first body after the start
    // is the native note.
    reporter.report(CrashReport{.fingerprint = {u"early"_s}});

    bool started = false;
    auto starting = runInto(reporter.start(), &started);
    ASSERT_TRUE(testing::waitUntil([&] { return started; }));
    ASSERT_EQ(ingest.bodies.size(), 1)
        << "the native note of the earlier run, and nothing from before the start";
    EXPECT_TRUE(ingest.bodies[0].contains(R"("reporter":"native")"));

    reporter.report(CrashReport{.errorText = u"Recogniser stalled"_s,
                                .fingerprint = {u"fault"_s},
                                .where = u"engine_stalled"_s});
    // `report` returns nothing to wait on, so the arrival of the second body is the sign that it
    // was sent.
    ASSERT_TRUE(testing::waitUntil([&] { return ingest.bodies.size() == 2; }));
    EXPECT_TRUE(ingest.bodies[1].contains(R"("app":"desktop")"));
    // The release of this run, unlike the note's, which carries the helper's 1.4.0+812.
    EXPECT_TRUE(ingest.bodies[1].contains(R"("release":"2.0.0+1")"));

    bool optedOut = false;
    auto opting = runInto(reporter.optOut(), &optedOut);
    ASSERT_TRUE(testing::waitUntil([&] { return optedOut; }));
    EXPECT_FALSE(QFileInfo::exists(notes));
    // Neither of these two may arrive, now or after the next start.
    reporter.report(CrashReport{.fingerprint = {u"late"_s}});
    reporter.reportUncaught(u"std::bad_alloc"_s, u"window"_s);
    // A further start sends what comes after it; nothing was kept from the
    // reports while stopped.
    bool again = false;
    auto restarting = runInto(reporter.start(), &again);
    ASSERT_TRUE(testing::waitUntil([&] { return again; }));
    // Another type than the one reported while stopped, so the third body shows which of the two
    // was sent.
    reporter.reportUncaught(u"std::length_error"_s, u"window"_s);
    ASSERT_TRUE(testing::waitUntil([&] { return ingest.bodies.size() == 3; }));
    EXPECT_TRUE(ingest.bodies[2].contains("std::length_error"));
}

TEST(SentryCrashReporter, SendsTheBreadcrumbsLeftAndNoneFromLogLines)
{
    FakeIngest ingest;
    ASSERT_NE(ingest.port, 0);
    // No note folder is given here, so the first body to arrive is the test's own report.
    SentryCrashReporter reporter(
        SentryCrashSettings{.release = std::nullopt,
                            .tags = {},
                            .throttle = CrashThrottle::inMemory(),
                            .cacheDirectories = {},
                            .nativeDatabasePath = std::nullopt,
                            .ownModules = {},
                            .device = {},
                            .stillAllowed = {},
                            .uncaughtCap = UncaughtGuard::mainEngineCap,
                            .makeSender = [&ingest](const std::optional<QString> &release) {
                                return std::make_unique<MinimalCrashSender>(ingest.dsn(), release);
                            }});
    reporter.leaveBreadcrumb(CrashBreadcrumb{.message = u"before the start"_s});
    bool started = false;
    auto starting = runInto(reporter.start(), &started);
    ASSERT_TRUE(testing::waitUntil([&] { return started; }));

    // What the app prints never becomes a breadcrumb: it may quote the user.
    qDebug("[read] reading /home/someone/speech.md");
    qInfo("[read] heard: good evening");
    qWarning("[speech] the recogniser stalled");
    // Covers both the breadcrumb left before the start and the three log lines above.
    EXPECT_TRUE(reporter.breadcrumbs().kept().isEmpty());
    // Steps 0 to 65 are 66 breadcrumbs, two more than are kept. The oldest go first, so steps 2 to
    // 65 remain, which makes 64.
    for (int i = 0; i < 66; ++i)
        reporter.leaveBreadcrumb(CrashBreadcrumb{.message = u"step %1 of /home/someone/a.md"_s.arg(i)});
    // An absent breadcrumb adds nothing; otherwise step 65 would not be the last.
    reporter.leaveBreadcrumb(std::nullopt);
    reporter.report(CrashReport{.fingerprint = {u"with crumbs"_s}, .where = u"engine_deaf"_s});
    ASSERT_TRUE(testing::waitUntil([&] { return ingest.bodies.size() == 1; }));
    // The event is the envelope's last line.
    const OrderedJson event = parseJson(QString::fromUtf8(ingest.bodies[0].split('\n').last()));
    const OrderedJson &crumbs = event["breadcrumbs"]["values"];
    ASSERT_EQ(crumbs.size(), size_t(CrashBreadcrumbs::most));
    // The path is masked in the message while its extension stays.
    EXPECT_EQ(crumbs.front()["message"], "step 2 of <path>.md");
    EXPECT_EQ(crumbs.back()["message"], "step 65 of <path>.md");
    EXPECT_FALSE(ingest.bodies[0].contains("before the start"));
    EXPECT_FALSE(ingest.bodies[0].contains("good evening"));

    // Stopped, the trail goes; started again, a report carries none.
    bool optedOut = false;
    auto opting = runInto(reporter.optOut(), &optedOut);
    ASSERT_TRUE(testing::waitUntil([&] { return optedOut; }));
    bool again = false;
    auto restarting = runInto(reporter.start(), &again);
    ASSERT_TRUE(testing::waitUntil([&] { return again; }));
    // The fingerprint differs from the first report's, so no earlier claim stands in its way.
    reporter.report(CrashReport{.fingerprint = {u"no crumbs"_s}, .where = u"engine_deaf"_s});
    ASSERT_TRUE(testing::waitUntil([&] { return ingest.bodies.size() == 2; }));
    // The key itself is missing, not merely an empty list.
    EXPECT_FALSE(ingest.bodies[1].contains("breadcrumbs"));
}

} // namespace
} // namespace kestrovale
