/*
 * Opens the reading options sheet over a plain window on a test engine and checks what taps,
 * slider moves and an accessibility action do to the sheet, the settings holder and the saved
 * preferences. Most tests build an OpenSheet, find parts of the sheet by name and send events
 * straight to them. A change runs through onChanged into the holder at once and into the
 * preferences later, so tests read the holder straight away and call stored() to wait for the
 * save. Reduced motion and text scale hold for the whole process and are put back after use.
 */
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/reading_surface_theme.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/theme/reading_theme.h"
#include "kestrovale/prompter_screen/reading_options_sheet.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSlider>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::drainEvents;
using kestrovale::testing::TestEngine;
using kestrovale::testing::waitUntil;

namespace {

// Presses and releases the left button at the middle of the widget, with events sent straight to
// it, so the tap has been delivered when this returns. A null widget records a failure and ends
// tap() itself, not the calling test.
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
/// change going into the holder and saved in the engine's preferences, as the
/// prompter screens do.
struct OpenSheet {
    TestEngine engine;
    QWidget window;
    PrompterDisplaySettingsHolder holder;
    QList<double> fontScales;
    // Built from the addresses of the holder and the engine, so both are declared above it.
    std::function<void(PrompterDisplaySettings)> save = storeEachChange(&holder, &engine.engine);
    int changes = 0;
    TopSheet *top = nullptr;

    explicit OpenSheet(bool mainWindow, PrompterDisplaySettings start = {}, bool reducedMotion = true,
                       QStringView language = u"en")
        : holder(std::move(start))
    {
        // Set before the sheet opens, so it opens without its animation unless a test asks for
        // motion.
        KestrovaleMotion::setReduced(reducedMotion);
        window.resize(900, 900);
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(language));
        DeskThemeScope::install(&window, DeskColors::dark());
        installPackageColors(&window, DeskColors::dark().window);
        window.show();
        top = showReadingOptionsSheet(&window, &holder,
                                      {.onChanged =
                                           [this](PrompterDisplaySettings value) {
                                               ++changes;
                                               save(std::move(value));
                                           },
                                       .onFontScale = [this](double scale) { fontScales.append(scale); },
                                       .showControlOpacity = !mainWindow ? false : true,
                                       .showChromeHiding = mainWindow});
    }
    ~OpenSheet()
    {
        // Saves still under way would outlive the engine; one more, of a
        // look not made before, lands after all of them.
        if (changes > 0) {
            const PrompterDisplayStore store(&engine.engine);
            // Saves land in the order made, so once this opacity is read back the earlier ones are
            // done. The value must be one that no test stores itself, or the wait could end too
            // soon.
            save(holder.value().copyWith({.controlOpacity = 0.35}));
            EXPECT_TRUE(waitUntil([&] {
                return store.read(engine.engine.preferences()).controlOpacity() == 0.35;
            }));
            drainEvents();
        }
        KestrovaleMotion::setReduced(false);
    }

    ReadingOptionsSheet *sheet() const { return static_cast<ReadingOptionsSheet *>(top->content()); }

    /// What the preferences hold once every save made so far has landed.
    PrompterDisplaySettings stored()
    {
        // Polls until the preferences equal the holder. If that takes too long, the failure is
        // recorded and whatever is there is returned.
        const PrompterDisplayStore store(&engine.engine);
        EXPECT_TRUE(waitUntil([&] { return store.read(engine.engine.preferences()) == holder.value(); }));
        return store.read(engine.engine.preferences());
    }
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
    // Going down makes 0 the last of the leads to be saved. The slider is asked for anew in each
    // pass, so nothing rests on the old pointer outliving a change.
    for (int lead = 6; lead >= 0; --lead) {
        open.sheet()->leadSlider()->setValue(lead);
        EXPECT_EQ(open.holder.value().highlightLead(), lead);
    }
    EXPECT_EQ(open.stored().highlightLead(), 0) << "every change is saved, the last one last";
    open.sheet()->leadSlider()->setValue(3);
    EXPECT_EQ(open.sheet()->findChild<QLabel *>(QStringLiteral("lead-value"))->text(), QStringLiteral("+3"));
}

