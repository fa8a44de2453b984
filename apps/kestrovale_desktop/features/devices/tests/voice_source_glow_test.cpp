/*
 * Pins down the look, timing and lifetime of the glowing microphone, and the count of open
 * add-device sheets. One strength c between 0 and 1 drives everything visible: the shimmer
 * animation moves it, and VoiceSourceGlowLook::at turns it into fill, shadow, blur and icon
 * colour. The tests set the animation's time by hand instead of waiting, so the results do not
 * depend on a clock. Reduced motion is a shared static switch, and the tests that need it hold a
 * guard for as long as it should be on.
 */
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/devices/add_device_sheets.h"
#include "kestrovale/devices/voice_source_glow.h"

#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// Switches reduced motion on for a scope. The destructor runs even when an ASSERT leaves the test
// early, so the shared switch does not leak into the next test. It sets false rather than the
// former value, so hold one guard at a time.
struct ReducedMotion {
    ReducedMotion() { KestrovaleMotion::setReduced(true); }
    ~ReducedMotion() { KestrovaleMotion::setReduced(false); }
};

// One step of an 8-bit alpha channel, the tolerance for alphas that went through rounding.
constexpr double alphaStep = 1.0 / 255;

void expectLook(const VoiceSourceGlowLook &look, double fill, double shadow, double blur, QRgb icon,
                const std::string &what)
{
    EXPECT_EQ(look.fill.rgb(), QColor(0xFF, 0x9F, 0x0A).rgb()) << what;
    EXPECT_NEAR(look.fill.alphaF(), fill, alphaStep) << what;
    EXPECT_EQ(look.shadow.rgb(), QColor(0xFF, 0x9F, 0x0A).rgb()) << what;
    EXPECT_NEAR(look.shadow.alphaF(), shadow, alphaStep) << what;
    EXPECT_DOUBLE_EQ(look.blurRadius, blur) << what;
    EXPECT_EQ(look.icon.rgba(), icon) << what;
}

// Gives the first DeskIcon below the glow, or null when it has none.
DeskIcon *microphone(VoiceSourceGlow &glow)
{
    return glow.findChild<DeskIcon *>();
}

} // namespace

// The expected values run in a straight line between the ends: at c = 0.5 the fill is 0.18 + 0.5 *
// 0.12 = 0.24 and the blur 8 + 0.5 * 10 = 13. The icon's green goes 0.175 of the way from 159 to
// 255, which gives 176, or 0xB0.
TEST(VoiceSourceGlowTest, FillHaloAndMicrophoneFollowTheShimmersStrength)
{
    struct Case {
        double c;
        double fill;
        double shadow;
        double blur;
        QRgb icon; // the orange moved 0.35 c of the way towards white
    };
    const Case cases[] = {
        {0, 0.18, 0.25, 8, 0xFFFF9F0A},
        {0.5, 0.24, 0.425, 13, 0xFFFFB035},
        {1, 0.30, 0.60, 18, 0xFFFFC160},
    };
    for (const Case &c : cases)
        expectLook(VoiceSourceGlowLook::at(c.c), c.fill, c.shadow, c.blur, c.icon,
                   "c = " + std::to_string(c.c));
}

