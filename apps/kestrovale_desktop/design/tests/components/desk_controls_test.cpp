// The desk's buttons, fields and choices driven by pointer and key events:
// their colours by kind and state, the moves of their tweens, taps, and what
// disabled or absent callbacks do.

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_chip.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/components/hover_builder.h"
#include "support/desk_test_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

struct KindRow {
    DeskButtonKind kind;
    QRgb (*background)(const DeskColors &);
    QRgb (*foreground)(const DeskColors &);
    double border;
};

class DeskButtonKinds : public ::testing::TestWithParam<KindRow>
{};

TEST_P(DeskButtonKinds, DrawTheKindsColours)
{
    const KindRow row = GetParam();
    DeskWindow window;
    DeskButton button(
        u"Save"_s, [] {}, {.kind = row.kind}, window.get());
    EXPECT_EQ(button.backgroundTarget(), row.background(window.colors()));
    EXPECT_EQ(button.foreground(), row.foreground(window.colors()));
    EXPECT_EQ(button.borderWidth(), row.border);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, DeskButtonKinds, ::testing::Values(
    KindRow{DeskButtonKind::filled, [](const DeskColors &c) { return c.accent; }, [](const DeskColors &) { return QRgb(0xFFFFFFFF); }, 0},
    KindRow{DeskButtonKind::tinted, [](const DeskColors &c) { return withOpacity(c.accent, 0.15); }, [](const DeskColors &c) { return c.ink(c.accent); }, 0},
    KindRow{DeskButtonKind::gray, [](const DeskColors &c) { return c.fill; }, [](const DeskColors &c) { return c.text; }, 0},
    KindRow{DeskButtonKind::ghost, [](const DeskColors &) { return QRgb(0); }, [](const DeskColors &c) { return c.text; }, 0},
    KindRow{DeskButtonKind::outline, [](const DeskColors &) { return QRgb(0); }, [](const DeskColors &c) { return c.text; }, 1},
    KindRow{DeskButtonKind::bordered, [](const DeskColors &) { return QRgb(0); }, [](const DeskColors &c) { return c.text; }, 1.5}),
    [](const auto &row) { return enumName(row.param.kind).toStdString(); });
// clang-format on

TEST(DeskButton, SizesGiveTheirHeights)
{
    DeskWindow window;
    for (const auto &[size, height] :
         {std::pair{DeskButtonSize::lg, 40}, {DeskButtonSize::md, 32}, {DeskButtonSize::sm, 26}}) {
        DeskButton button(
            u"Go"_s, [] {}, {.size = size}, window.get());
        EXPECT_EQ(button.sizeHint().height(), height) << toString(size).toStdString();
    }
}

TEST(DeskButton, HoverDarkensAFilledButtonOverTheBoxTime)
{
    DeskWindow window;
    DeskButton button(
        u"Save"_s, [] {}, {.kind = DeskButtonKind::filled}, window.get());
    const QRgb accent = window.colors().accent;
    const QRgb darker = lerpColor(accent, 0xFF000000, 0.06);

    enter(&button);
    EXPECT_TRUE(button.isHovered());
    EXPECT_EQ(button.backgroundTarget(), darker);
    QVariantAnimation *move = button.backgroundTween()->animation();
    ASSERT_EQ(move->duration(), 140);
    move->setCurrentTime(70);
    EXPECT_NE(button.currentBackground(), accent);
    EXPECT_NE(button.currentBackground(), darker);
    move->setCurrentTime(140);
    EXPECT_EQ(button.currentBackground(), darker);

    leave(&button);
    button.backgroundTween()->finish();
    EXPECT_EQ(button.currentBackground(), accent);
}

TEST(DeskButton, OneThatGoesUnderThePointerHearsNoLeaveOnItsWay)
{
    // A card's buttons go with the card while the pointer rests on one: the
    // leave the toolkit sends then reaches only the widget part still alive.
    DeskWindow window;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int heard = 0;
    auto *button = new DeskButton(
        u"Download"_s, [] {}, {.kind = DeskButtonKind::filled}, window.get());
    button->setGeometry(10, 10, 120, 32);
    button->show();
    QObject::connect(button->hover(), &HoverBuilder::hoveredChanged, [&heard](bool) { ++heard; });
    QTest::mouseMove(button, QPoint(20, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isHovered(); }));
    ASSERT_TRUE(button->underMouse());
    heard = 0;
    delete button;
    EXPECT_EQ(heard, 0);
}

