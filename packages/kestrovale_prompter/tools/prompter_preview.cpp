// A window with the prompter text of a sample read in one reading mode,
// under its reading line, for looking at the screens by eye and for
// screenshots (scripts/x11-screenshot.sh):
//
//   kestrovale_prompter_preview [--mode glow|focus|karaoke|bionic|plain] [--mirror]
//                               [--token N] [--size WxH] [--scale 0.6..1.8]
#include "kestrovale/core/enum_names.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/prompter/reading_line_handle.h"

#include <QApplication>
#include <QCommandLineParser>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<const TokenizedScript> sampleScript()
{
    const QList<TokenizerParagraph> paragraphs = {
        {std::nullopt,
         u"Good evening, and welcome to the late edition. Tonight we look at the river, the "
         u"bridge and the people who keep the city moving."_s},
        {u"Smile"_s, u"First, the weather: a clear night, a cold morning, and rain by the afternoon."_s},
        {std::nullopt,
         u"The council met today (see page four) to talk about the new tram line.\nIt will run "
         u"from the station to the harbour."_s},
        {std::nullopt, u"Construction begins in spring. Residents have until Friday to comment."_s},
        {std::nullopt, u"That is all for tonight. Thank you for watching, and good night."_s},
    };
    QList<std::optional<ParagraphFormat>> formats(paragraphs.size());
    // "welcome" in bold, the page reference as a note.
    formats[0] = ParagraphFormat{.runs = {{.bits = 1, .start = 18, .end = 25}}};
    formats[2] = ParagraphFormat{.runs = {{.bits = 4, .start = 22, .end = 37}}};
    formats[3] = ParagraphFormat{.section = true};
    const QList<std::optional<qint64>> readers = {1, std::nullopt, 2, std::nullopt, 1};
    return std::make_shared<const TokenizedScript>(
        TokenizedScript::fromParagraphs(paragraphs, formats, {false, false, false, true, false}, readers));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption mode(u"mode"_s, u"The reading mode."_s, u"mode"_s, u"glow"_s);
    const QCommandLineOption mirror(u"mirror"_s, u"Mirror the text left to right."_s);
    const QCommandLineOption token(u"token"_s, u"The last token read."_s, u"token"_s, u"12"_s);
    const QCommandLineOption size(u"size"_s, u"The window's size."_s, u"WxH"_s, u"1280x720"_s);
    const QCommandLineOption scale(u"scale"_s, u"The font scale, 0.6 to 1.8."_s, u"scale"_s, u"1.0"_s);
    parser.addOptions({mode, mirror, token, size, scale});
    parser.process(app);

    const auto readingMode = enumFromName<ReadingMode>(parser.value(mode));
    if (!readingMode) {
        qCritical("unknown reading mode");
        return 2;
    }
    const QStringList dimensions = parser.value(size).split(u'x');
    const QSize windowSize(dimensions.value(0).toInt(), dimensions.value(1).toInt());

    PrompterMirror window;
    window.setWindowTitle(u"Kestrovale prompter preview (%1%2)"_s.arg(
        parser.value(mode), parser.isSet(mirror) ? u", mirrored"_s : u""_s));
    window.resize(windowSize.isValid() ? windowSize : QSize(1280, 720));
    PrompterTextInputs inputs{.script = sampleScript(),
                              .lastToken = parser.value(token).toInt(),
                              .fontScale = std::clamp(parser.value(scale).toDouble(), 0.6, 1.8),
                              .readers = {u"Anna"_s, u"Ben"_s},
                              .readerLabel = [](qint64 n) { return u"Reader %1"_s.arg(n); },
                              .readingMode = *readingMode,
                              .highlightLead = 1};
    window.addLayer(new PrompterText(inputs));
    auto *line = new ReadingLineHandle(u"desktop-reading-line"_s, 48);
    line->setReadingLine(inputs.readingLine);
    line->setOnChange([line](double change) {
        line->setReadingLine(std::clamp(line->readingLine() + change, 0.0, 1.0));
    });
    window.addLayer(line);
    window.setMirrored(parser.isSet(mirror));
    window.show();
    return app.exec();
}
