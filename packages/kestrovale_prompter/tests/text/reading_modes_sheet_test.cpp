#include "image_colours.h"
#include "kestrovale/prompter/prompter_text.h"
#include "text_fixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextLine>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Where a token's word is drawn in the text's image.
QRect wordBox(const PrompterText &text, int token)
{
    const PrompterLayoutModel &model = text.layoutModel();
    const int paragraph = model.paragraphOfToken(token);
    const int word = model.wordOfToken(paragraph, token).value_or(0);
    const ParagraphLayout &layout = model.paragraph(paragraph);
    const QTextLine line = layout.text->lineAt(layout.wordLines[word]);
    const double left = PrompterText::columnInsets(&text).left() + layout.textLeft;
    const int start = layout.wordStarts[word];
    const double top = *model.textTop(paragraph) + line.y() - text.scrollOffset();
    return QRectF(QPointF(left + line.cursorToX(start), top),
                  QPointF(left + line.cursorToX(start + model.words(paragraph)[word].drawnLength()),
                          top + line.height()))
        .toAlignedRect();
}

// Writes the five reading modes one under the other, for looking at, and
// checks each shows the word on the reading line in its own colours.
TEST(ReadingModesSheet, EveryModeAroundTheSameWord)
{
    const auto script = scriptOf({
        {u"Good evening, and welcome to the show. Tonight we look at rivers."_s},
        {u"They carve valleys, carry silt and feed the sea (see the map) every day."_s,
         {{TextBits::bold, 0, 4}, {TextBits::note, 49, 60}},
         false,
         u"Slow down"_s,
         2},
        {u"A river is never the same twice.\nIt moves on."_s, {{TextBits::italic, 0, 7}}, true},
        {u"Optional aside for the long version."_s, {}, false, std::nullopt, std::nullopt, true},
    });
    constexpr int head = 14;   // "valleys", on the reading line
    constexpr int passed = 13; // "carve", just read
    constexpr int far = 2;     // "and", in the paragraph above
    // The ground and the letters of the word on the reading line, and the
    // letters of a word read before it. White text on black; the karaoke
    // bar is yellow with black letters.
    const struct {
        ReadingMode mode;
        QRgb headGround;
        QRgb headInk;
        int other;
        QRgb otherInk;
    } rows[] = {
        {ReadingMode::glow, 0x000000, 0xFFFFFF, passed, 0x707070},   // the trail half faded at 600 ms
        {ReadingMode::focus, 0x000000, 0xFFFFFF, far, 0x333333},     // out of the bright band
        {ReadingMode::karaoke, 0xFFD60A, 0x000000, far, 0x575757},   // off the bar, read
        {ReadingMode::bionic, 0x000000, 0xD9D9D9, passed, 0x525252}, // read words shaded
        {ReadingMode::plain, 0x000000, 0xD9D9D9, passed, 0x525252},
    };
    const QSize size(900, 420);
    QImage sheet(QSize(size.width(), size.height() * int(std::size(rows))), QImage::Format_RGB32);
    QPainter painter(&sheet);
    QList<std::pair<QRect, QRect>> boxes; // of each row's head and other word, on the sheet
    int row = 0;
    for (const auto &r : rows) {
        PrompterTextInputs inputs;
        inputs.script = script;
        inputs.lastToken = head - 1;
        inputs.readingMode = r.mode;
        inputs.readers = {u"Ana"_s, u"Bo"_s};
        inputs.readerLabel = [](qint64 n) -> QString { return u"Reader "_s + QString::number(n); };
        PrompterText text(inputs);
        text.setFont(monospacedFont());
        text.resize(size);
        text.setNow(0);
        const PrompterLayoutModel &model = text.layoutModel();
        const int paragraph = model.paragraphOfToken(head);
        text.setScrollOffset(model.revealOffset(*model.textTop(paragraph) + model.lineHeight() * 0.5));
        text.setNow(600); // the passed words half faded
        text.updateMarkerOpacities();
        const QImage image = text.renderToImage(1);
        const QPoint at(0, row * size.height());
        painter.drawImage(at, image);
        painter.setPen(QColor(255, 159, 10));
        painter.drawText(at + QPoint(8, 16), enumName(r.mode));
        const QRect rowRect(at, size);
        boxes.append({wordBox(text, head).translated(at) & rowRect,
                      wordBox(text, r.other).translated(at) & rowRect});
        ++row;
    }
    painter.end();
    QDir().mkpath(QStringLiteral(KESTROVALE_SCREENSHOT_DIR));
    ASSERT_TRUE(sheet.save(QStringLiteral(KESTROVALE_SCREENSHOT_DIR "/reading-modes.png")));

    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const auto &r = rows[i];
        const std::string mode = enumName(r.mode).toStdString();
        const QList<QRgb> atHead = coloursByShare(sheet, boxes[i].first);
        const QList<QRgb> atOther = coloursByShare(sheet, boxes[i].second);
        ASSERT_GE(atHead.size(), 2) << mode << ": nothing drawn on the reading line";
        ASSERT_GE(atOther.size(), 2) << mode << ": nothing drawn at token " << r.other;
        EXPECT_TRUE(nearColour(atHead[0], r.headGround)) << mode << " ground " << std::hex << atHead[0];
        EXPECT_TRUE(nearColour(atHead[1], r.headInk)) << mode << " letters " << std::hex << atHead[1];
        EXPECT_TRUE(nearColour(atOther[1], r.otherInk))
            << mode << " token " << r.other << " " << std::hex << atOther[1];
    }
}

} // namespace
