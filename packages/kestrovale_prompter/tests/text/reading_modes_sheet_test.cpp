#include "kestrovale/prompter/prompter_text.h"
#include "text_fixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Writes the five reading modes one under the other, for looking at.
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
    const QSize size(900, 420);
    QImage sheet(QSize(size.width(), size.height() * 5), QImage::Format_RGB32);
    QPainter painter(&sheet);
    int row = 0;
    for (const ReadingMode mode : {ReadingMode::glow, ReadingMode::focus, ReadingMode::karaoke,
                                   ReadingMode::bionic, ReadingMode::plain}) {
        PrompterTextInputs inputs;
        inputs.script = script;
        inputs.lastToken = 13;
        inputs.readingMode = mode;
        inputs.readers = {u"Ana"_s, u"Bo"_s};
        inputs.readerLabel = [](qint64 n) -> QString { return u"Reader "_s + QString::number(n); };
        PrompterText text(inputs);
        text.setFont(monospacedFont());
        text.resize(size);
        text.setNow(0);
        const PrompterLayoutModel &model = text.layoutModel();
        const int paragraph = model.paragraphOfToken(*inputs.lastToken + 1);
        text.setScrollOffset(model.revealOffset(*model.textTop(paragraph) + model.lineHeight() * 0.5));
        text.setNow(600); // the passed words half faded
        text.updateMarkerOpacities();
        const QImage image = text.renderToImage(1);
        painter.drawImage(QPoint(0, row * size.height()), image);
        painter.setPen(QColor(255, 159, 10));
        painter.drawText(QPoint(8, row * size.height() + 16), enumName(mode));
        ++row;
    }
    painter.end();
    QDir().mkpath(QStringLiteral(KESTROVALE_SCREENSHOT_DIR));
    ASSERT_TRUE(sheet.save(QStringLiteral(KESTROVALE_SCREENSHOT_DIR "/reading-modes.png")));
}

} // namespace
