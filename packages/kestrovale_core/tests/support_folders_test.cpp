/*
 * Checks where the support folder lies and that free disk space can be asked for a path that does
 * not exist yet.
 */
#include "kestrovale/core/support_folders.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

TEST(SupportFolders, TheSupportFolderIsKestrovaleInTheXdgDataFolder)
{
    EXPECT_EQ(applicationSupportFolder(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Kestrovale");
}

TEST(SupportFolders, FreeDiskBytesAreMeasuredAtTheNearestFolderThatExists)
{
    QTemporaryDir folder;
    const auto here = desktopFreeDiskBytes(folder.path());
    ASSERT_TRUE(here.has_value());
    EXPECT_GT(*here, 0);
    // A folder still to be created answers for the disk it will be on.
    const auto below = desktopFreeDiskBytes(folder.filePath(QStringLiteral("SpeechModels/pack/2026-01-01")));
    ASSERT_TRUE(below.has_value());
    // The disk may be written to between the two measurements, so they need only agree within 64
    // MiB.
    EXPECT_NEAR(double(*below), double(*here), 64.0 * 1024 * 1024);
    // An empty path gives no answer at all, not zero bytes.
    EXPECT_FALSE(desktopFreeDiskBytes(QString()).has_value());
}

} // namespace
} // namespace kestrovale
