/*
 * Renders the pill, mode control, play button and speed stepper on each preset reading theme,
 * stacks the results in one image, saves it and then checks its colours. The first loop builds and
 * grabs one surface per theme and keeps only the rectangles of its controls in sheet coordinates.
 * The second loop reads the finished image at those rectangles, so both loops must go through the
 * themes in the same order.
 */
#include "image_colours.h"
#include "kestrovale/prompter/testing/fake_prompter_view_model.h"
#include "kestrovale/prompter/controls/prompter_mode_control.h"
#include "kestrovale/prompter/controls/prompter_play_button.h"
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"
#include "kestrovale/prompter/controls/prompter_status_pill.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::coloursByShare;
using kestrovale::testing::FakePrompterViewModel;
using kestrovale::testing::nearColour;

namespace {

constexpr QRgb appAccent = 0xFFFF375F; ///< the play button's fill
constexpr QRgb stepBlue = 0xFF0A84FF;  ///< the speed and its steps

/// A colour with alpha laid over an opaque one.
QRgb over(QRgb top, QRgb ground)
{
    const double a = qAlpha(top) / 255.0;
    // Weighs each channel by the top colour's alpha: 255 at alpha 128 over 0 gives 128.
    const auto mix = [a](int t, int g) { return qRound(t * a + g * (1 - a)); };
    return qRgb(mix(qRed(top), qRed(ground)), mix(qGreen(top), qGreen(ground)),
                mix(qBlue(top), qBlue(ground)));
}

/// One of the first colours of a box (by share) is near `colour`: the
/// letters or the icon drawn there, whose edges blend into the ground.
bool shows(const QList<QRgb> &colours, QRgb colour)
{
    // Looks at no more than five colours, so a colour with a tiny share does not count; an empty
    // list gives false.
    for (qsizetype i = 0; i < std::min<qsizetype>(colours.size(), 5); ++i) {
        if (nearColour(colours[i], colour, 8))
            return true;
    }
    return false;
}

PrompterStrings englishStrings()
{
    PrompterStrings s;
    s.ready = QStringLiteral("Ready");
    s.tracking = QStringLiteral("Tracking");
    s.offScript = QStringLiteral("Off text");
    s.paused = QStringLiteral("Paused");
    s.voiceUnavailable = QStringLiteral("Voice unavailable");
    s.autoScrolling = QStringLiteral("Auto-scrolling");
    s.preparing = QStringLiteral("Preparing…");
    s.modeVoice = QStringLiteral("Voice");
    s.modeAuto = QStringLiteral("Auto");
    s.speedCaption = QStringLiteral("Speed");
    s.slower = QStringLiteral("Slower");
    s.faster = QStringLiteral("Faster");
    return s;
}

// Writes the four controls on every reading theme one under the other, for
// looking at, and checks each sits on its theme in its theme's colours.
TEST(PrompterControlsSheet, EveryThemeWithTheFourControls)
{
    const QSize rowSize(760, 150);
    const QList<ReadingTheme> &themes = ReadingTheme::presets();
    QImage sheet(QSize(rowSize.width(), rowSize.height() * themes.size()),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    struct Placed {
        QRect pill, modes, play, stepper;
        bool playing = false;
    };
    QList<Placed> placed;
    int row = 0;
    for (const ReadingTheme &theme : themes) {
        // Declared before the surface, so it outlives the controls that hold a pointer to it.
        FakePrompterViewModel model;
        // The two remainders vary apart: rows 0 to 3 are listening and lost, paused and tracking,
        // listening and tracking, paused and lost.
        model.phaseNow = row % 2 == 0 ? PrompterPhase::listening : PrompterPhase::paused;
        model.followerNow = row % 3 == 0 ? FollowerStatus::lost : FollowerStatus::tracking;
        // Written straight to the field, so the fake's clamp does not apply: row 0 shows 0.5, row
        // 3 shows 2.0.
        model.speedNow = 0.5 + row * 0.5;
        QWidget surface;
        surface.setAutoFillBackground(true);
        QPalette palette = surface.palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(theme.bg));
        surface.setPalette(palette);
        ControlSurfaceTheme::install(&surface, theme);
        auto *layout = new QHBoxLayout(&surface);
        auto *pill = new PrompterStatusPill(&model, englishStrings(), &surface);
        auto *modes = new PrompterModeControl(&model, englishStrings(), 0.9, 48, &surface);
        auto *play = new PrompterPlayButton(&model, &surface);
        auto *stepper = new PrompterSpeedStepper(&model, englishStrings(), 0.9, 48, &surface);
        // The casts give the braced list one element type, which the loop needs.
        for (QWidget *control : {static_cast<QWidget *>(pill), static_cast<QWidget *>(modes),
                                 static_cast<QWidget *>(play), static_cast<QWidget *>(stepper)})
            layout->addWidget(control);
        surface.resize(rowSize);
        surface.ensurePolished();
        // The surface is never shown, so the layout is run by hand; the grab and the rectangles
        // read below need the final positions.
        layout->activate();
        const QPoint at(0, row * rowSize.height());
        painter.drawImage(at, surface.grab().toImage());
        // The play button's circle, inside its shadow.
        const QRect circle = play->circleRect().translated(play->pos()).adjusted(8, 8, -8, -8);
        // Plain rectangles are kept because the widgets are destroyed with the surface at the end
        // of each pass.
        placed.append({pill->geometry().translated(at), modes->geometry().translated(at),
                       circle.translated(at), stepper->geometry().translated(at),
                       model.phaseNow == PrompterPhase::listening});
        ++row;
    }
    // Painting has to end before the image is saved and read.
    painter.end();
    // Saving does not create the folder. It comes before the colour checks, so the picture is
    // there to look at even when a theme fails them.
    QDir().mkpath(QStringLiteral(KESTROVALE_SCREENSHOT_DIR));
    ASSERT_TRUE(sheet.save(QStringLiteral(KESTROVALE_SCREENSHOT_DIR "/prompter-controls.png")));

    for (qsizetype i = 0; i < placed.size(); ++i) {
        const ReadingTheme &theme = themes[i];
        const Placed &p = placed[i];
        const std::string name = theme.id.toStdString();
        // The panel is translucent, so the expected pixel is its colour blended over the ground,
        // with the same 0.9 the controls were given.
        const QRgb panel = over(theme.controlSurface(0.9), theme.bg);
        // Two pixels in from the row's top left corner, clear of the controls: row 2 is read at
        // (2, 302).
        EXPECT_TRUE(nearColour(sheet.pixel(2, int(i) * rowSize.height() + 2), theme.bg))
            << name << ": the ground";

        const QList<QRgb> pillColours = coloursByShare(sheet, p.pill);
        // Stops here on an empty list, as the next check reads its first element.
        ASSERT_FALSE(pillColours.isEmpty()) << name;
        // The panel is the largest flat area in the box, so it is expected first by share; words
        // and icons come later in the list and are looked for with shows.
        EXPECT_TRUE(nearColour(pillColours[0], panel))
            << name << ": the pill's panel " << std::hex << pillColours[0];
        EXPECT_TRUE(shows(pillColours, theme.fg)) << name << ": the pill's words";

        const QList<QRgb> modeColours = coloursByShare(sheet, p.modes);
        ASSERT_FALSE(modeColours.isEmpty()) << name;
        EXPECT_TRUE(nearColour(modeColours[0], panel))
            << name << ": the modes' panel " << std::hex << modeColours[0];
        EXPECT_TRUE(shows(modeColours, theme.fg)) << name << ": the chosen mode's words";

        // Listening, the button rests: it sinks toward the ground.
        const QList<QRgb> playColours = coloursByShare(sheet, p.play);
        ASSERT_FALSE(playColours.isEmpty()) << name;
        // The expected fill depends on the row: p.playing is true on the even, listening rows and
        // false on the paused ones.
        EXPECT_TRUE(nearColour(playColours[0], ControlSurfaceTheme::resting(appAccent, theme, p.playing)))
            << name << ": the play button " << std::hex << playColours[0];
        EXPECT_TRUE(shows(playColours, 0xFFFFFFFF)) << name << ": the play button's icon";

        const QList<QRgb> stepperColours = coloursByShare(sheet, p.stepper);
        ASSERT_FALSE(stepperColours.isEmpty()) << name;
        EXPECT_TRUE(nearColour(stepperColours[0], panel))
            << name << ": the stepper's panel " << std::hex << stepperColours[0];
        EXPECT_TRUE(shows(stepperColours, stepBlue)) << name << ": the speed and its steps";
    }
}

} // namespace