TEST(DeskButton, APressShrinksTheButtonAndLeavingCancelsIt)
{
    DeskWindow window;
    int taps = 0;
    DeskButton button(
        u"Save"_s, [&taps] { ++taps; }, {}, window.get());
    button.resize(button.sizeHint());
    enter(&button);
    press(&button);
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(button.scaleTween()->target(), DeskButton::pressedScale);
    EXPECT_EQ(button.scaleTween()->durationMs(), 100);
    button.scaleTween()->finish();
    EXPECT_DOUBLE_EQ(button.currentScale(), 0.975);

    leave(&button);
    EXPECT_FALSE(button.isPressed());
    EXPECT_FALSE(button.isHovered());
    release(&button);
    EXPECT_EQ(taps, 0) << "a press that left the button is no tap";

    click(&button);
    EXPECT_EQ(taps, 1);
}

TEST(DeskButton, DisabledAndHoveredFilledKeepsItsColourAndIgnoresPresses)
{
    DeskWindow window;
    int taps = 0;
    DeskButton button(
        u"Save"_s, [&taps] { ++taps; }, {.kind = DeskButtonKind::filled, .disabled = true}, window.get());
    button.resize(button.sizeHint());
    enter(&button);
    EXPECT_EQ(button.backgroundTarget(), window.colors().accent) << "no darkening";
    press(&button);
    EXPECT_EQ(button.scaleTween()->target(), 1.0) << "no shrinking";
    release(&button);
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(showsPointingHand(&button)) << "the cursor is deferred";
    EXPECT_TRUE(button.isDisabledState());
}

TEST(DeskButton, WithoutOnPressedItIsDisabled)
{
    DeskWindow window;
    DeskButton button(u"Save"_s, {}, {}, window.get());
    EXPECT_TRUE(button.isDisabledState());
    EXPECT_FALSE(showsPointingHand(&button));
    button.setOnPressed([] {});
    EXPECT_FALSE(button.isDisabledState());
    EXPECT_TRUE(showsPointingHand(&button));
}

TEST(DeskButton, EqualMultilinePairsOfFilledAndBorderedHaveOneOuterSize)
{
    DeskWindow window;
    const QString text = u"Start reading from the top of the script"_s;
    DeskButton filled(
        text, [] {}, {.kind = DeskButtonKind::filled, .multiline = true}, window.get());
    DeskButton bordered(
        text, [] {}, {.kind = DeskButtonKind::bordered, .multiline = true}, window.get());
    EXPECT_EQ(filled.sizeHint(), bordered.sizeHint());
    for (const int width : {120, 180, 400}) {
        EXPECT_EQ(filled.heightForWidth(width), bordered.heightForWidth(width)) << width;
        EXPECT_GE(filled.heightForWidth(width), 32);
    }
    EXPECT_GT(filled.heightForWidth(120), filled.heightForWidth(400)) << "a narrow button wraps and grows";
    EXPECT_EQ(filled.borderWidth(), 1.5) << "a borderless kind takes a border in its own colour";
}

TEST(DeskButton, AKeyCapFollowsTheCaptionAndNoIconMeansNoLeadingGap)
{
    DeskWindow window;
    DeskButton button(
        u"Save"_s, [] {}, {.size = DeskButtonSize::md, .kbd = u"⌘S"_s}, window.get());
    button.resize(button.sizeHint());
    const QRectF label = button.labelRect();
    const QRectF cap = button.kbdRect();
    EXPECT_DOUBLE_EQ(label.left(), 14) << "the content starts at the inset";
    EXPECT_NEAR(cap.left() - label.right(), 7, 0.01) << "the icon gap before the cap";
    EXPECT_LE(cap.right(), button.width() - 14 + 0.5);

    DeskButton withIcon(
        u"Save"_s, [] {}, {.size = DeskButtonSize::md, .icon = u"check"_s}, window.get());
    withIcon.resize(withIcon.sizeHint());
    EXPECT_DOUBLE_EQ(withIcon.labelRect().left(), 14 + 17 + 7);
}

TEST(DeskButton, ASetterRepaintsTheSameWidget)
{
    DeskWindow window;
    DeskButton button(
        u"Save"_s, [] {}, {.kind = DeskButtonKind::gray}, window.get());
    button.setKind(DeskButtonKind::filled);
    button.setColor(0xFF0A84FF);
    EXPECT_EQ(button.backgroundTween()->target(), 0xFF0A84FF) << "the colour replaces the accent";
}

TEST(DeskIconButton, OnAndDangerDrawsARedIconOnTheAccentWash)
{
    DeskWindow window;
    DeskIconButton button(
        u"trash"_s, [] {}, {.on = true, .danger = true}, window.get());
    EXPECT_EQ(button.iconColor(), DeskIconButton::dangerColor);
    EXPECT_EQ(button.backgroundTarget(), withOpacity(window.colors().accent, 0.15));
    EXPECT_EQ(button.size(), QSize(28, 28));
}

