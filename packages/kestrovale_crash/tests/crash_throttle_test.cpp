#include "kestrovale/crash/crash_throttle.h"

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

const QStringList stalled{u"engine_fault"_s, u"stalled"_s};
constexpr auto day = std::chrono::hours(24);

/// A monotonic clock that moves on by a millisecond each time it is read:
/// four seconds of waiting for a lock pass in four thousand looks.
class SteppingClock final : public MonotonicClock
{
public:
    qint64 nowMicroseconds() const override { return m_now.fetch_add(1000) + 1000; }

private:
    mutable std::atomic<qint64> m_now{0};
};

bool claimed(CrashThrottle &throttle, const QStringList &fingerprint)
{
    auto claiming = throttle.claim(fingerprint);
    return QCoro::waitFor(claiming);
}

bool allowed(CrashThrottle &throttle, const QStringList &fingerprint)
{
    auto asking = throttle.allows(fingerprint);
    return QCoro::waitFor(asking);
}

void released(CrashThrottle &throttle, const QStringList &fingerprint)
{
    auto releasing = throttle.release(fingerprint);
    QCoro::waitFor(releasing);
}

class CrashThrottleTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    CrashThrottleSettings settings() const
    {
        return {.files = files, .wallClock = clock, .monotonicClock = clock};
    }
    std::shared_ptr<CrashThrottle> overFolder() const
    {
        return CrashThrottle::overFolder(folder.path(), settings());
    }
    QString file() const { return folder.path() + u"/crash_throttle.json"_s; }
    QString lock() const { return file() + u".lock"_s; }
    QString stored() const
    {
        QFile f(file());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }
    void store(const QByteArray &bytes) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    qint64 nowMilliseconds() const { return clock->currentUtc().millisecondsSinceEpoch(); }

    QTemporaryDir folder;
    std::shared_ptr<testing::ScriptedFileSystem> files = std::make_shared<testing::ScriptedFileSystem>();
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
};

TEST_F(CrashThrottleTest, OneClaimPerFingerprintInADayInMemoryAndOnFile)
{
    for (const auto &throttle : {CrashThrottle::inMemory(clock), overFolder()}) {
        SCOPED_TRACE(throttle->file() ? "on file" : "in memory");
        clock->setWallClock(DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true));
        EXPECT_TRUE(allowed(*throttle, stalled));
        EXPECT_TRUE(claimed(*throttle, stalled));
        EXPECT_FALSE(allowed(*throttle, stalled));
        EXPECT_FALSE(claimed(*throttle, stalled));
        EXPECT_TRUE(claimed(*throttle, {u"engine_fault"_s, u"silent"_s})) << "another fingerprint";
        clock->stepWallClock(day - 1ms);
        EXPECT_FALSE(claimed(*throttle, stalled));
        clock->stepWallClock(1ms);
        EXPECT_TRUE(claimed(*throttle, stalled)) << "a day later";
    }
}

TEST_F(CrashThrottleTest, TheFileHoldsCompactMillisecondTimes)
{
    const auto throttle = overFolder();
    clock->setWallClock(DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'123'999, true));
    ASSERT_TRUE(claimed(*throttle, stalled));
    EXPECT_EQ(stored(), u"{\"engine_fault|stalled\":1700000000123}"_s);
    EXPECT_FALSE(QFile::exists(lock())) << "the lock goes with the work";
}

TEST_F(CrashThrottleTest, AClaimInTheFutureIsAllowedAndReplaced)
{
    store("{\"engine_fault|stalled\":" + QByteArray::number(nowMilliseconds() + 3'600'000)
          + ",\"old\":" + QByteArray::number(nowMilliseconds() - 86'400'000) + "}");
    const auto throttle = overFolder();
    EXPECT_TRUE(allowed(*throttle, stalled));
    EXPECT_TRUE(claimed(*throttle, stalled));
    EXPECT_EQ(stored(), u"{\"engine_fault|stalled\":%1}"_s.arg(nowMilliseconds()))
        << "the day-old entry is swept";
}

TEST_F(CrashThrottleTest, WhatIsNoEntryReadsAsNone)
{
    for (const QByteArray &bytes :
         {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{\"engine_fault|stalled\":\"soon\"}"),
          QByteArray("{\"engine_fault|stalled\":1.5}"),
          QByteArray("{\"engine_fault|stalled\":99999999999999999}"), QByteArray("\xff\xfe")}) {
        SCOPED_TRACE(bytes.toStdString());
        store(bytes);
        EXPECT_TRUE(allowed(*overFolder(), stalled));
    }
}

