/*
 * Checks that the fixture owns the application object and puts process-wide state back when it
 * ends. The test records the state, builds a fixture in an inner block, changes everything there
 * and compares after the block, once the fixture's destructor has run.
 */
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QThreadPool>

using kestrovale::testing::TestFixture;

namespace {

// A fixture made and ended by hand, so that one test sees both sides of it.
class HandMadeFixture : public TestFixture
{
public:
    // googletest runs a test through this pure virtual method; the empty body only makes the class
    // constructible.
    void TestBody() override {}
};

// Asks at one fixed instant, so two results differ only when the zone does, not because daylight
// saving began in between.
int localOffsetSeconds()
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000).offsetFromUtc();
}

} // namespace

TEST(TestFixture, OwnsTheApplicationObject)
{
    EXPECT_EQ(&TestFixture::application(), QCoreApplication::instance());
}

TEST(TestFixture, PutsBackWhatATestChangedForTheWholeProcess)
{
    const QByteArray zone = qgetenv("TZ");
    // qgetenv gives an empty array both for an unset and for an empty variable, so presence is
    // recorded apart.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const int offset = localOffsetSeconds();
    const QLocale locale;
    const QString directory = QDir::currentPath();
    const int poolSize = QThreadPool::globalInstance()->maxThreadCount();
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_FALSE(qEnvironmentVariableIsSet("KESTROVALE_FIXTURE_PROBE"));
    {
        const HandMadeFixture fixture;
        // Picks a zone sure to differ: a machine at +9 h (32400 s) goes to Chicago, others to
        // Tokyo.
        qputenv("TZ", offset == 9 * 3600 ? "America/Chicago" : "Asia/Tokyo");
        ::tzset();
        ASSERT_NE(localOffsetSeconds(), offset);
        qputenv("KESTROVALE_FIXTURE_PROBE", "1");
        QLocale::setDefault(QLocale(locale.language() == QLocale::German ? QLocale::French
                                                                         : QLocale::German));
        QDir::setCurrent(elsewhere.path());
        QThreadPool::globalInstance()->setMaxThreadCount(poolSize + 3);
    }
    EXPECT_EQ(qEnvironmentVariableIsSet("TZ"), hadZone);
    EXPECT_EQ(qgetenv("TZ"), zone);
    EXPECT_EQ(localOffsetSeconds(), offset);
    EXPECT_FALSE(qEnvironmentVariableIsSet("KESTROVALE_FIXTURE_PROBE"));
    EXPECT_EQ(QLocale(), locale);
    EXPECT_EQ(QDir::currentPath(), directory);
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), poolSize);
}
