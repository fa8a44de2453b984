/*
 * Checks the pill that shows the prompter's status as a dot and a word. The pill takes its glyph
 * from the fake model after each notification and passes colour and shape on to its dot, while the
 * word also becomes the accessible name. Its width decides the side inset and whether the word is
 * drawn at all. A test therefore changes the model and notifies, or resizes the pill, and then
 * reads the glyph, the dot or the grabbed pixels.
 */
#include "kestrovale/prompter/controls/prompter_status_pill.h"

#include "kestrovale/prompter/testing/fake_prompter_view_model.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/prompter/controls/status_glyph_dot.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "paint_counter.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::FakePrompterViewModel;
using kestrovale::testing::PaintCounter;

namespace {

PrompterStrings strings()
{
    PrompterStrings s;
    s.ready = QStringLiteral("Ready");
    s.tracking = QStringLiteral("Tracking");
    s.voiceUnavailable = QStringLiteral("Voice unavailable");
    s.paused = QStringLiteral("Paused");
    return s;
}

// The theme is installed on the window before the pill is created, so the pill starts with its
// colours.
struct PillWindow {
    FakePrompterViewModel model;
    QWidget window;
    PrompterStatusPill *pill = nullptr;

    explicit PillWindow(const ReadingTheme &theme = ReadingTheme::classic())
    {
        ControlSurfaceTheme::install(&window, theme);
        pill = new PrompterStatusPill(&model, strings(), &window);
        window.resize(400, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(PrompterStatusPillTest, AReadyReadShowsAHollowDotInTheThemesTextAt55Percent)
{
    // A theme other than the default one, so the test shows that the dot's colour follows the
    // theme's text.
    const ReadingTheme &amber = ReadingTheme::byId(u"amber");
    PillWindow w(amber);
    EXPECT_EQ(w.pill->glyph().kind, PrompterStatusKind::idle);
    EXPECT_EQ(w.pill->dot()->painter().color(), withOpacity(amber.fg, 0.55));
    EXPECT_EQ(w.pill->dot()->painter().shape(), StatusGlyphShape::hollow);
    EXPECT_EQ(w.pill->accessibleName(), QStringLiteral("Ready"));
}

TEST(PrompterStatusPillTest, FollowsTheModelsStatus)
{
    PillWindow w;
    w.model.phaseNow = PrompterPhase::error;
    w.model.notifyChanged();
    EXPECT_EQ(w.pill->glyph().kind, PrompterStatusKind::error);
    EXPECT_EQ(w.pill->dot()->painter().color(), 0xFFFF453Au);
    EXPECT_EQ(w.pill->accessibleName(), QStringLiteral("Voice unavailable"));
}

TEST(PrompterStatusPillTest, InsetsAreTwelveFrom96PixelsAndFourBelow)
{
    PillWindow w;
    // 96 is the first width with the wide inset. The dot's position is read as well, to prove that
    // the resize moved it.
    w.pill->resize(96, 30);
    EXPECT_EQ(w.pill->sideInset(), 12);
    EXPECT_EQ(w.pill->dot()->x(), 12);
    w.pill->resize(90, 30);
    EXPECT_EQ(w.pill->sideInset(), 4);
    EXPECT_EQ(w.pill->dot()->x(), 4);
}

TEST(PrompterStatusPillTest, AWordThatDoesNotFitIsLeftOutWholeAndStillAnnounced)
{
    PillWindow w;
    w.model.phaseNow = PrompterPhase::error;
    w.model.notifyChanged();
    w.pill->resize(w.pill->sizeHint());
    EXPECT_TRUE(w.pill->wordShown());

    // Narrow enough that the word no longer fits beside the dot. The status itself is unchanged,
    // so the accessible name must stay.
    w.pill->resize(90, w.pill->height());
    EXPECT_FALSE(w.pill->wordShown());
    EXPECT_TRUE(w.pill->dot()->isVisible());
    EXPECT_EQ(w.pill->accessibleName(), QStringLiteral("Voice unavailable"));

    // No pixel of the word is drawn: right of the dot the pill is the bare panel.
    const QImage image = w.pill->grab().toImage();
    // The reference pixel lies in the stretch scanned below, at x 60 of 90. If a word were drawn
    // there, its neighbours would still differ from it.
    const QRgb panel = image.pixel(image.width() - 30, image.height() / 2);
    // Starts at 16, which is the inset of 4, 10 for the dot and 2 to spare, and stops 10 pixels
    // before the right edge.
    for (int x = 4 + 10 + 2; x < image.width() - 10; ++x)
        ASSERT_EQ(image.pixel(x, image.height() / 2), panel) << "at x " << x;
}

TEST(PrompterStatusPillTest, RedrawsOnlyWhenTheStatusChanges)
{
    PillWindow w;
    PaintCounter counter(w.pill);
    counter.settle();
    // Speed and progress are no part of the status, so even two notifications must leave the pill
    // unpainted.
    w.model.speedNow = 2.0;
    w.model.progressNow = 0.5;
    w.model.notifyChanged();
    w.model.notifyChanged();
    EXPECT_EQ(counter.paintsAfterEvents(), 0);

    w.model.phaseNow = PrompterPhase::paused;
    w.model.notifyChanged();
    EXPECT_GE(counter.paintsAfterEvents(), 1);
}

TEST(PrompterStatusPillTest, IsNoWiderThan220Pixels)
{
    PillWindow w;
    PrompterStrings longWords = strings();
    // The untouched model is in the ready state, so this is the word the size hint has to measure.
    longWords.ready = QString(60, QLatin1Char('W'));
    // Lives on the stack although it has a parent. It is declared after `w`, so it is destroyed
    // first and removes itself from the window, which then does not delete it again.
    PrompterStatusPill pill(&w.model, longWords, &w.window);
    EXPECT_EQ(pill.sizeHint().width(), 220);
}

} // namespace
