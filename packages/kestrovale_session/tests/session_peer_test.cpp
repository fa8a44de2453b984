// Two processes pair over loopback: a host started by the test and joiners
// with the right PIN, a wrong one and a protocol version from the future.
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/session_hash.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

constexpr int processLimitMs = 30'000;

class SessionPeerTest : public testing::TestFixture
{
protected:
    QProcess host;
    QString url;

    void SetUp() override
    {
        host.start(QStringLiteral(KESTROVALE_SESSION_PEER), {u"host"_qs, u"--pin"_qs, u"4821"_qs});
        ASSERT_TRUE(host.waitForStarted(processLimitMs));
        ASSERT_TRUE(host.waitForReadyRead(processLimitMs)) << host.readAllStandardError().toStdString();
        const QString line = QString::fromUtf8(host.readLine()).trimmed();
        ASSERT_TRUE(line.startsWith(u"port ")) << line.toStdString();
        url = u"ws://127.0.0.1:"_qs + line.mid(5);
    }
    void TearDown() override
    {
        // Only the process this test started.
        host.kill();
        host.waitForFinished(processLimitMs);
    }

    QStringList join(const QStringList &options)
    {
        QProcess joiner;
        joiner.start(QStringLiteral(KESTROVALE_SESSION_PEER), QStringList{u"join"_qs, url} + options);
        if (!joiner.waitForFinished(processLimitMs)) {
            joiner.kill();
            joiner.waitForFinished(processLimitMs);
            ADD_FAILURE() << "the joiner did not end";
        }
        EXPECT_EQ(joiner.exitStatus(), QProcess::NormalExit) << joiner.readAllStandardError().toStdString();
        return QString::fromUtf8(joiner.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(SessionPeerTest, TheRightPinConnectsAndBringsTheScriptHashAndTheFirstSnapshot)
{
    const QStringList lines = join({u"--pin"_qs, u"4821"_qs});
    EXPECT_TRUE(lines.contains(u"state connected"_qs)) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(u"script "_qs
                               + sessionScriptHash(u"Good evening, and welcome.", std::nullopt)))
        << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(u"snap 1"_qs)) << lines.join(u'|').toStdString();
}

TEST_F(SessionPeerTest, AWrongPinIsToldUnauthorizedAndRejected)
{
    const QStringList lines = join({u"--pin"_qs, u"0000"_qs});
    EXPECT_TRUE(lines.contains(u"state rejected"_qs)) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(u"bye unauthorized"_qs)) << lines.join(u'|').toStdString();
    EXPECT_FALSE(lines.contains(u"state connected"_qs));
}

TEST_F(SessionPeerTest, AHelloOfVersionSixIsToldTheHostIsOutdated)
{
    const QStringList lines = join({u"--pin"_qs, u"4821"_qs, u"--version"_qs, u"6"_qs});
    EXPECT_EQ(lines, QStringList{u"bye outdated host"_qs});
}

} // namespace
} // namespace kestrovale