TEST(DeskIconButton, IconColoursAndHoverFollowItsFlags)
{
    DeskWindow window;
    const DeskColors &colors = window.colors();
    DeskIconButton plain(
        u"gear"_s, [] {}, {}, window.get());
    EXPECT_EQ(plain.iconColor(), colors.text);
    enter(&plain);
    EXPECT_EQ(plain.backgroundTarget(), colors.hover);
    DeskIconButton accented(
        u"gear"_s, [] {}, {.accented = true}, window.get());
    EXPECT_EQ(accented.iconColor(), colors.accent);
    DeskIconButton tinted(
        u"gear"_s, [] {}, {.color = 0xFF30D158}, window.get());
    EXPECT_EQ(tinted.iconColor(), 0xFF30D158u);

    int taps = 0;
    DeskIconButton disabled(
        u"gear"_s, [&taps] { ++taps; }, {.disabled = true}, window.get());
    enter(&disabled);
    EXPECT_EQ(disabled.backgroundTarget(), 0u) << "no hover wash";
    click(&disabled);
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(showsPointingHand(&disabled));
}

TEST(DeskIconButton, CarriesItsTooltip)
{
    DeskWindow window;
    DeskIconButton button(
        u"gear"_s, [] {}, {.tooltip = u"Settings"_s}, window.get());
    ASSERT_NE(button.tooltip(), nullptr);
    EXPECT_EQ(button.tooltip()->message(), u"Settings"_s);
}

TEST(DeskToggle, ATapAsksForTheOppositeAndTheKnobMovesOver200Ms)
{
    DeskWindow window;
    QList<bool> asked;
    DeskToggle toggle(
        false, [&](bool value) { asked.append(value); }, false, window.get());
    EXPECT_EQ(toggle.size(), QSize(44, 26));
    click(&toggle);
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_FALSE(toggle.value()) << "the owner sets the value";

    toggle.setValue(true);
    QVariantAnimation *knob = toggle.knobTween()->animation();
    ASSERT_EQ(knob->duration(), 200);
    knob->setCurrentTime(100);
    EXPECT_NEAR(toggle.knobPosition(), 0.5, 0.01);
    toggle.trackTween()->animation()->setCurrentTime(200);
    EXPECT_EQ(toggle.currentTrack(), 0xFF30D158u);
    EXPECT_EQ(DeskToggle(true, {}, true, window.get()).size(), QSize(38, 22));
}

TEST(DeskToggle, WithoutOnChangedItIgnoresTapsButKeepsTheClickCursor)
{
    DeskWindow window;
    DeskToggle toggle(true, {}, false, window.get());
    click(&toggle);
    EXPECT_TRUE(toggle.value());
    EXPECT_TRUE(showsPointingHand(&toggle));
}

TEST(DeskStepper, WithoutOnPlusThePlusIsDimmedAndInert)
{
    DeskWindow window;
    int minus = 0;
    DeskStepper stepper(
        u"12"_s, [&minus] { ++minus; }, {}, window.get());
    EXPECT_TRUE(stepper.plusButton()->options().disabled);
    EXPECT_EQ(DeskIconButton::disabledOpacity, 0.35);
    EXPECT_FALSE(stepper.minusButton()->options().disabled);
    click(stepper.plusButton());
    click(stepper.minusButton());
    EXPECT_EQ(minus, 1);
    EXPECT_EQ(stepper.plusButton()->options().iconSize, 15);
    EXPECT_EQ(stepper.plusButton()->size(), QSize(28, 28));

    int plus = 0;
    stepper.setOnPlus([&plus] { ++plus; });
    click(stepper.plusButton());
    EXPECT_EQ(plus, 1);
}

TEST(DeskChip, SelectedHoveredAndPlainGrounds)
{
    DeskWindow window;
    const DeskColors &colors = window.colors();
    int taps = 0;
    DeskChip chip(
        u"Drafts"_s, false, [&taps] { ++taps; }, u"doc"_s, window.get());
    EXPECT_EQ(chip.backgroundTarget(), colors.fill2);
    EXPECT_EQ(chip.foreground(), colors.text);
    enter(&chip);
    EXPECT_EQ(chip.backgroundTarget(), colors.hover);
    chip.setSelected(true);
    EXPECT_EQ(chip.backgroundTarget(), colors.accent);
    EXPECT_EQ(chip.foreground(), 0xFFFFFFFFu);
    EXPECT_EQ(chip.sizeHint().height(), 28);
    chip.resize(chip.sizeHint());
    click(&chip);
    EXPECT_EQ(taps, 1);
}

