#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/devices/add_device_sheets.h"
#include "kestrovale/devices/voice_source_glow.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace kestrovale;

TEST(VoiceSourceGlowTest, PulsesWhileShownAndStandsStillUnderReducedMotion)
{
    VoiceSourceGlow glow(QStringLiteral("Listening for the show"));
    EXPECT_EQ(glow.size(), QSize(44, 44));
    EXPECT_TRUE(glow.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(glow.label(), QStringLiteral("Listening for the show"));
    glow.show();
    EXPECT_EQ(glow.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(glow.animation()->duration(), 1600);
    glow.animation()->setCurrentTime(800);
    EXPECT_NEAR(glow.pulse(), 1.0, 1e-6) << "the halo is fullest half-way through the period";

    KestrovaleMotion::setReduced(true);
    EXPECT_EQ(glow.animation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(glow.pulse(), 0);
    KestrovaleMotion::setReduced(false);
    EXPECT_EQ(glow.animation()->state(), QAbstractAnimation::Running);
    glow.hide();
    EXPECT_EQ(glow.animation()->state(), QAbstractAnimation::Stopped);
}

TEST(AddDeviceSheetsTest, EachOpenSheetCountsUntilItCloses)
{
    int told = 0;
    const ScopedConnection watch = addDeviceSheetsOpen().observe([&] { ++told; });
    EXPECT_EQ(addDeviceSheetsOpen().value(), 0);
    {
        const AddDeviceSheetOpen first;
        {
            const AddDeviceSheetOpen second;
            EXPECT_EQ(addDeviceSheetsOpen().value(), 2);
        }
        EXPECT_EQ(addDeviceSheetsOpen().value(), 1);
    }
    EXPECT_EQ(addDeviceSheetsOpen().value(), 0);
    EXPECT_EQ(told, 4);
}