TEST_F(CrashThrottleTest, The513thKeyEvictsTheOldest)
{
    // 512 keys claimed a millisecond apart, the oldest written last.
    OrderedJson full = OrderedJson::object();
    for (int key = 1; key < CrashThrottle::mostEntries; ++key)
        full["k" + std::to_string(key)] = nowMilliseconds() - CrashThrottle::mostEntries + key;
    full["k0"] = nowMilliseconds() - CrashThrottle::mostEntries;
    store(QByteArray::fromStdString(full.dump()));

    ASSERT_TRUE(claimed(*overFolder(), {u"k512"_s}));
    const OrderedJson json = parseJson(stored());
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json.size(), size_t(CrashThrottle::mostEntries));
    EXPECT_FALSE(json.contains("k0"));
    EXPECT_TRUE(json.contains("k1"));
    EXPECT_TRUE(json.contains("k512"));
    EXPECT_EQ(json.begin().key(), "k1") << "the survivors keep their order";
}

TEST_F(CrashThrottleTest, ReleasingTheLastKeyRemovesTheFileAndItsLeftovers)
{
    const auto throttle = overFolder();
    ASSERT_TRUE(claimed(*throttle, stalled));
    const QString leftover = file() + u".4242-7.next"_s;
    const QString foreign = folder.path() + u"/other.json.1-2.next"_s;
    for (const QString &path : {leftover, foreign}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    const qsizetype before = files->log().size();
    released(*throttle, {u"not stored"_s});
    for (const QString &call : files->log().mid(before)) {
        if (call.endsWith(u".lock"_s))
            continue;
        EXPECT_FALSE(call.startsWith(u"write"_s) || call.startsWith(u"rename"_s)
                     || call.startsWith(u"remove"_s))
            << call.toStdString() << ": a release of a key not stored writes nothing";
    }

    released(*throttle, stalled);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(foreign)) << "only the throttle's own leftovers go";
    EXPECT_TRUE(claimed(*throttle, stalled));
}

TEST_F(CrashThrottleTest, ClearForgetsEveryKey)
{
    const auto throttle = overFolder();
    ASSERT_TRUE(claimed(*throttle, stalled));
    auto clearing = throttle->clear();
    QCoro::waitFor(clearing);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(claimed(*throttle, stalled));
}

TEST_F(CrashThrottleTest, TheNewFileGoesThroughANamedSideFile)
{
    ASSERT_TRUE(claimed(*overFolder(), stalled));
    const QStringList renames = files->log().filter(u"rename"_s);
    ASSERT_EQ(renames.size(), 1) << files->log().join(u", ").toStdString();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    EXPECT_TRUE(renames.first().startsWith(u"rename crash_throttle.json."_s + pid + u'-'))
        << renames.first().toStdString();
    EXPECT_TRUE(renames.first().contains(u".next"_s)) << renames.first().toStdString();
}

TEST_F(CrashThrottleTest, AFailedRenameWritesTheFileDirectly)
{
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"rename"_s)
            return std::errc::io_error;
        return std::nullopt;
    });
    const auto throttle = overFolder();
    EXPECT_TRUE(claimed(*throttle, stalled));
    EXPECT_TRUE(stored().contains(u"engine_fault|stalled"_s));
    EXPECT_TRUE(QDir(folder.path()).entryList({u"*.next"_s}, QDir::Files).isEmpty());
}

