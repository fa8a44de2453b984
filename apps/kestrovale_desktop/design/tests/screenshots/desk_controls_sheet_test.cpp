// Screenshots of every desk control in each kind, size and state, in both
// palettes around the system accent, checked at probed pixels and put
// together as one contact sheet (docs/design/desk-controls.png is a copy of
// the one this writes).

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/controls/switch_painter.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_chip.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/components/section_label.h"
#include "support/contact_sheet.h"
#include "support/desk_test_window.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a window holding every control in rows, forces the states a pointer or focus would bring,
// then checks it in two ways. The sheet's constructor lays out the rows and files the controls to
// be tested under string names; after that it sends hover, press and focus and runs the animations
// to their end, so a finished sheet is ready to grab. The parameterised test looks controls up by
// those names and compares single pixels with colours worked out from the palette. The last test
// renders a light and a dark sheet at this ratio and saves them as one picture; the probes never
// use the ratio and count in unscaled widget pixels.
constexpr double ratio = 2.0;

/// The sheet of one palette, with the controls the probes look at.
struct ControlsSheet {
    DeskWindow window;
    // Looks controls up by name without owning them; each is a child of its row's holder and lives
    // as long as the window. Names must be unique, since a second insert under the same key
    // replaces the first without notice.
    QMap<QString, QWidget *> probes;

