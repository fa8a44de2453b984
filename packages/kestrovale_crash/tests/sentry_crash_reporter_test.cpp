#include "kestrovale/crash/sentry_crash_reporter.h"

#include "fake_ingest.h"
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
    ASSERT_TRUE(testing::crashNativeHelper(notes, u"segv"_s).crashed);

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
    ASSERT_TRUE(testing::waitUntil([&] { return ingest.bodies.size() == 2; }));
    EXPECT_TRUE(ingest.bodies[1].contains(R"("app":"desktop")"));
    EXPECT_TRUE(ingest.bodies[1].contains(R"("release":"2.0.0+1")"));

    bool optedOut = false;
    auto opting = runInto(reporter.optOut(), &optedOut);
    ASSERT_TRUE(testing::waitUntil([&] { return optedOut; }));
    EXPECT_FALSE(QFileInfo::exists(notes));
    reporter.report(CrashReport{.fingerprint = {u"late"_s}});
    reporter.reportUncaught(u"std::bad_alloc"_s, u"window"_s);
    // A further start sends what comes after it; nothing was kept from the
    // reports while stopped.
    bool again = false;
    auto restarting = runInto(reporter.start(), &again);
    ASSERT_TRUE(testing::waitUntil([&] { return again; }));
    reporter.reportUncaught(u"std::length_error"_s, u"window"_s);
    ASSERT_TRUE(testing::waitUntil([&] { return ingest.bodies.size() == 3; }));
    EXPECT_TRUE(ingest.bodies[2].contains("std::length_error"));
}

} // namespace
} // namespace kestrovale