TEST_F(CrashThrottleTest, AClaimWhoseWriteFailsStillAnswersTrue)
{
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"write"_s || operation == u"rename"_s)
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    EXPECT_TRUE(claimed(*overFolder(), stalled));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(CrashThrottleTest, AStaleLockIsBrokenAtOnce)
{
    {
        QFile left(lock());
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        ASSERT_TRUE(left.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(claimed(*overFolder(), stalled));
    EXPECT_TRUE(files->pauses().empty()) << "no wait for a dead writer's lock";
    EXPECT_EQ(files->log().filter(u".breaking"_s).size(), 2) << files->log().join(u", ").toStdString();
    EXPECT_FALSE(QFile::exists(lock()));
    EXPECT_TRUE(QDir(folder.path()).entryList({u"*.breaking"_s}, QDir::Files).isEmpty());
    EXPECT_TRUE(stored().contains(u"engine_fault|stalled"_s));
}

TEST_F(CrashThrottleTest, ALiveLockHeldOverFourSecondsIsWorkedAround)
{
    {
        QFile held(lock());
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    }
    CrashThrottleSettings waiting = settings();
    waiting.monotonicClock = std::make_shared<SteppingClock>();
    const auto throttle = CrashThrottle::overFolder(folder.path(), waiting);
    EXPECT_TRUE(claimed(*throttle, stalled));
    const auto pauses = files->pauses();
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.front(), 1ms);
    EXPECT_TRUE(QFile::exists(lock())) << "another writer's lock is not ours to remove";
    EXPECT_TRUE(stored().contains(u"engine_fault|stalled"_s));
}

TEST_F(CrashThrottleTest, TheEventLoopRunsWhileAClaimWaitsForTheLock)
{
    {
        QFile held(lock());
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    }
    // The machine's layer, so that the wait for the lock really waits.
    const auto throttle = CrashThrottle::overFolder(folder.path());
    bool zeroTimerRan = false;
    bool timerRanBeforeTheClaim = false;
    QTimer::singleShot(0, [&] {
        zeroTimerRan = true;
        QFile::remove(lock()); // the other writer is done
    });
    auto claiming = throttle->claim(stalled);
    const bool granted = QCoro::waitFor(claiming);
    timerRanBeforeTheClaim = zeroTimerRan;
    EXPECT_TRUE(granted);
    EXPECT_TRUE(timerRanBeforeTheClaim);
    EXPECT_FALSE(QFile::exists(lock()));
}

TEST_F(CrashThrottleTest, AMissingFolderKeepsTheThrottleWorking)
{
    const auto throttle = CrashThrottle::overFolder(folder.path() + u"/gone"_s, settings());
    EXPECT_TRUE(claimed(*throttle, stalled));
    EXPECT_TRUE(claimed(*throttle, stalled)) << "nothing stored, nothing throttled";
}

TEST(CrashThrottleKey, JoinsTheFingerprintWithBars)
{
    EXPECT_EQ(CrashThrottle::keyOf({u"uncaught"_s, u"StateError"_s, u"kestrovale_speech:start"_s}),
              u"uncaught|StateError|kestrovale_speech:start"_s);
    EXPECT_EQ(CrashThrottle::keyOf({}), QString());
}

QProcess *startClaimer(const QString &folder, const QStringList &arguments)
{
    auto *process = new QProcess;
    process->setProgram(QStringLiteral(KESTROVALE_THROTTLE_CLAIMER));
    process->setArguments(QStringList{folder} + arguments);
    process->start();
    return process;
}

TEST_F(CrashThrottleTest, TwoProcessesNeverGrantAKeyTwice)
{
    constexpr int keys = 150;
    constexpr int rounds = 3;
    std::unique_ptr<QProcess> other(
        startClaimer(folder.path(), {u"claim"_s, QString::number(keys), QString::number(rounds)}));
    ASSERT_TRUE(other->waitForStarted());

    const auto throttle = CrashThrottle::overFolder(folder.path());
    QMap<QString, int> grants;
    for (int round = 0; round < rounds; ++round) {
        for (int key = 0; key < keys; ++key) {
            const QStringList fingerprint{u"uncaught"_s, u"k"_s + QString::number(key)};
            if (claimed(*throttle, fingerprint))
                ++grants[CrashThrottle::keyOf(fingerprint)];
        }
    }
    // Already done is done too.
    ASSERT_TRUE(other->waitForFinished(60'000) || other->state() == QProcess::NotRunning);
    ASSERT_EQ(other->exitCode(), 0) << other->readAllStandardError().toStdString();
    for (const QByteArray &line : other->readAllStandardOutput().split('\n')) {
        if (line.startsWith("granted "))
            ++grants[QString::fromUtf8(line.mid(8))];
    }
    EXPECT_EQ(grants.size(), keys);
    for (auto it = grants.cbegin(); it != grants.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " was granted more than once";

    const OrderedJson json = parseJson(stored());
    ASSERT_TRUE(json.is_object()) << stored().toStdString();
    EXPECT_EQ(json.size(), size_t(keys));
    EXPECT_LE(json.size(), size_t(CrashThrottle::mostEntries));
    EXPECT_TRUE(
        QDir(folder.path()).entryList({u"*.next"_s, u"*.lock"_s, u"*.breaking"_s}, QDir::Files).isEmpty());
}

TEST_F(CrashThrottleTest, ALockLeftByAKilledProcessIsBroken)
{
    std::unique_ptr<QProcess> holder(startClaimer(folder.path(), {u"hold"_s}));
    ASSERT_TRUE(holder->waitForReadyRead(30'000)) << holder->readAllStandardError().toStdString();
    ASSERT_EQ(holder->readLine().trimmed(), QByteArray("held"));
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(30'000));
    ASSERT_TRUE(QFile::exists(lock()));
    {
        // As it stands two seconds after its writer died.
        QFile left(lock());
        ASSERT_TRUE(left.open(QIODevice::ReadWrite));
        ASSERT_TRUE(left.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(claimed(*overFolder(), stalled));
    EXPECT_TRUE(files->pauses().empty());
    EXPECT_FALSE(QFile::exists(lock()));
    EXPECT_TRUE(stored().contains(u"engine_fault|stalled"_s));
}

} // namespace
} // namespace kestrovale