    // The order matters: all rows are built first, then the window is sized, shown and activated,
    // and only then do the simulated states go in, because they need controls that are laid out
    // and on screen.
    explicit ControlsSheet(bool dark) : window(dark)
    {
        QWidget *root = window.get();
        root->setAutoFillBackground(true);
        // Less the side margins of 24 each, a row has 780 - 48 = 732 pixels to share out. Changing
        // this moves the stretched controls, though probes count from each control's own corner.
        root->setFixedWidth(780);
        auto *column = new QVBoxLayout(root);
        column->setContentsMargins(24, 20, 24, 24);
        column->setSpacing(10);
        // Adds an empty row to the column and returns its holder and layout. Controls take the
        // holder as parent, so they belong to the window from the start.
        auto row = [&]() {
            auto *holder = new QWidget(root);
            auto *line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            column->addWidget(holder);
            return std::pair{holder, line};
        };
        auto heading = [&](const QString &text) { column->addWidget(new SectionLabel(text, nullptr, root)); };

        heading((dark ? u"Dark"_s : u"Light"_s) + u" · buttons by kind and size"_s);
        for (const DeskButtonKind kind :
             {DeskButtonKind::filled, DeskButtonKind::tinted, DeskButtonKind::gray, DeskButtonKind::ghost,
              DeskButtonKind::outline, DeskButtonKind::bordered}) {
            auto [holder, line] = row();
            for (const DeskButtonSize size : {DeskButtonSize::lg, DeskButtonSize::md, DeskButtonSize::sm}) {
                // Serves as both caption and probe key, as in "filled lg", so renaming an enum
                // value also changes the strings the test must ask for.
                const QString name = enumName(kind) + u' ' + enumName(size);
                auto *button = new DeskButton(
                    name, [] {}, {.kind = kind, .size = size}, holder);
                probes.insert(name, button);
                line->addWidget(button, 0, Qt::AlignVCenter);
            }
            // Not filed as a probe, so it is there only for the eye on the contact sheet.
            auto *withIcon = new DeskButton(
                u"Export"_s, [] {}, {.kind = kind, .size = DeskButtonSize::md, .icon = u"export"_s}, holder);
            line->addWidget(withIcon, 0, Qt::AlignVCenter);
            line->addStretch(1);
        }

        heading(u"Button states"_s);
        {
            auto [holder, line] = row();
            // Hovered and pressed are built with the same options; the difference comes from the
            // enter and press calls at the end of the constructor.
            auto *hovered = new DeskButton(
                u"Hovered"_s, [] {}, {.size = DeskButtonSize::lg}, holder);
            auto *pressed = new DeskButton(
                u"Pressed"_s, [] {}, {.size = DeskButtonSize::lg}, holder);
            auto *disabled = new DeskButton(
                u"Disabled"_s, [] {}, {.size = DeskButtonSize::lg, .disabled = true}, holder);
            auto *kbd = new DeskButton(
                u"Start"_s, [] {}, {.size = DeskButtonSize::lg, .icon = u"play"_s, .kbd = u"⌘↵"_s}, holder);
            auto *ghost = new DeskButton(
                u"Ghost hovered"_s, [] {}, {.kind = DeskButtonKind::ghost}, holder);
            for (QWidget *button : {static_cast<QWidget *>(hovered), static_cast<QWidget *>(pressed),
                                    static_cast<QWidget *>(disabled), static_cast<QWidget *>(kbd),
                                    static_cast<QWidget *>(ghost)})
                line->addWidget(button, 0, Qt::AlignVCenter);
            line->addStretch(1);
            probes.insert(u"hovered"_s, hovered);
            probes.insert(u"pressed"_s, pressed);
            probes.insert(u"disabled"_s, disabled);
            probes.insert(u"kbd"_s, kbd);
            probes.insert(u"ghost hovered"_s, ghost);
        }
        {
            auto [holder, line] = row();
            const QString text = u"Read the script from the first paragraph"_s;
            auto *wrappedFilled = new DeskButton(
                text, [] {}, {.multiline = true}, holder);
            auto *wrappedBordered = new DeskButton(
                text, [] {}, {.kind = DeskButtonKind::bordered, .multiline = true}, holder);
            auto *expanded = new DeskButton(
                u"Expanded"_s, [] {}, {.kind = DeskButtonKind::tinted, .expand = true}, holder);
            // Both wrapped buttons get the same narrow width, so the caption must break and their
            // sizes can be compared. With two gaps of 10 this leaves 732 - 340 - 20 = 372 pixels
            // for the expanded one.
            wrappedFilled->setFixedWidth(170);
            wrappedBordered->setFixedWidth(170);
            line->addWidget(wrappedFilled, 0, Qt::AlignTop);
            line->addWidget(wrappedBordered, 0, Qt::AlignTop);
            line->addWidget(expanded, 1, Qt::AlignTop);
            probes.insert(u"wrapped filled"_s, wrappedFilled);
            probes.insert(u"wrapped bordered"_s, wrappedBordered);
        }

        heading(u"Icon buttons: plain, hovered, on, accented, danger, on and danger, disabled, large"_s);
        {
            auto [holder, line] = row();
            // The first two entries have identical options and differ only once the second is
            // hovered. The "icon" prefix keeps its key, and the disabled one's, apart from the
            // text buttons already filed as "hovered" and "disabled".
            const QList<std::pair<QString, DeskIconButtonOptions>> looks = {
                {u"plain"_s, {}},
                {u"icon hovered"_s, {}},
                {u"on"_s, {.on = true}},
                {u"accented"_s, {.accented = true}},
                {u"danger"_s, {.danger = true}},
                {u"on danger"_s, {.on = true, .danger = true}},
                {u"icon disabled"_s, {.disabled = true}},
                {u"large"_s, {.iconSize = 20, .boxSize = 36}},
            };
            for (const auto &[name, options] : looks) {
                auto *button = new DeskIconButton(
                    name == u"danger" || name == u"on danger" ? u"trash"_s : u"gear"_s, [] {}, options,
                    holder);
                probes.insert(name, button);
                line->addWidget(button);
            }
            line->addStretch(1);
        }

        heading(u"Fields"_s);
        {
            auto [holder, line] = row();
            auto *search = new DeskField(
                {.icon = u"search"_s, .placeholder = u"Search scripts"_s, .kbd = u"⌘K"_s}, holder);
            auto *focused = new DeskField({.value = u"Opening remarks"_s, .autofocus = true}, holder);
            auto *mono = new DeskField({.value = u"00:12:34.5"_s, .mono = true, .compact = true}, holder);
            auto *secret = new DeskField({.value = u"hunter2"_s, .compact = true, .obscure = true}, holder);
            // The stretches 3, 3, 2 and 2 share the 702 pixels left after three gaps, about 210
            // for each wide field and 140 for each narrow one, as far as their size hints allow.
            line->addWidget(search, 3);
            line->addWidget(focused, 3);
            line->addWidget(mono, 2);
            line->addWidget(secret, 2);
            probes.insert(u"field"_s, search);
            probes.insert(u"focused field"_s, focused);
        }

        heading(u"Segmented choices, toggles and steppers"_s);
        {
            auto [holder, line] = row();
            // Value 0 is selected, so segment 0 should carry the raised face and segment 2 show
            // bare track; the probes rely on both. The change handler is empty because nothing
            // here clicks a segment.
            auto *segmented = new DeskSegmented<int>(
                {{0, u"Voice"_s, u"mic"_s}, {1, u"Auto"_s}, {2, u"Manual"_s}}, 0, {}, false, false, holder);
            auto *compact = new DeskSegmented<bool>({{true, u"On"_s}, {false, u"Off"_s}}, false, {}, true,
                                                    false, holder);
            line->addWidget(segmented, 0, Qt::AlignVCenter);
            line->addWidget(compact, 0, Qt::AlignVCenter);
            auto *on = new DeskToggle(
                true, [](bool) {}, false, holder);
            auto *off = new DeskToggle(
                false, [](bool) {}, false, holder);
            auto *small = new DeskToggle(
                true, [](bool) {}, true, holder);
            line->addWidget(on, 0, Qt::AlignVCenter);
            line->addWidget(off, 0, Qt::AlignVCenter);
            line->addWidget(small, 0, Qt::AlignVCenter);
            auto *stepper = new DeskStepper(
                u"1.25×"_s, [] {}, [] {}, holder);
            // Gets only its first handler, where the stepper before it gets both, so the sheet
            // shows the two cases next to each other.
            auto *atTop = new DeskStepper(
                u"48"_s, [] {}, {}, holder);
            line->addWidget(stepper, 0, Qt::AlignVCenter);
            line->addWidget(atTop, 0, Qt::AlignVCenter);
            line->addStretch(1);
            probes.insert(u"segmented"_s, segmented);
            probes.insert(u"toggle on"_s, on);
            probes.insert(u"toggle off"_s, off);
            probes.insert(u"stepper"_s, stepper);
        }
        {
            auto [holder, line] = row();
            auto *wide = new DeskSegmented<int>({{0, u"Script"_s}, {1, u"Versions"_s}, {2, u"Notes"_s}}, 1,
                                                {}, false, true, holder);
            line->addWidget(wide, 1);
        }

        heading(u"Chips and pills"_s);
        {
            auto [holder, line] = row();
            auto *selected = new DeskChip(
                u"All"_s, true, [] {}, std::nullopt, holder);
            auto *chip = new DeskChip(
                u"Drafts"_s, false, [] {}, u"doc"_s, holder);
            auto *hoveredChip = new DeskChip(
                u"Hovered"_s, false, [] {}, std::nullopt, holder);
            line->addWidget(selected);
            line->addWidget(chip);
            line->addWidget(hoveredChip);
            probes.insert(u"chip selected"_s, selected);
            probes.insert(u"chip hovered"_s, hoveredChip);
            line->addStretch(1);
        }
        {
            auto [holder, line] = row();
            for (const PillTone tone : {PillTone::gray, PillTone::accent, PillTone::green, PillTone::amber,
                                        PillTone::blue, PillTone::inverse}) {
                auto *pill = new DeskPill(
                    enumName(tone), tone,
                    {.icon = tone == PillTone::green ? std::optional(u"check"_s) : std::nullopt}, holder);
                // The prefix keeps tone names out of the way of other keys: the accent pill is
                // filed as "pill accent".
                probes.insert(u"pill "_s + enumName(tone), pill);
                line->addWidget(pill, 0, Qt::AlignVCenter);
            }
            line->addWidget(new DeskPill(u"small"_s, PillTone::accent, {.small = true}, holder), 0,
                            Qt::AlignVCenter);
            auto *fit = new DeskPill(u"A fitted label cut short"_s, PillTone::gray, {.fit = true}, holder);
            // Narrower than the label needs, which forces the cut the caption speaks of.
            fit->setFixedWidth(90);
            line->addWidget(fit, 0, Qt::AlignVCenter);
            line->addStretch(1);
        }

        // Takes up any height left over, so the rows keep their natural height and stay packed at
        // the top.
        column->addStretch(1);
        root->adjustSize();
        // adjustSize can hold a window to two thirds of the screen, and wrapped captions make
        // height depend on width, so the larger of the two heights wins. heightForWidth gives -1
        // when the layout has no such dependency; a height of 600 then stays and becomes 608 with
        // the spare 8.
        root->resize(root->width(), std::max(root->height(), root->heightForWidth(root->width())) + 8);
        root->move(0, 0);
        root->show();
        // Has to come before the setFocus below: a widget gains real keyboard focus only in the
        // active window, and without it the field's accent border would not show.
        QApplication::setActiveWindow(root);
        // States the pointer would make, with every move run to its end.
        enter(probes[u"hovered"_s]);
        enter(probes[u"ghost hovered"_s]);
        enter(probes[u"icon hovered"_s]);
        enter(probes[u"chip hovered"_s]);
        // No release follows, so the button is still held down when it is grabbed.
        press(probes[u"pressed"_s]);
        // The cast is unchecked and holds only because this key was filed with a DeskField. Focus
        // goes to the inner editor, as that is what takes the keys.
        static_cast<DeskField *>(probes[u"focused field"_s])->editor()->setFocus();
        settle();
    }