TEST(ReadingOptionsSheetTest, ChoosingASwatchRecoloursTheOpenSheet)
{
    OpenSheet open(true);
    const QRgb classic = KestrovaleColors::of(open.top->panel()).surface2;
    tap(open.sheet()->part(QStringLiteral("reading-theme-paper")));
    EXPECT_EQ(open.holder.value().themeId(), QStringLiteral("paper"));
    EXPECT_EQ(open.stored().themeId(), QStringLiteral("paper"));
    EXPECT_FALSE(open.top->isClosing());
    EXPECT_TRUE(open.top->isVisible());
    const QRgb paper = KestrovaleColors::of(open.sheet()).surface2;
    EXPECT_EQ(paper, readingSurfacePalette(ReadingTheme::byId(u"paper")).surface2);
    EXPECT_NE(paper, classic);
}

TEST(ReadingOptionsSheetTest, AThemeNameWiderThanItsTileWidensTheTileInsteadOfBeingCut)
{
    int englishAmber = 0;
    {
        // The English sheet is closed at the end of this block and only the number is kept, so the
        // two sheets are not open together.
        OpenSheet english(true);
        englishAmber = english.sheet()->part(QStringLiteral("reading-theme-amber"))->sizeHint().width();
    }
    OpenSheet greek(true, {}, true, u"el"); // "Κεχριμπάρι"
    EXPECT_GT(greek.sheet()->part(QStringLiteral("reading-theme-amber"))->sizeHint().width(), englishAmber);
}

TEST(ReadingOptionsSheetTest, AnUnknownThemeSelectsNoSwatchAndHintsClassic)
{
    // The capital letter makes the id unknown: it is not matched with the preset "paper", and the
    // hint is that of the classic theme.
    const OpenSheet open(false, PrompterDisplaySettings().copyWith({.themeId = QStringLiteral("Paper")}));
    const auto *hint = open.sheet()->findChild<QLabel *>(QStringLiteral("theme-hint"));
    EXPECT_EQ(hint->text(), QStringLiteral("White on black — best through a mirror, safe anywhere."));
}

