#include "kestrovale/desktop_crash/desktop_crash_gate.h"
#include "kestrovale/desktop_crash/desktop_crash_setup.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/crash/native_crash_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// A reporter that writes down what is asked of it; its start can be held
/// until the test lets it go.
class FakeReporter final : public CrashReporter
{
public:
    FakeReporter(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}

    std::shared_ptr<InlineOneShot<bool>> startHeld;
    int reports = 0;

    QCoro::Task<void> start() override
    {
        m_log->append(m_name + u".start"_s);
        if (startHeld) {
            auto waiting = startHeld->wait();
            co_await waiting;
        }
    }
    void report(CrashReport) override { ++reports; }
    QCoro::Task<void> optOut() override
    {
        m_log->append(m_name + u".optOut"_s);
        co_return;
    }
    bool isConfigured() const override { return true; }

private:
    QString m_name;
    QStringList *m_log;
};

class CrashGateTest : public ::testing::Test
{
protected:
    void makeGate()
    {
        consent = std::make_shared<DesktopCrashConsent>(
            CrashAnswerStore{.read = [this] { return answer; },
                             .write = [this](std::optional<bool> given) { answer = given; }});
        gate = std::make_shared<DesktopCrashGate>(
            throttle, consent,
            [this]() -> QCoro::Task<std::shared_ptr<CrashReporter>> {
                log.append(u"build"_s);
                auto made = std::make_shared<FakeReporter>(u"r"_s + QString::number(++built), &log);
                made->startHeld = std::exchange(nextStartHeld, nullptr);
                reporters.push_back(made);
                if (buildHeld) {
                    auto waiting = buildHeld->wait();
                    co_await waiting;
                }
                co_return made;
            },
            [this]() -> QCoro::Task<void> {
                log.append(u"withdrawn"_s);
                co_return;
            });
    }

    void settle()
    {
        bool done = false;
        auto task = [](DesktopCrashGate *g, bool *into) -> QCoro::Task<void> {
            const auto settling = g->settled();
            co_await settling;
            *into = true;
        }(gate.get(), &done);
        ASSERT_TRUE(testing::waitUntil([&] { return done; }));
    }

    CrashReport reportOf(const QString &key) { return CrashReport{.fingerprint = {u"fault"_s, key}}; }

    std::optional<bool> answer;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<CrashThrottle> throttle = CrashThrottle::inMemory(clock);
    std::shared_ptr<DesktopCrashConsent> consent;
    std::shared_ptr<DesktopCrashGate> gate;
    QStringList log;
    int built = 0;
    std::shared_ptr<InlineOneShot<bool>> buildHeld;
    std::shared_ptr<InlineOneShot<bool>> nextStartHeld;
    std::vector<std::shared_ptr<FakeReporter>> reporters;
};

TEST_F(CrashGateTest, YesThenNoWhileBuildingDropsTheReporterUnstarted)
{
    answer = true;
    buildHeld = InlineOneShot<bool>::make();
    makeGate();
    gate->attach();
    consent->setReporting(false);
    buildHeld->complete(true);
    settle();
    EXPECT_EQ(log, (QStringList{u"build"_s, u"withdrawn"_s}));
    EXPECT_EQ(gate->current(), NullCrashReporter::shared());
    EXPECT_FALSE(gate->isConfigured());
}

TEST_F(CrashGateTest, YesThenNoWhileStartingOptsTheStartedReporterOut)
{
    answer = true;
    nextStartHeld = InlineOneShot<bool>::make();
    const auto held = nextStartHeld;
    makeGate();
    gate->attach();
    consent->setReporting(false);
    held->complete(true);
    settle();
    EXPECT_EQ(log, (QStringList{u"build"_s, u"r1.start"_s, u"r1.optOut"_s, u"withdrawn"_s}));
    EXPECT_EQ(gate->current(), NullCrashReporter::shared());
}