    // Brings the window to rest so that grabs don't depend on timing. Call it again after any
    // further change of state, or a probe may catch a colour halfway through its move.
    void settle()
    {
        // Delivers pending events first, since they may start the very tweens the loops are to
        // finish.
        QCoreApplication::processEvents();
        for (ColorTween *tween : window->findChildren<ColorTween *>())
            tween->finish();
        // The two tween types are searched for separately. findChildren goes through the whole
        // tree below the window, but a tween without a parent in it is not found and would keep
        // running.
        for (Tween *tween : window->findChildren<Tween *>())
            tween->finish();
        // Lets repaints and layout changes caused by the final values take place before anything
        // is grabbed.
        QCoreApplication::processEvents();
    }

    // Gives a control as it appears on the window's ground, so translucent fills arrive already
    // blended and expected colours must be composited over colors.window. Pixel 0,0 is the
    // control's own top left corner. An unknown name yields a null widget here, whereas operator[]
    // on the map would also insert one.
    QImage of(const QString &name) const { return inWindow(window.get(), probes.value(name)); }

    QImage render() const { return renderAt(window.get(), ratio); }
};

// The parameter is the sheet's dark flag: false for the light palette, true for the dark one.
class DeskControlsSheet : public ::testing::TestWithParam<bool>
{};

