// Grouped lists, rows and switch rows; the pressable and the package's button.

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/design/controls/kestrovale_button.h"
#include "kestrovale/design/controls/kestrovale_list_group.h"
#include "kestrovale/design/controls/kestrovale_row.h"
#include "kestrovale/design/controls/kestrovale_switch_tile.h"
#include "kestrovale/design/controls/switch_painter.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/theme/kestrovale_theme.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/tween.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Stage {
    explicit Stage(const KestrovaleColors &colors = KestrovaleColors::light())
    {
        KestrovaleThemeScope::install(&root, KestrovaleTheme::build(colors, Brightness::light));
        root.resize(400, 400);
    }
    QWidget root;
};

TEST(KestrovaleListGroup, WithoutAHeaderShowsOnlyTheBox)
{
    Stage stage;
    KestrovaleListGroup group(std::nullopt, {new QLabel(u"Row"_s)}, &stage.root);
    EXPECT_EQ(group.header(), nullptr);
    EXPECT_EQ(group.layout()->count(), 1);
    EXPECT_EQ(group.outerInsets(), QMarginsF(16, 0, 16, 0));
}

TEST(KestrovaleListGroup, TheHeaderIsInCapitalsAndTheSidesClearTheCutout)
{
    Stage stage;
    KestrovaleListGroup group(u"Ρυθμίσεις"_s, {new QLabel(u"Row"_s)}, &stage.root,
                              {.safeArea = QMarginsF(40, 0, 0, 0)});
    EXPECT_EQ(group.outerInsets(), QMarginsF(40, 0, 16, 0));
    ASSERT_NE(group.header(), nullptr);
    auto *text = static_cast<WrappingText *>(static_cast<KestrovaleHelpLabel *>(group.header())->label());
    EXPECT_EQ(text->text(), u"ΡΥΘΜΙΣΕΙΣ"_s) << "Greek capitals without the tonos";
    EXPECT_EQ(text->effectiveColor(), KestrovaleColors::light().label2);
}

TEST(KestrovaleListGroup, DrawsItsRowsOnTheSurfaceBox)
{
    Stage stage(KestrovaleColors::light().copyWith({.bg = 0xFFF2F2F7}));
    stage.root.setAutoFillBackground(true);
    auto *group = new KestrovaleListGroup(std::nullopt,
                                          {new KestrovaleRow(u"Add"_s, StandardGlyph::plus, 0xFF0A84FF, {})},
                                          &stage.root);
    group->setGeometry(0, 20, 400, group->sizeHint().height());
    stage.root.show();
    const QRect box(group->box()->mapTo(&stage.root, QPoint()), group->box()->size());
    const QImage shot = stage.root.grab(box).toImage();
    EXPECT_EQ(shot.pixel(shot.width() - 30, shot.height() / 2), KestrovaleColors::light().surface);
}

TEST(KestrovaleRow, ATapRunsItsActionAndAPressWashesIt)
{
    Stage stage;
    int taps = 0;
    auto *row = new KestrovaleRow(
        u"New show"_s, StandardGlyph::plus, 0xFF30D158, [&taps] { ++taps; }, &stage.root);
    row->resize(300, row->sizeHint().height());
    stage.root.show();
    EXPECT_GE(row->height(), 48);
    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_TRUE(row->isPressed());
    QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(row->title()->effectiveColor(), KestrovaleColors::light().label);
}

TEST(KestrovaleSwitchTile, ATapAnywhereAsksForTheOppositeValue)
{
    Stage stage;
    QList<bool> asked;
    auto *tile = new KestrovaleSwitchTile(
        u"Mirror"_s, false, [&](bool v) { asked.append(v); }, QMargins(16, 0, 16, 0), &stage.root);
    tile->resize(300, 48);
    stage.root.show();
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(40, 24));
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_TRUE(tile->switchControl()->testAttribute(Qt::WA_TransparentForMouseEvents));

    tile->setValue(true);
    Tween *knob = tile->switchControl()->knobTween();
    EXPECT_EQ(knob->durationMs(), 200);
    knob->animation()->setCurrentTime(200);
    EXPECT_DOUBLE_EQ(knob->value(), 1.0);
    tile->switchControl()->trackTween()->finish();
    const QImage shot = tile->switchControl()->grab().toImage();
    EXPECT_EQ(shot.pixel(5, 13), switchOnTrack);

    tile->setOnChanged({});
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(40, 24));
    EXPECT_EQ(asked.size(), 1) << "without onChanged it does not react";
}

