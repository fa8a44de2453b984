#include "kestrovale/design/layout/cutout_safe_insets.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(CutoutSafeInsets, RaisesOnlyTheHorizontalInsets)
{
    EXPECT_EQ(clearOfCutout(QMarginsF(8, 3, 8, 5), QMarginsF(44, 20, 0, 30)), QMarginsF(44, 3, 8, 5));
    EXPECT_EQ(clearOfCutout(QMarginsF(50, 0, 50, 0), QMarginsF(44, 0, 44, 0)), QMarginsF(50, 0, 50, 0));
    EXPECT_EQ(clearOfCutout(QMarginsF(8, 0, 8, 0), QMarginsF(0, 0, 12, 0)), QMarginsF(8, 0, 12, 0));
}

TEST(CutoutSafeInsets, DesktopDisplaysHaveNoCutout)
{
    QWidget window;
    EXPECT_EQ(safeAreaInsets(&window), QMarginsF());
}

} // namespace