// Probes sit beside captions and icons, usually near the left edge at half height, so that text
// doesn't disturb the colour. A change to a control's height, padding or corner radius may mean
// moving its points.
TEST_P(DeskControlsSheet, ProbedPixelsShowTheKindsAndStates)
{
    ControlsSheet sheet(GetParam());
    const DeskColors &colors = sheet.window.colors();
    // Stops the test at once if the palette isn't built on the system accent, as many of the
    // expected colours below start from it.
    ASSERT_EQ(colors.accent, systemAccent);

    // The filled lg body is the accent, left of its label.
    const QImage filled = sheet.of(u"filled lg"_s);
    EXPECT_EQ(filled.height(), 40);
    EXPECT_TRUE(nearColour(filled.pixel(9, 20), systemAccent));
    EXPECT_TRUE(nearColour(sheet.of(u"filled md"_s).pixel(7, 16), systemAccent));
    // Each channel is 15% accent and 85% window: an accent channel of 0 over a window channel of
    // 255 gives about 217.
    EXPECT_TRUE(nearColour(sheet.of(u"tinted lg"_s).pixel(9, 20),
                           compositeOver(withOpacity(systemAccent, 0.15), colors.window)));
    EXPECT_TRUE(nearColour(sheet.of(u"gray lg"_s).pixel(9, 20), compositeOver(colors.fill, colors.window)));
    EXPECT_TRUE(nearColour(sheet.of(u"ghost lg"_s).pixel(9, 20), colors.window))
        << "a ghost shows the ground";
    // The outermost column is probed with a wide tolerance of 40, because a border of 1.5 pixels
    // can't fill whole pixels and its edge is blended.
    EXPECT_TRUE(nearColour(sheet.of(u"bordered lg"_s).pixel(0, 20),
                           compositeOver(colors.text2, colors.window), 40))
        << "the 1.5-pixel border";
    EXPECT_TRUE(nearColour(sheet.of(u"outline lg"_s).pixel(9, 20), colors.window));

    // Hovering moves the accent 6% towards black, so a channel of 200 becomes 188.
    EXPECT_TRUE(nearColour(sheet.of(u"hovered"_s).pixel(9, 20), lerpColor(systemAccent, 0xFF000000, 0.06)));
    EXPECT_TRUE(nearColour(sheet.of(u"disabled"_s).pixel(9, 20), systemAccent))
        << "disabled keeps the accent";
    const QImage pressed = sheet.of(u"pressed"_s);
    // Here a larger tolerance makes the check stricter: the edge pixel must differ from the accent
    // by more than 24, which a faint fringe of the button would not.
    EXPECT_FALSE(nearColour(pressed.pixel(0, 20), systemAccent, 24))
        << "the pressed button shrinks off its edge";
    EXPECT_TRUE(nearColour(pressed.pixel(9, 20), systemAccent));
    EXPECT_TRUE(nearColour(sheet.of(u"ghost hovered"_s).pixel(5, 16),
                           compositeOver(colors.hover, colors.window)));
    // Widths are equal by construction, so this is really about height: the border must not make a
    // button taller than a filled one with the same caption.
    EXPECT_EQ(sheet.probes[u"wrapped filled"_s]->size(), sheet.probes[u"wrapped bordered"_s]->size());
    EXPECT_GT(sheet.probes[u"wrapped filled"_s]->height(), 32) << "the caption wraps";

    // Icon buttons: the accent wash when on, the hover wash while hovered.
    EXPECT_TRUE(nearColour(sheet.of(u"on"_s).pixel(3, 14),
                           compositeOver(withOpacity(systemAccent, 0.15), colors.window)));
    EXPECT_TRUE(nearColour(sheet.of(u"icon hovered"_s).pixel(3, 14),
                           compositeOver(colors.hover, colors.window)));
    EXPECT_TRUE(nearColour(sheet.of(u"plain"_s).pixel(3, 14), colors.window));

    // Fields: the fill2 box; the focused one's border in the accent.
    const QImage field = sheet.of(u"field"_s);
    EXPECT_EQ(field.height(), 34);
    EXPECT_TRUE(nearColour(field.pixel(4, 17), compositeOver(colors.fill2, colors.window)));
    // Column 0 lies on the thin border, where blending with the ground calls for the loose
    // tolerance of 60.
    EXPECT_TRUE(nearColour(sheet.of(u"focused field"_s).pixel(0, 17), systemAccent, 60));

    // The on toggle's track is green with a white knob; the off track is `fill`.
    const QImage on = sheet.of(u"toggle on"_s);
    EXPECT_TRUE(nearColour(on.pixel(6, 13), switchOnTrack));
    // Takes the knob's place from the painter's own geometry at position 1.0, fully on, so the
    // probe follows if the knob's inset changes. The 44 by 26 rectangle must match the toggle's
    // size.
    const QPointF knob = switchKnobRect(QRectF(0, 0, 44, 26), 1.0).center();
    EXPECT_TRUE(nearColour(on.pixel(knob.toPoint()), 0xFFFFFFFF));
    // Mirrors the probe of the on toggle, 44 - 6 = 38, because the knob now rests at the left and
    // would cover the track there.
    EXPECT_TRUE(nearColour(sheet.of(u"toggle off"_s).pixel(38, 13),
                           compositeOver(colors.fill, colors.window)));

    // The selected segment has the control face on the fill2 track.
    auto *segmented = static_cast<DeskSegmentedBase *>(sheet.probes[u"segmented"_s]);
    const QImage track = sheet.of(u"segmented"_s);
    // Measured from the segment's own corner, so a change in segment widths carries the point
    // along; 4 pixels in keeps it left of the icon and caption.
    const QPoint face = segmented->segmentRect(0).topLeft().toPoint() + QPoint(4, 15);
    EXPECT_TRUE(nearColour(track.pixel(face), colors.control));
    const QPoint other = segmented->segmentRect(2).topLeft().toPoint() + QPoint(4, 15);
    EXPECT_TRUE(nearColour(track.pixel(other), compositeOver(colors.fill2, colors.window)));

    EXPECT_TRUE(nearColour(sheet.of(u"chip selected"_s).pixel(4, 14), systemAccent));
    EXPECT_TRUE(nearColour(sheet.of(u"chip hovered"_s).pixel(4, 14),
                           compositeOver(colors.hover, colors.window)));
    const QImage inverse = sheet.of(u"pill inverse"_s);
    // Row 2 at mid width is above the caption, so the pill's body is read rather than its letters;
    // the stepper below is probed the same way. The inverse pill uses the text colour as its fill.
    EXPECT_TRUE(nearColour(inverse.pixel(inverse.width() / 2, 2), colors.text));
    const QImage stepper = sheet.of(u"stepper"_s);
    EXPECT_TRUE(nearColour(stepper.pixel(stepper.width() / 2, 2),
                           compositeOver(colors.fill2, colors.window)));
}