TEST(SwitchPainter, DrawsTheTrackAndAWhiteKnobAtItsEnd)
{
    QImage image(44, 26, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSwitch(painter, QRectF(0, 0, 44, 26), 1.0, switchOnTrack);
    painter.end();
    EXPECT_EQ(image.pixel(6, 13), switchOnTrack);
    const QPointF knob = switchKnobRect(QRectF(0, 0, 44, 26), 1.0).center();
    EXPECT_EQ(image.pixel(knob.toPoint()), 0xFFFFFFFFu);
    EXPECT_EQ(switchKnobRect(QRectF(0, 0, 44, 26), 0.0), QRectF(2, 2, 22, 22));
}

TEST(Pressable, ShrinksWhilePressedAndTapsOnARelease)
{
    Stage stage;
    int taps = 0;
    auto *button = new KestrovaleButton(
        u"Continue"_s, [&taps] { ++taps; }, KestrovaleButtonKind::filled, KestrovaleButtonSize::md,
        &stage.root);
    button->resize(button->sizeHint());
    stage.root.show();
    EXPECT_EQ(button->child()->testAttribute(Qt::WA_TransparentForMouseEvents), true);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_TRUE(button->isPressed());
    Tween *scale = button->scaleTween();
    EXPECT_EQ(scale->durationMs(), Pressable::scaleMs);
    scale->animation()->setCurrentTime(60);
    EXPECT_GT(button->currentScale(), 0.97);
    EXPECT_LT(button->currentScale(), 1.0);
    scale->finish();
    EXPECT_DOUBLE_EQ(button->currentScale(), 0.97);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_EQ(taps, 1);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    EXPECT_EQ(taps, 1) << "a release outside is no tap";
    EXPECT_FALSE(button->isPressed());
}

TEST(KestrovaleButton, KindsTakeThePaletteColoursAndSizesTheirMetrics)
{
    Stage stage;
    const KestrovaleColors &colors = KestrovaleColors::light();
    struct Row {
        KestrovaleButtonKind kind;
        QRgb background;
        QRgb text;
    };
    for (const Row &row : {Row{KestrovaleButtonKind::filled, colors.accent(), 0xFFFFFFFF},
                           Row{KestrovaleButtonKind::tinted, colors.accentSoft(), colors.accentInk()},
                           Row{KestrovaleButtonKind::gray, colors.fill3, colors.label},
                           Row{KestrovaleButtonKind::plain, 0, colors.accent()},
                           Row{KestrovaleButtonKind::prominent, colors.accentFill(), 0xFFFFFFFF},
                           Row{KestrovaleButtonKind::ghost, 0, colors.label}}) {
        KestrovaleButton button(u"Go"_s, {}, row.kind, KestrovaleButtonSize::lg, &stage.root);
        EXPECT_EQ(button.background(), row.background) << enumName(row.kind).toStdString();
        EXPECT_EQ(button.foreground(), row.text) << enumName(row.kind).toStdString();
    }
    const auto lg = kestrovaleButtonMetrics(KestrovaleButtonSize::lg);
    const auto sm = kestrovaleButtonMetrics(KestrovaleButtonSize::sm);
    EXPECT_EQ(lg.horizontalInset, 22);
    EXPECT_EQ(lg.verticalInset, 14);
    EXPECT_EQ(sm.textSize, 14);
    KestrovaleButton large(u"Go"_s, {}, KestrovaleButtonKind::filled, KestrovaleButtonSize::lg, &stage.root);
    KestrovaleButton small(u"Go"_s, {}, KestrovaleButtonKind::filled, KestrovaleButtonSize::sm, &stage.root);
    EXPECT_GT(large.sizeHint().height(), small.sizeHint().height());
    EXPECT_GT(large.sizeHint().width(), small.sizeHint().width());
}

} // namespace