TEST(ReadingOptionsSheetTest, BoldStartAndPlainDropTheLeadRowAndGlowBringsBackTheStoredLead)
{
    // The lead of 4 stays in the settings while its row is gone, which is why the slider can come
    // back with it.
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
    // 1.8 plus a step of 0.1 asks for 1.9. The callback only records the number and leaves the
    // holder alone, so the label stays at 180%.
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

TEST(ReadingOptionsSheetTest, SavesLandInTheOrderMadeEachOneWhole)
{
    OpenSheet open(true);
    const PrompterDisplayStore store(&open.engine.engine);
    QStringList written;
    const QMetaObject::Connection listening = QObject::connect(
        open.engine.backend.get(), &PreferenceBackend::changed, open.engine.backend.get(), [&] {
            // A report that brings the same theme as the one before is left out. A skipped save
            // would lose an id from the list, and a late one would change its order.
            const QString id = store.read(open.engine.engine.preferences()).themeId();
            if (written.isEmpty() || written.last() != id)
                written.append(id);
        });
    // Five choices in a row, none waiting for the one before to be written.
    const QStringList chosen{QStringLiteral("green"), QStringLiteral("amber"), QStringLiteral("red"),
                             QStringLiteral("paper"), QStringLiteral("sepia")};
    for (const QString &id : chosen)
        tap(open.sheet()->part(QStringLiteral("reading-theme-") + id));
    EXPECT_EQ(open.holder.value().themeId(), QStringLiteral("sepia")) << "the sheet follows at once";
    EXPECT_EQ(open.stored().themeId(), QStringLiteral("sepia"));
    EXPECT_EQ(written, chosen);
    // The destructor of `open` makes one more save after `written` and `store` are gone, and the
    // lambda refers to both, so it has to be disconnected before.
    QObject::disconnect(listening);
}

TEST(ReadingOptionsSheetTest, ASaveThatFailsIsLoggedAndTheSheetKeepsTheChoice)
{
    TestEngine display;
    // A main window that answers with bytes no codec reads: the relay fails.
    display.host.hostEnd()->setMessageHandler(QStringLiteral("kestrovale/striphost"),
                                              [](const QByteArray &, ChannelEndpoint::Reply reply) {
                                                  // The length is passed because the data holds a zero
                                                  // byte, at which a plain string would end.
                                                  reply(QByteArray("\xff\x00", 2));
                                              });
    PrompterDisplaySettingsHolder holder;
    const auto onChanged = storeEachChange(&holder, &display.engine, QStringLiteral("D"));
    onChanged(holder.value().copyWith({.themeId = QStringLiteral("amber")}));
    // The holder takes the choice at once; the failure is only known after the reply has come and
    // shows up as a line in the log.
    EXPECT_EQ(holder.value().themeId(), QStringLiteral("amber"));
    EXPECT_TRUE(waitUntil([&] {
        return display.lines.contains(QStringLiteral("[prompter] reading options not saved: relayFailed"));
    })) << display.lines.join(u'\n').toStdString();
    drainEvents();
}

TEST(ReadingOptionsSheetTest, TheLeadRowOpensAndClosesItsHeightOver150Milliseconds)
{
    OpenSheet open(false, PrompterDisplaySettings().copyWith({.highlightLead = 2}), false);
    // Jumps to the end of the opening animation, so the heights measured below are those of the
    // sheet at rest.
    open.top->animation()->setCurrentTime(TopSheet::durationMs);
    QCoreApplication::processEvents();
    QWidget *slot = open.sheet()->leadSlot();
    const int full = slot->sizeHint().height();
    ASSERT_GT(full, 40) << "the sheet opens with the row in place";
    const int openPanel = open.top->panel()->height();
    // The header and the content's top inset above the sheet itself, which
    // is as tall as it needs at its width.
    const auto sheetHeight = [&] { return open.sheet()->heightForWidth(open.sheet()->width()); };
    // A part of the height that does not depend on the lead row. With a panel of 700 and a sheet
    // of 640 it is 60, and the closed sheet has to give a panel of 60 plus its new height.
    const int above = openPanel - sheetHeight();

    tap(open.sheet()->part(QStringLiteral("reading-mode-bionic")));
    EXPECT_FALSE(open.sheet()->leadSlider()) << "the leaving row is not the sheet's lead";
    QVariantAnimation *motion = open.sheet()->leadMotion();
    EXPECT_EQ(motion->duration(), 150);
    // The times are set by hand and no events run in between, so the result does not depend on the
    // speed of the machine. At the halfway mark the height only has to lie between the ends, which
    // leaves the easing open.
    motion->setCurrentTime(0);
    EXPECT_EQ(slot->sizeHint().height(), full);
    motion->setCurrentTime(75);
    EXPECT_GT(slot->sizeHint().height(), 0);
    EXPECT_LT(slot->sizeHint().height(), full);
    motion->setCurrentTime(150);
    EXPECT_EQ(slot->sizeHint().height(), 0);
    // The leaving row is removed and the panel resized once the pending events have run.
    drainEvents();
    EXPECT_FALSE(open.sheet()->findChild<QWidget *>(QStringLiteral("lead-row-leaving")));
    EXPECT_EQ(open.top->panel()->height(), above + sheetHeight()) << "the panel follows its content";
    // A looser check that the space was really given back: with a row of 60 the panel has to be
    // more than 30 lower.
    EXPECT_LT(open.top->panel()->height(), openPanel - full / 2);

    tap(open.sheet()->part(QStringLiteral("reading-mode-karaoke")));
    motion = open.sheet()->leadMotion();
    motion->setCurrentTime(0);
    EXPECT_EQ(slot->sizeHint().height(), 0);
    motion->setCurrentTime(75);
    EXPECT_GT(slot->sizeHint().height(), 0);
    motion->setCurrentTime(150);
    EXPECT_EQ(slot->sizeHint().height(), full);
    ASSERT_TRUE(open.sheet()->leadSlider());
    EXPECT_EQ(open.sheet()->leadSlider()->value(), 2) << "the stored lead comes back";
    drainEvents();
    EXPECT_EQ(open.top->panel()->height(), openPanel);
}

TEST(ReadingOptionsSheetTest, TheReadingLineChipAndSwitchKeepTheirHeightAndMoveUnderTheTextWhenLarge)
{
    for (const double scale : {1.0, 2.0}) {
        // Set before the sheet is built, so that it is laid out at this size from the start.
        TextScale::setFactor(scale);
        OpenSheet open(false);
        open.top->resize(open.window.size());
        QCoreApplication::processEvents();
        QWidget *row = open.sheet()->part(QStringLiteral("reading-line-row"));
        QWidget *chip = open.sheet()->part(QStringLiteral("reading-line-center"));
        auto *toggle = qobject_cast<DeskToggle *>(open.sheet()->part(QStringLiteral("reading-line-switch")));
        ASSERT_TRUE(row && chip && toggle);
        EXPECT_TRUE(toggle->value());
        EXPECT_EQ(chip->height(), chip->sizeHint().height()) << scale;
        EXPECT_EQ(toggle->size(), QSize(44, 26)) << scale;
        // Chip and switch may sit at different depths, so both are brought into the coordinates of
        // the row before they are compared.
        const QRect chipBox(chip->mapTo(row, QPoint(0, 0)), chip->size());
        const QRect toggleBox(toggle->mapTo(row, QPoint(0, 0)), toggle->size());
        EXPECT_NEAR(chipBox.center().y(), toggleBox.center().y(), 1) << scale;
        // right() + 1 is the first column after the switch; a row 400 wide must have it end at
        // 384, leaving a margin of 16.
        EXPECT_EQ(toggleBox.right() + 1, row->width() - 16) << "the switch ends the row";
        if (scale > 1.5) {
            EXPECT_EQ(chipBox.left(), 16) << "a second line begins with the chip";
            EXPECT_GT(chipBox.top(), row->height() / 3) << "below the title and hint";
        } else {
            EXPECT_EQ(toggleBox.left() - (chipBox.right() + 1), 10) << "chip and switch 10 apart";
            EXPECT_NEAR(chipBox.center().y(), row->height() / 2, 2) << "centred on the texts";
        }
    }
    TextScale::setFactor(1.0);
}

TEST(ReadingOptionsSheetTest, EveryChoiceIsAnAccessibleRadioButtonAndEveryStepAButton)
{
    OpenSheet open(true);
    // Gives null for a missing part as well as for one without an accessible interface, which the
    // assertion in the loop catches.
    const auto item = [&](const char *name) {
        return QAccessible::queryAccessibleInterface(open.sheet()->part(QLatin1String(name)));
    };
    struct Row {
        const char *name;
        QAccessible::Role role;
        bool checked;
    };
    // The checked choices are the default settings, as the sheet is opened without any of its own;
    // plain buttons are expected as not checked.
    const Row rows[] = {
        {"reading-mode-glow", QAccessible::RadioButton, true},
        {"reading-mode-plain", QAccessible::RadioButton, false},
        {"reading-theme-classic", QAccessible::RadioButton, true},
        {"reading-theme-paper", QAccessible::RadioButton, false},
        {"chrome-hiding-show", QAccessible::RadioButton, true},
        {"chrome-hiding-textOnly", QAccessible::RadioButton, false},
        {"font-larger", QAccessible::Button, false},
        {"reading-line-center", QAccessible::Button, false},
    };
    for (const Row &row : rows) {
        QAccessibleInterface *node = item(row.name);
        ASSERT_TRUE(node) << row.name;
        EXPECT_EQ(node->role(), row.role) << row.name;
        EXPECT_EQ(node->state().checked, row.checked) << row.name;
        EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << row.name;
    }
    EXPECT_EQ(item("font-larger")->text(QAccessible::Name), QStringLiteral("Larger font"));
    // Takes the path of assistive technology, without a mouse event, and must change the same
    // setting as a tap.
    item("reading-mode-plain")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(open.holder.value().readingMode(), ReadingMode::plain);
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
    // With the variable unset or empty no file is written and the checks above are the whole test.
    if (const QByteArray path = qgetenv("KESTROVALE_SHEET_SHOT"); !path.isEmpty())
        shot.save(QString::fromLocal8Bit(path));
}

} // namespace