TEST(DeskPill, TonesColourTheCapsule)
{
    DeskWindow window;
    const DeskColors &colors = window.colors();
    EXPECT_EQ(pillColors(PillTone::inverse, colors).background, colors.text)
        << "a dark capsule in the light palette";
    EXPECT_EQ(pillColors(PillTone::inverse, colors).foreground, colors.window);
    EXPECT_EQ(pillColors(PillTone::gray, colors).background, colors.fill2);
    EXPECT_EQ(pillColors(PillTone::green, colors).background, withOpacity(0xFF30D158, 0.15));
    EXPECT_EQ(pillColors(PillTone::amber, colors).background, withOpacity(0xFFFF9F0A, 0.16));
    EXPECT_EQ(pillColors(PillTone::blue, colors).foreground, colors.ink(0xFF0A84FF));

    DeskPill small(u"Live"_s, PillTone::green, {.small = true}, window.get());
    DeskPill regular(u"Live"_s, PillTone::green, {}, window.get());
    EXPECT_LT(small.sizeHint().height(), regular.sizeHint().height());
    DeskPill fit(u"A label far too long for its room"_s, PillTone::gray, {.fit = true}, window.get());
    EXPECT_FALSE(fit.hasHeightForWidth()) << "a fitted label keeps to one line";
    DeskPill wrapping(u"A label far too long for its room"_s, PillTone::gray, {}, window.get());
    EXPECT_GT(wrapping.heightForWidth(60), wrapping.sizeHint().height());
}

enum class Range { all, selection, current };

TEST(DeskSegmented, OneOptionShowsNoGapAndTheSelectedOneStillReports)
{
    DeskWindow window;
    QList<QString> reported;
    DeskSegmented<QString> one(
        {{u"only"_s, u"Only"_s}}, u"only"_s, [&](QString v) { reported.append(v); }, false, false,
        window.get());
    one.resize(one.sizeHint());
    EXPECT_DOUBLE_EQ(one.segmentRect(0).left(), 2.0);
    EXPECT_DOUBLE_EQ(one.segmentRect(0).right(), one.width() - 2.0);
    click(&one, one.segmentRect(0).center().toPoint());
    EXPECT_EQ(reported, QList<QString>{u"only"_s});
}

TEST(DeskSegmented, TypedValuesSegmentsAndTheFaceMove)
{
    DeskWindow window;
    QList<Range> reported;
    DeskSegmented<Range> ranges(
        {{Range::all, u"All"_s},
         {Range::selection, u"Selection"_s, u"check"_s},
         {Range::current, u"Current"_s}},
        Range::all, [&](Range r) { reported.append(r); }, true, false, window.get());
    ranges.resize(ranges.sizeHint());
    EXPECT_EQ(ranges.sizeHint().height(), 26 + 4);
    EXPECT_EQ(ranges.selectedIndex(), 0);
    EXPECT_DOUBLE_EQ(ranges.segmentRect(1).left() - ranges.segmentRect(0).right(), 2.0);
    click(&ranges, ranges.segmentRect(2).center().toPoint());
    EXPECT_EQ(reported, QList<Range>{Range::current});
    EXPECT_EQ(ranges.value(), Range::all) << "the owner sets the value";

    ranges.setValue(Range::current);
    EXPECT_EQ(ranges.selectedIndex(), 2);
    ColorTween *face = ranges.faceTween(2);
    ASSERT_TRUE(face->isRunning());
    face->animation()->setCurrentTime(80);
    EXPECT_GT(qAlpha(face->value()), 0);
    EXPECT_LT(qAlpha(face->value()), 255);
    face->animation()->setCurrentTime(160);
    EXPECT_EQ(face->value(), window.colors().control);
}

TEST(DeskSegmented, ExpandedSegmentsShareTheWidth)
{
    DeskWindow window;
    DeskSegmented<bool> choice({{true, u"On"_s}, {false, u"A much longer label"_s}}, true, {}, false, true,
                               window.get());
    choice.resize(300, choice.sizeHint().height());
    EXPECT_DOUBLE_EQ(choice.segmentRect(0).width(), choice.segmentRect(1).width());
    EXPECT_DOUBLE_EQ(choice.segmentRect(1).right(), 298.0);
}

