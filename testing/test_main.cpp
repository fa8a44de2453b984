#include "kestrovale/core/testing/test_fixture.h"

#ifdef KESTROVALE_TEST_GUI
#include <QApplication>
#endif

int main(int argc, char **argv)
{
    using kestrovale::testing::TestFixture;
#ifdef KESTROVALE_TEST_GUI
    return TestFixture::runAllTests(argc, argv,
                                    [](int &count, char **arguments) -> std::unique_ptr<QCoreApplication> {
                                        return std::make_unique<QApplication>(count, arguments);
                                    });
#else
    return TestFixture::runAllTests(argc, argv);
#endif
}