// Replaces the default numeric suffixes, so a failure reads as ".../dark" or ".../light". Names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Palettes, DeskControlsSheet, ::testing::Values(false, true),
                         [](const auto &row) { return row.param ? "dark" : "light"; });

TEST(DeskControlsSheet, PutsBothPalettesSideBySide)
{
    ControlsSheet light(false);
    ControlsSheet dark(true);
    const QImage left = light.render();
    const QImage sheet = sideBySide(left, dark.render());
    // The point lies inside the sheet's margins, where no control is drawn, so the opaque ground
    // can be compared exactly. The next check does the same just past the left image's width,
    // which shows that the dark half starts there.
    EXPECT_EQ(sheet.pixel(10, 10), light.window.colors().window);
    EXPECT_EQ(sheet.pixel(left.width() + 10, 10), dark.window.colors().window);

    // The macro must expand to a string literal when compiling, as QStringLiteral accepts nothing
    // else.
    const QString folder = QStringLiteral(KESTROVALE_SCREENSHOT_DIR);
    // Creates missing parent folders and also succeeds if the folder exists. The assertion ends
    // the test before a save that could not work.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Overwrites the picture of an earlier run, with the format taken from the suffix. The copy in
    // the docs is not touched here and has to be renewed separately.
    ASSERT_TRUE(sheet.save(folder + u"/desk-controls.png"_s));
}

} // namespace