TEST(VoiceSourceGlowTest, ShimmersForthAndBackEasedOverSixteenHundredMillisecondsEachWay)
{
    VoiceSourceGlow glow(QStringLiteral("Listening for the show"));
    glow.show();
    ASSERT_EQ(glow.shimmer()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(glow.shimmer()->loopCount(), -1) << "it repeats";
    struct Case {
        int ms;
        double c;
    };
    // Eased: a quarter of the way there in time is well under a quarter in strength.
    const Case cases[] = {{0, 0}, {400, 0.129}, {800, 0.5}, {1600, 1}, {2400, 0.5}, {3200, 0}, {4800, 1}};
    // One round trip takes 3200 ms, so 2400 is halfway back (0.5) and 4800 is the fullest point of
    // the second round.
    for (const Case &c : cases) {
        glow.shimmer()->setCurrentTime(c.ms);
        EXPECT_NEAR(glow.strength(), c.c, 0.002) << c.ms << " ms";
        EXPECT_EQ(microphone(glow)->effectiveColor(), VoiceSourceGlowLook::at(glow.strength()).icon.rgba())
            << c.ms << " ms: the microphone takes the colour of the moment";
    }
}

TEST(VoiceSourceGlowTest, IsALabelledRoundInsetSixteenThatTakesNoPointer)
{
    VoiceSourceGlow glow(QStringLiteral("Listening for the show"));
    EXPECT_EQ(glow.size(), QSize(44 + 2 * 16, 44 + 2 * 16));
    EXPECT_TRUE(glow.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(glow.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(glow.label(), u"Listening for the show");
    DeskIcon *mic = microphone(glow);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->name(), u"mic");
    // The widget is 76 wide and the icon 26, which leaves (76 - 26) / 2 = 25 on either side.
    EXPECT_EQ(mic->geometry(), QRect(25, 25, 26, 26)) << "centred";
}

TEST(VoiceSourceGlowTest, HaloReachesFurtherAtItsFullestAndFadesOutBeforeTheEdge)
{
    VoiceSourceGlow glow(QStringLiteral("Listening for the show"));
    const auto drawnAt = [&](int ms) {
        glow.shimmer()->setCurrentTime(ms);
        QImage image(glow.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Leaving out DrawWindowBackground keeps the window's background out of the image, so the
        // alpha read later comes from the glow's own painting.
        glow.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const QImage faintest = drawnAt(0);
    const QImage fullest = drawnAt(VoiceSourceGlow::shimmerMs);
    // The round is 44 across and centred on (38, 38), so its top lies at y = 16. This point, y =
    // 10, is 6 pixels above it, where just the halo can show.
    const QPoint outsideTheRound(38, 38 - 22 - 6);
    EXPECT_GT(qAlpha(fullest.pixel(outsideTheRound)), qAlpha(faintest.pixel(outsideTheRound)) + 10);
    EXPECT_GT(qAlpha(fullest.pixel(30, 40)), qAlpha(faintest.pixel(30, 40)))
        << "inside the round, beside the microphone";
    for (const QImage *image : {&faintest, &fullest})
        for (const QPoint edge : {QPoint(38, 0), QPoint(0, 38), QPoint(75, 38), QPoint(38, 75)})
            EXPECT_LE(qAlpha(image->pixel(edge)), 2)
                << "nothing shows cut at " << edge.x() << "," << edge.y();
}

TEST(VoiceSourceGlowTest, UnderReducedMotionStandsSteadyAtItsFullest)
{
    VoiceSourceGlow glow(QStringLiteral("Listening for the show"));
    glow.show();
    // Puts the strength at about 0.129 first, so the 1 expected below cannot be left over from
    // before.
    glow.shimmer()->setCurrentTime(400);
    {
        // The glow is already showing, so it has to react to the switch itself, both here and when
        // the scope ends.
        const ReducedMotion reduced;
        EXPECT_EQ(glow.shimmer()->state(), QAbstractAnimation::Stopped);
        EXPECT_DOUBLE_EQ(glow.strength(), 1);
        EXPECT_EQ(microphone(glow)->effectiveColor(), 0xFFFFC160u);
        glow.hide();
        glow.show();
        EXPECT_EQ(glow.shimmer()->state(), QAbstractAnimation::Stopped) << "showing again does not start it";
        EXPECT_DOUBLE_EQ(glow.strength(), 1);
    }
    EXPECT_EQ(glow.shimmer()->state(), QAbstractAnimation::Running) << "it shimmers again with motion back";
}

TEST(VoiceSourceGlowTest, MadeUnderReducedMotionStartsSteady)
{
    // The switch is on before the glow exists, so no change follows that could tell it: it has to
    // look for itself when made or shown.
    const ReducedMotion reduced;
    VoiceSourceGlow glow(QStringLiteral("Listening for the show"));
    glow.show();
    EXPECT_EQ(glow.shimmer()->state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(glow.strength(), 1);
}

TEST(VoiceSourceGlowTest, RestsWhileHiddenAndItsAnimationGoesWithIt)
{
    auto glow = std::make_unique<VoiceSourceGlow>(QStringLiteral("Listening for the show"));
    EXPECT_NE(glow->shimmer()->state(), QAbstractAnimation::Running) << "nothing runs before it is seen";
    glow->show();
    glow->shimmer()->setCurrentTime(800);
    glow->hide();
    EXPECT_NE(glow->shimmer()->state(), QAbstractAnimation::Running);
    glow->show();
    EXPECT_EQ(glow->shimmer()->state(), QAbstractAnimation::Running);
    // The test runs no event loop in between, so the time is exactly the one set above.
    EXPECT_EQ(glow->shimmer()->currentTime(), 800) << "it goes on from where it rested";

    // A QPointer turns null when its object is destroyed, which shows that the animation does not
    // outlive the glow.
    const QPointer<QVariantAnimation> shimmer = glow->shimmer();
    glow.reset();
    EXPECT_TRUE(shimmer.isNull());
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
    // One call for each change of the count, 0 to 1 to 2 to 1 to 0. Observing alone makes no call.
    EXPECT_EQ(told, 4);
}
