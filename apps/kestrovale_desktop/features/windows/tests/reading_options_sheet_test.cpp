#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/reading_surface_theme.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/theme/reading_theme.h"
#include "kestrovale/windows/reading_options_sheet.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

void tap(QWidget *widget)
{
    ASSERT_TRUE(widget);
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      {});
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(widget, &release);
}

/// A window speaking English with a reading options sheet open over it, every
/// change going into the holder and into `saved`, as the prompter screens do.
struct OpenSheet {
    QWidget window;
    PrompterDisplaySettingsHolder holder;
    QList<PrompterDisplaySettings> saved;
    QList<double> fontScales;
    TopSheet *top = nullptr;

    explicit OpenSheet(bool mainWindow, PrompterDisplaySettings start = {}) : holder(std::move(start))
    {
        KestrovaleMotion::setReduced(true);
        window.resize(900, 900);
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        KestrovaleThemeScope::install(&window,
                                      KestrovaleTheme::build(KestrovaleColors::dark(), Brightness::dark));
        window.show();
        top = showReadingOptionsSheet(
            &window, &holder,
            {.onChanged = storeEachChange(&holder, [this](PrompterDisplaySettings s) { saved.append(s); }),
             .onFontScale = [this](double scale) { fontScales.append(scale); },
             .showControlOpacity = !mainWindow ? false : true,
             .showChromeHiding = mainWindow});
    }
    ~OpenSheet() { KestrovaleMotion::setReduced(false); }

    ReadingOptionsSheet *sheet() const { return static_cast<ReadingOptionsSheet *>(top->content()); }
};

TEST(ReadingOptionsSheetTest, TheMainWindowShowsTheChromeAndOpacityRowsADisplayWindowNeither)
{
    const OpenSheet main(true);
    EXPECT_TRUE(main.sheet()->part(QStringLiteral("chrome-row")));
    EXPECT_TRUE(main.sheet()->part(QStringLiteral("opacity-row")));
    const OpenSheet display(false);
    EXPECT_FALSE(display.sheet()->part(QStringLiteral("chrome-row")));
    EXPECT_FALSE(display.sheet()->part(QStringLiteral("opacity-row")));
}

TEST(ReadingOptionsSheetTest, TheLeadSliderOffersTheSevenWholeLeads)
{
    OpenSheet open(false);
    QSlider *slider = open.sheet()->leadSlider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 6);
    for (int lead = 6; lead >= 0; --lead) {
        open.sheet()->leadSlider()->setValue(lead);
        EXPECT_EQ(open.holder.value().highlightLead(), lead);
    }
    EXPECT_EQ(open.saved.size(), 7) << "every change is saved as it happens";
    open.sheet()->leadSlider()->setValue(3);
    EXPECT_EQ(open.sheet()->findChild<QLabel *>(QStringLiteral("lead-value"))->text(), QStringLiteral("+3"));
}

TEST(ReadingOptionsSheetTest, ChoosingASwatchRecoloursTheOpenSheet)
{
    OpenSheet open(true);
    const QRgb classic = KestrovaleColors::of(open.top->panel()).surface2;
    tap(open.sheet()->part(QStringLiteral("reading-theme-paper")));
    EXPECT_EQ(open.holder.value().themeId(), QStringLiteral("paper"));
    ASSERT_EQ(open.saved.size(), 1);
    EXPECT_EQ(open.saved.last().themeId(), QStringLiteral("paper"));
    EXPECT_FALSE(open.top->isClosing());
    EXPECT_TRUE(open.top->isVisible());
    const QRgb paper = KestrovaleColors::of(open.sheet()).surface2;
    EXPECT_EQ(paper, readingSurfacePalette(ReadingTheme::byId(u"paper")).surface2);
    EXPECT_NE(paper, classic);
}

TEST(ReadingOptionsSheetTest, AnUnknownThemeSelectsNoSwatchAndHintsClassic)
{
    const OpenSheet open(false, PrompterDisplaySettings().copyWith({.themeId = QStringLiteral("Paper")}));
    const auto *hint = open.sheet()->findChild<QLabel *>(QStringLiteral("theme-hint"));
    EXPECT_EQ(hint->text(), QStringLiteral("White on black — best through a mirror, safe anywhere."));
}

TEST(ReadingOptionsSheetTest, BoldStartAndPlainDropTheLeadRowAndGlowBringsBackTheStoredLead)
{
    OpenSheet open(false, PrompterDisplaySettings().copyWith({.highlightLead = 4}));
    for (const char *mode : {"bionic", "plain"}) {
        tap(open.sheet()->part(QStringLiteral("reading-mode-") + QLatin1String(mode)));
        EXPECT_FALSE(open.sheet()->leadSlider()) << mode;
        EXPECT_FALSE(open.sheet()->part(QStringLiteral("lead-row"))) << mode;
    }
    tap(open.sheet()->part(QStringLiteral("reading-mode-glow")));
    ASSERT_TRUE(open.sheet()->leadSlider());
    EXPECT_EQ(open.sheet()->leadSlider()->value(), 4);
    EXPECT_EQ(open.holder.value().readingMode(), ReadingMode::glow);
}

TEST(ReadingOptionsSheetTest, FontStepsAskBeyondTheClampAndTheLineChipCentres)
{
    OpenSheet open(false, PrompterDisplaySettings().copyWith({.fontScale = 1.8}));
    tap(open.sheet()->part(QStringLiteral("font-larger")));
    ASSERT_EQ(open.fontScales.size(), 1);
    EXPECT_DOUBLE_EQ(open.fontScales[0], 1.9) << "the caller clamps";
    EXPECT_EQ(open.sheet()->findChild<QLabel *>(QStringLiteral("font-percent"))->text(),
              QStringLiteral("180%"));

    tap(open.sheet()->part(QStringLiteral("reading-line-center")));
    EXPECT_DOUBLE_EQ(open.holder.value().readingLine(), 0.5);
    tap(open.sheet()->part(QStringLiteral("reading-line-switch")));
    EXPECT_FALSE(open.holder.value().readingLineVisible());
    EXPECT_FALSE(open.sheet()->part(QStringLiteral("reading-line-center")));
}

} // namespace

namespace {

// For looking at by eye: KESTROVALE_SHEET_SHOT=/path/sheet.png writes the open
// sheet of the main window on the paper theme.
TEST(ReadingOptionsSheetTest, RendersOnItsTheme)
{
    OpenSheet open(true, PrompterDisplaySettings().copyWith({.themeId = QStringLiteral("paper")}));
    QCoreApplication::processEvents();
    const QImage shot = open.window.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(KestrovaleColors::of(open.top->panel()).surface2,
              readingSurfacePalette(ReadingTheme::byId(u"paper")).surface2);
    if (const QByteArray path = qgetenv("KESTROVALE_SHEET_SHOT"); !path.isEmpty())
        shot.save(QString::fromLocal8Bit(path));
}

} // namespace
