// Screenshots of the formatting field (bold, italic, notes with their
// brackets, a note starting a line, right-to-left text) and of its context
// menu with its disabled items in the theme's own disabled colours, in both
// palettes, put together as one contact sheet (docs/design/formatting-field.png
// is a copy of the one this writes).
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/formatted_text/formatting_field.h"
#include "kestrovale/design/theme/disabled_palette.h"
#include "kestrovale/design/theme/kestrovale_theme.h"

#include "keyboard.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

constexpr int fieldWidth = 440;

struct Scene {
    std::unique_ptr<FormattedTextController> controller;
    std::unique_ptr<FormattingField> field;
};

Scene makeField(Brightness brightness, const FormattedFragment &content, int height)
{
    const KestrovaleColors &colors = brightness == Brightness::dark ? KestrovaleColors::dark()
                                                                    : KestrovaleColors::light();
    const KestrovaleTheme theme = KestrovaleTheme::build(colors, brightness);
    Scene scene;
    scene.controller = std::make_unique<FormattedTextController>(true, content);
    scene.controller->setNoteColor(QColor::fromRgba(colors.accentInk()));
    scene.field = std::make_unique<FormattingField>(scene.controller.get(), FormattedClipboard{});
    scene.field->setPalette(theme.palette);
    QFont font = theme.style(TextRole::bodyLarge).font;
    scene.field->setFont(font);
    scene.field->setFrameShape(QFrame::NoFrame);
    scene.field->setFixedSize(fieldWidth, height);
    return scene;
}

// clang-format off
const QString english = u"Tonight we read slowly and clearly, line by line. Pause at the note here and let it land.\n\n"
                        u"breathe in Then the second paragraph opens with a note."_s;
// clang-format on

FormattedFragment englishContent()
{
    const qsizetype tonight = english.indexOf(u"Tonight"_s);
    const qsizetype slowly = english.indexOf(u"slowly"_s);
    const qsizetype note = english.indexOf(u"the note"_s);
    const qsizetype breathe = english.indexOf(u"breathe in"_s);
    return {english,
            {run(tonight, tonight + 7, 1), run(slowly, slowly + 6, 2), run(note, note + 8, 4),
             run(breathe, breathe + 10, 4)},
            {}};
}

const QString hebrew = u"שלום לכולם, הערב נקרא לאט וברור עד הסוף."_s;

FormattedFragment hebrewContent()
{
    const qsizetype bold = hebrew.indexOf(u"הערב"_s);
    const qsizetype note = hebrew.indexOf(u"לאט"_s);
    return {hebrew, {run(bold, bold + 4, 1), run(note, note + 3, 4)}, {}};
}

bool isInk(QRgb pixel, QRgb ground)
{
    return std::abs(qRed(pixel) - qRed(ground)) + std::abs(qGreen(pixel) - qGreen(ground))
        + std::abs(qBlue(pixel) - qBlue(ground))
        > 90;
}

/// How many pixels of the image's rectangle differ clearly from the ground.
int inkIn(const QImage &image, const QRect &rect, QRgb ground)
{
    int count = 0;
    const QRect clipped = rect.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += isInk(image.pixel(x, y), ground) ? 1 : 0;
    }
    return count;
}

QRect caretAt(FormattingField &field, qsizetype offset)
{
    QTextCursor cursor(field.document());
    cursor.setPosition(int(offset));
    return field.cursorRect(cursor);
}

// Where the opening bracket goes: the bracket's width before the caret at the
// note's start, whichever way the text runs.
QRect roomBefore(FormattingField &field, qsizetype noteStart)
{
    const QRect caret = caretAt(field, noteStart);
    QTextCharFormat style;
    style.setFont(field.font());
    const int width = int(
        std::ceil(FormattedTextController::bracketWidth(field.controller()->noteStyle(style))));
    return QRect(caret.left() - width - 1, caret.top(), width + 1, caret.height());
}

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

/// The strongest contrast a pixel of `area` has against the item's ground,
/// read at its right end, past the shortcut.
double strongestContrast(const QImage &image, const QRect &area)
{
    const QRgb ground = image.pixel(area.right(), area.center().y());
    double strongest = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrastRatio(image.pixel(x, y), ground));
    }
    return strongest;
}

