/*
 * Runs a test binary's tests under one Qt application object and keeps process-wide settings from
 * leaking between them. Each fixture notes the environment, default locale, working directory and
 * thread pool size when constructed, and its destructor puts them back.
 */
#include "kestrovale/core/testing/test_fixture.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QLocale>
#include <QString>
#include <QThreadPool>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include <unistd.h>

extern char **environ;

namespace kestrovale::testing {
namespace {

std::unique_ptr<QCoreApplication> &applicationSlot()
{
    // Empty until `runAllTests` fills it, and again after the tests.
    static std::unique_ptr<QCoreApplication> application;
    return application;
}

using Environment = std::map<std::string, std::string>;

Environment currentEnvironment()
{
    Environment variables;
    for (char **entry = environ; entry && *entry; ++entry) {
        const std::string pair(*entry);
        // The first '=' splits, so "A=b=c" is A with the value "b=c".
        const auto equals = pair.find('=');
        if (equals != std::string::npos)
            variables.emplace(pair.substr(0, equals), pair.substr(equals + 1));
    }
    return variables;
}

void restoreEnvironment(const Environment &saved)
{
    // Walks a copy, since `unsetenv` changes `environ` itself.
    for (const auto &[name, value] : currentEnvironment()) {
        if (!saved.contains(name))
            ::unsetenv(name.c_str());
    }
    for (const auto &[name, value] : saved)
        ::setenv(name.c_str(), value.c_str(), 1);
    // The C library reads TZ once and keeps the zone until told again.
    ::tzset();
}

} // namespace

struct TestFixture::ProcessDefaults {
    Environment environment = currentEnvironment();
    // A default-constructed QLocale is the default locale of the moment, so this captures it
    // without further code.
    QLocale locale;
    QString workingDirectory = QDir::currentPath();
    int poolSize = QThreadPool::globalInstance()->maxThreadCount();
};

TestFixture::TestFixture() : m_defaults(std::make_unique<ProcessDefaults>()) {}

TestFixture::~TestFixture()
{
    QThreadPool::globalInstance()->setMaxThreadCount(m_defaults->poolSize);
    QDir::setCurrent(m_defaults->workingDirectory);
    QLocale::setDefault(m_defaults->locale);
    restoreEnvironment(m_defaults->environment);
}

int TestFixture::runAllTests(int argc, char **argv, const ApplicationFactory &make)
{
    // Test discovery runs the binary at build time, often with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Made after GoogleTest has taken its own flags out of the arguments.
    applicationSlot() = make ? make(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    const int result = RUN_ALL_TESTS();
    // Destroyed here, before `main` returns, rather than among the static objects at exit.
    applicationSlot().reset();
    return result;
}

// Valid only while `runAllTests` is running the tests; outside that the slot is null.
QCoreApplication &TestFixture::application()
{
    return *applicationSlot();
}

} // namespace kestrovale::testing