TEST_F(CrashGateTest, NoThenYesWithdrawsFirstThenInstallsAFreshReporter)
{
    answer = true;
    makeGate();
    gate->attach();
    settle();
    ASSERT_TRUE(gate->isConfigured());
    consent->setReporting(false);
    EXPECT_FALSE(gate->isConfigured()) << "off at once";
    consent->setReporting(true);
    settle();
    EXPECT_EQ(log,
              (QStringList{u"build"_s, u"r1.start"_s, u"r1.optOut"_s, u"withdrawn"_s, u"build"_s,
                           u"r2.start"_s}));
    EXPECT_EQ(gate->current(), reporters.at(1));
    EXPECT_EQ(gate->generation(), 3);
}

TEST_F(CrashGateTest, AStartWithoutYesWithdrawsOnceAndBuildsNothing)
{
    for (const std::optional<bool> stored : {std::optional(false), std::optional<bool>()}) {
        log.clear();
        answer = stored;
        makeGate();
        gate->attach();
        gate->attach();
        settle();
        EXPECT_EQ(log, QStringList{u"withdrawn"_s});
    }
}

TEST_F(CrashGateTest, AReportWhileOffSpendsNoClaim)
{
    makeGate();
    gate->attach();
    gate->report(reportOf(u"a"_s));
    consent->setReporting(true);
    settle();
    gate->report(reportOf(u"a"_s));
    ASSERT_TRUE(testing::waitUntil([&] { return reporters.at(0)->reports == 1; }));
}

TEST_F(CrashGateTest, TheSameFingerprintGoesOnceADay)
{
    answer = true;
    makeGate();
    gate->attach();
    settle();
    gate->report(reportOf(u"a"_s));
    gate->report(reportOf(u"a"_s));
    gate->report(reportOf(u"b"_s));
    ASSERT_TRUE(testing::waitUntil([&] { return reporters.at(0)->reports == 2; }));
    bool allowed = true;
    auto task = [](std::shared_ptr<CrashThrottle> t, bool *into) -> QCoro::Task<void> {
        const auto asking = t->allows({u"fault"_s, u"a"_s});
        *into = co_await asking;
    }(throttle, &allowed);
    ASSERT_TRUE(testing::waitUntil([&] { return !allowed; }));
    EXPECT_EQ(reporters.at(0)->reports, 2);
}

struct WithdrawalCase {
    const char *name;
    std::optional<bool> answer;
    bool throttleCleared;
};

class CrashWithdrawal : public ::testing::TestWithParam<WithdrawalCase>
{};

TEST_P(CrashWithdrawal, ErasesTheNotesAndOnARefusalTheThrottle)
{
    QTemporaryDir cache;
    QTemporaryDir support;
    ASSERT_TRUE(QDir().mkpath(nativeCrashFolder(cache.path())));
    QFile note(nativeCrashFolder(cache.path()) + u"/pending-1-2.txt"_s);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    const auto throttle = CrashThrottle::overFolder(support.path());
    std::optional<bool> answer = GetParam().answer;
    const auto consent = std::make_shared<DesktopCrashConsent>(CrashAnswerStore{
        .read = [&answer] { return answer; }});

    bool done = false;
    auto task = [](std::shared_ptr<CrashThrottle> t, DesktopCrashGate::Withdrawn withdrawn,
                   bool *into) -> QCoro::Task<void> {
        const auto claiming = t->claim({u"k"_s});
        co_await claiming;
        const auto withdrawing = withdrawn();
        co_await withdrawing;
        *into = true;
    }(throttle, desktopCrashWithdrawal(consent, throttle, cache.path()), &done);
    ASSERT_TRUE(testing::waitUntil([&] { return done; }));

    EXPECT_FALSE(QFileInfo::exists(nativeCrashFolder(cache.path())));
    EXPECT_EQ(!QFileInfo::exists(*throttle->file()), GetParam().throttleCleared);
}

INSTANTIATE_TEST_SUITE_P(Answers, CrashWithdrawal,
                         ::testing::Values(WithdrawalCase{"refused", false, true},
                                           WithdrawalCase{"neverAnswered", std::nullopt, false}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace kestrovale
