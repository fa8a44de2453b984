#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace kestrovale::testing {

/// Makes the application object of a test binary from the command line.
using ApplicationFactory = std::function<std::unique_ptr<QCoreApplication>(int &argc, char **argv)>;

/// The base of every test fixture. It owns the binary's one application
/// object, made by `runAllTests` before any test runs, and after each test
/// puts back what a test may change for the whole process: the environment
/// (the time zone with it), the default locale, the working directory and
/// the size of the global thread pool. What belongs to one area (a thread's
/// memos, a store's folder) is that area's fixture's own business; the
/// area's seams are settings handed to the object under test, not globals.
class TestFixture : public ::testing::Test
{
public:
    /// Runs every test of the binary with the application object `make`
    /// builds (a `QCoreApplication` when not given), on the offscreen
    /// platform unless the caller chose one.
    static int runAllTests(int argc, char **argv, const ApplicationFactory &make = {});
    /// The application object; only valid inside `runAllTests`.
    static QCoreApplication &application();

protected:
    TestFixture();
    ~TestFixture() override;

private:
    struct ProcessDefaults;
    std::unique_ptr<ProcessDefaults> m_defaults;
};

} // namespace kestrovale::testing