TEST(DeskField, SettingTheSameValueAgainKeepsWhatTheUserTyped)
{
    DeskWindow window;
    QList<QString> changes;
    DeskField field({.value = u"Intro"_s, .onChanged = [&](const QString &t) { changes.append(t); }},
                    window.get());
    EXPECT_EQ(field.text(), u"Intro"_s);
    QTest::keyClicks(field.editor(), u" part"_s);
    EXPECT_EQ(field.text(), u"Intro part"_s);
    EXPECT_EQ(changes.last(), u"Intro part"_s) << "every change the user makes is reported";

    field.setValue(u"Intro"_s); // the owner rebuilds with the value it set before
    EXPECT_EQ(field.text(), u"Intro part"_s);
    field.setValue(std::nullopt);
    EXPECT_EQ(field.text(), u"Intro part"_s);
    field.setValue(u"Outro"_s);
    EXPECT_EQ(field.text(), u"Outro"_s) << "a new value from the owner replaces the text";
    EXPECT_EQ(field.controller()->text(), u"Outro"_s);
}

TEST(DeskField, AGivenControllerIgnoresTheValueAndOutlivesTheField)
{
    DeskWindow window;
    DeskTextController controller(u"Mine"_s);
    {
        DeskField field({.value = u"Theirs"_s, .controller = &controller}, window.get());
        EXPECT_EQ(field.text(), u"Mine"_s);
        field.setValue(u"Other"_s);
        EXPECT_EQ(field.text(), u"Mine"_s);
        controller.setText(u"Set by the screen"_s);
        EXPECT_EQ(field.text(), u"Set by the screen"_s);
    }
    EXPECT_EQ(controller.text(), u"Set by the screen"_s);
}

TEST(DeskField, SubmitsObscuresAndSizes)
{
    DeskWindow window;
    QString submitted;
    DeskField field({.placeholder = u"Password"_s,
                     .onSubmitted = [&](const QString &t) { submitted = t; },
                     .compact = true,
                     .obscure = true},
                    window.get());
    EXPECT_EQ(field.height(), 30);
    EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field.editor()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                 field.editor()),
              0x2022);
    EXPECT_EQ(field.editor()->placeholderText(), u"Password"_s);
    QTest::keyClicks(field.editor(), u"hunter2"_s);
    QTest::keyClick(field.editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, u"hunter2"_s);
    EXPECT_EQ(DeskField({}, window.get()).height(), 34);
}

TEST(DeskField, FocusTurnsTheBorderToTheAccent)
{
    DeskWindow window;
    auto *field = new DeskField({.autofocus = true}, window.get());
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(field->hasEditorFocus()) << "autofocus asks for focus when shown";
    EXPECT_EQ(field->borderTween()->target(), window.colors().accent);
    field->editor()->clearFocus();
    EXPECT_EQ(qAlpha(field->borderTween()->target()), 0);
    EXPECT_EQ(field->height(), 34) << "focus does not change the size";
    EXPECT_EQ(field->editor()->palette().color(QPalette::PlaceholderText).rgba(), window.colors().text3);
}

TEST(DeskControls, TakeNoKeyboardFocus)
{
    DeskWindow window;
    const QList<QWidget *> controls = {
        new DeskButton(
            u"A"_s, [] {}, {}, window.get()),
        new DeskIconButton(
            u"gear"_s, [] {}, {}, window.get()),
        new DeskToggle(false, {}, false, window.get()),
        new DeskChip(u"A"_s, false, {}, std::nullopt, window.get()),
        new DeskPill(u"A"_s, PillTone::gray, {}, window.get()),
        new DeskStepper(u"1"_s, {}, {}, window.get()),
        new DeskSegmented<int>({{1, u"One"_s}}, 1, {}, false, false, window.get()),
    };
    for (QWidget *control : controls)
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->metaObject()->className();
    DeskField field({}, window.get());
    EXPECT_NE(field.editor()->focusPolicy(), Qt::NoFocus) << "text fields apart";
}

} // namespace

namespace {

TEST(DeskControls, APaletteChangeRestylesTheControlsWhenTheyPaint)
{
    DeskWindow window;
    auto *button = new DeskButton(
        u"Save"_s, [] {}, {.kind = DeskButtonKind::gray}, window.get());
    auto *chip = new DeskChip(
        u"All"_s, true, [] {}, std::nullopt, window.get());
    window->show();
    DeskThemeScope::of(window.get())->setColors(DeskColors::dark(0xFF0A84FF));
    (void)window->grab(); // a paint
    EXPECT_EQ(button->backgroundTween()->target(), DeskColors::dark(0xFF0A84FF).fill);
    EXPECT_EQ(chip->backgroundTween()->target(), 0xFF0A84FFu);
    chip->backgroundTween()->finish();
    EXPECT_TRUE(nearColour(inWindow(window.get(), chip).pixel(4, 14), 0xFF0A84FF));
}

} // namespace