/// The menu's disabled items (undo and redo with nothing to undo) read
/// clearly fainter than its enabled ones, and still read.
void expectDisabledItemsFainterButReadable(QMenu &menu, const QImage &image)
{
    double faintestEnabled = 21.0;
    double strongestDisabled = 1.0;
    double faintestDisabled = 21.0;
    int disabledItems = 0;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QRect item = menu.actionGeometry(action).adjusted(0, 2, -2, -2);
        const double contrast = strongestContrast(image, item);
        if (action->isEnabled()) {
            faintestEnabled = std::min(faintestEnabled, contrast);
        } else {
            ++disabledItems;
            strongestDisabled = std::max(strongestDisabled, contrast);
            faintestDisabled = std::min(faintestDisabled, contrast);
        }
    }
    EXPECT_GE(disabledItems, 2);
    EXPECT_LT(strongestDisabled * 2, faintestEnabled) << "disabled items are clearly fainter";
    EXPECT_GE(faintestDisabled, readableDisabledContrast) << "disabled items still read";
}

struct Shots {
    QImage field;
    QImage rightToLeft;
    QImage menu;
};

Shots shoot(Brightness brightness)
{
    Shots shots;
    const QRgb ground = QColor(KestrovaleTheme::build(brightness == Brightness::dark
                                                          ? KestrovaleColors::dark()
                                                          : KestrovaleColors::light(),
                                                      brightness)
                                   .palette.color(QPalette::Base))
                            .rgb();
    {
        Scene scene = makeField(brightness, englishContent(), 150);
        shots.field = grabbed(*scene.field);
        // The "[" of the note that starts a line sits left of the line start.
        const QRect start = caretAt(*scene.field, english.indexOf(u"breathe"_s));
        const QRect margin(0, start.top(), start.left(), start.height());
        EXPECT_GT(inkIn(shots.field, margin, ground), 8) << "no bracket before the line start";
        // The note inside the first paragraph has room and a bracket before it.
        const qsizetype note = english.indexOf(u"the note"_s);
        EXPECT_GT(inkIn(shots.field, roomBefore(*scene.field, note), ground), 3)
            << "no bracket before the note";
        EXPECT_EQ(QColor(shots.field.pixel(fieldWidth - 2, 140)).rgb(), ground);
    }
    {
        Scene scene = makeField(brightness, hebrewContent(), 60);
        scene.field->setLayoutDirection(Qt::RightToLeft);
        shots.rightToLeft = grabbed(*scene.field);
        // Right to left, the "[" goes right of the note's first character.
        const qsizetype note = hebrew.indexOf(u"לאט"_s);
        EXPECT_GT(inkIn(shots.rightToLeft, roomBefore(*scene.field, note), ground), 3)
            << "no bracket at the right of the note";
        // ... and the "]" left of its last character, not over it.
        const QRect end = caretAt(*scene.field, note + 3);
        EXPECT_GT(inkIn(shots.rightToLeft, QRect(end.left() - 3, end.top(), 6, end.height()), ground), 3);
    }
    {
        Scene scene = makeField(brightness, englishContent(), 150);
        QTextCursor cursor = scene.field->textCursor();
        cursor.setPosition(8);
        cursor.setPosition(14, QTextCursor::KeepAnchor);
        scene.field->setTextCursor(cursor);
        std::unique_ptr<QMenu> menu(scene.field->createFormattingMenu({10, 10}));
        // Menus are windows of their own: this one takes the field's palette,
        // disabled colours and all, as the screens that open one give theirs.
        menu->setPalette(scene.field->palette());
        menu->adjustSize();
        shots.menu = grabbed(*menu);
        EXPECT_GT(shots.menu.height(), 100);
        expectDisabledItemsFainterButReadable(*menu, shots.menu);
    }
    return shots;
}

TEST(FormattingFieldScreenshots, FieldAndMenuInBothPalettes)
{
    const Shots light = shoot(Brightness::light);
    const Shots dark = shoot(Brightness::dark);

    constexpr int gap = 16;
    const int menuHeight = std::max(light.menu.height(), dark.menu.height());
    const int height = gap + light.field.height() + gap + light.rightToLeft.height() + gap + menuHeight + gap;
    QImage sheet(gap * 3 + fieldWidth * 2, height, QImage::Format_RGB32);
    sheet.fill(QColor(0x80, 0x80, 0x88));
    QPainter painter(&sheet);
    int x = gap;
    for (const Shots *shots : {&light, &dark}) {
        int y = gap;
        painter.drawImage(x, y, shots->field);
        y += shots->field.height() + gap;
        painter.drawImage(x, y, shots->rightToLeft);
        y += shots->rightToLeft.height() + gap;
        painter.drawImage(x, y, shots->menu);
        x += fieldWidth + gap;
    }
    painter.end();
    QDir().mkpath(QStringLiteral(KESTROVALE_SCREENSHOT_DIR));
    ASSERT_TRUE(sheet.save(QStringLiteral(KESTROVALE_SCREENSHOT_DIR "/formatting-field.png")));
}

} // namespace
