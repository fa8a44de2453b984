#include "kestrovale/core/testing/test_fixture.h"

#include <QApplication>

// These tests need screens of known places: the offscreen platform reads
// them from a configuration file, which must be named before the
// application starts.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTROVALE_SCREENS_CONFIG);
    return kestrovale::testing::TestFixture::runAllTests(
        argc, argv, [](int &count, char **arguments) -> std::unique_ptr<QCoreApplication> {
            return std::make_unique<QApplication>(count, arguments);
        });
}
