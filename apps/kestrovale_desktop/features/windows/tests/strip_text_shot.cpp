// The strip's subtitles in a preview harness: one strip of 760 by 150 for
// each highlight style and one of a translated version (a block without its
// translation shows the original, marked), on a dark ground with white text
// and on a light ground with dark text; one screenshot of each ground:
// strip_text_shot <output folder>.
#include "kestrovale/windows/strip_blocks.h"
#include "kestrovale/windows/strip_subtitles.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

const QStringList script{
    u"Good evening, and welcome to the late show. Tonight we look back at a year of small wonders."_s,
    u"The bridge that opened on time, the library that never closed, and the choir that sang in every "
    u"station of the city."_s,
    u"Our first guest built the bridge. Please welcome her to the stage."_s};
const QStringList translated{
    u"Guten Abend und willkommen zur späten Show. Heute blicken wir auf ein Jahr kleiner Wunder zurück."_s,
    u"The bridge that opened on time, the library that never closed, and the choir that sang in every "
    u"station of the city."_s,
    u"Unser erster Gast hat die Brücke gebaut. Bitte begrüßen Sie sie auf der Bühne."_s};

std::shared_ptr<const SubtitleTrack> trackOf(const QStringList &blocks, QSet<int> original = {})
{
    QList<QStringList> words;
    for (const QString &block : blocks)
        words.append(versionWordsOf(block));
    SubtitleTrack track = SubtitleTrack::ofWords(words);
    track.fallbackBlocks = std::move(original);
    return std::make_shared<const SubtitleTrack>(std::move(track));
}

/// One strip: its ground at the look's opacity, the text inset 16 by 10.
class StripPreview final : public QWidget
{
public:
    StripPreview(StripSubtitlesInputs inputs, QColor ground, QWidget *parent)
        : QWidget(parent), m_ground(ground), m_subtitles(MonotonicClock::system(), TimerSource::system())
    {
        setFixedSize(760, 150);
        const StripMetrics metrics = stripMetricsOf(inputs.look);
        inputs.lines = stripLinesFor(height() - 20, metrics.lineHeight);
        inputs.width = width() - 32;
        m_subtitles.setInputs(inputs);
        connect(&m_subtitles, &StripSubtitles::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ground = m_ground;
        ground.setAlphaF(float(m_subtitles.inputs().look.opacity()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        painter.drawRoundedRect(rect(), 14, 14);
        const double top = (height() - m_subtitles.viewportHeight()) / 2;
        m_subtitles.paint(painter, QPointF(16, top));
    }

private:
    QColor m_ground;
    StripSubtitles m_subtitles;
};

/// A strip in paragraph mode.
class BlocksPreview final : public QWidget
{
public:
    BlocksPreview(StripBlocksInputs inputs, QColor ground, QWidget *parent)
        : QWidget(parent), m_ground(ground), m_blocks(MonotonicClock::system(), TimerSource::system())
    {
        setFixedSize(760, 150);
        inputs.lines = stripLinesFor(height() - 20, stripMetricsOf(inputs.look).lineHeight);
        inputs.width = width() - 32;
        m_blocks.setInputs(inputs);
        connect(&m_blocks, &StripBlocks::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ground = m_ground;
        ground.setAlphaF(float(m_blocks.inputs().look.opacity()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        painter.drawRoundedRect(rect(), 14, 14);
        m_blocks.paint(painter, QPointF(16, (height() - m_blocks.viewportHeight()) / 2));
    }

private:
    QColor m_ground;
    StripBlocks m_blocks;
};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const auto original = trackOf(script);
    const auto version = trackOf(translated, {1});
    bool ok = true;
    for (const bool dark : {true, false}) {
        QWidget window;
        window.setWindowTitle(u"Strip text"_s);
        QPalette palette = window.palette();
        const QColor page = dark ? QColor(0x2B, 0x2D, 0x31) : QColor(0xE9, 0xEA, 0xEE);
        const QColor ink = dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1C, 0x1D, 0x21);
        palette.setColor(QPalette::Window, page);
        palette.setColor(QPalette::WindowText, ink);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        const QColor ground = dark ? Qt::black : Qt::white;
        const quint32 text = dark ? 0xFFFFFFFFu : 0xFF1C1D21u;
        const auto add = [&](const QString &label, StripSubtitlesInputs inputs) {
            column->addWidget(new QLabel(label, &window));
            column->addWidget(new StripPreview(std::move(inputs), ground, &window));
        };
        for (const QString &highlight : {u"karaoke"_s, u"glow"_s, u"focus"_s, u"bionic"_s, u"plain"_s}) {
            add(highlight,
                {.track = original,
                 .position = 21,
                 .look = StripLook::of({.highlight = highlight, .color = text, .wordsAfter = 6}),
                 .font = QApplication::font(),
                 .accent = QColor(0xFF, 0x37, 0x5F)});
        }
        add(u"version (de), one block in the original"_s,
            {.track = version,
             .position = 22,
             .look = StripLook::of({.highlight = u"karaoke"_s, .color = text, .wordsAfter = 6}),
             .font = QApplication::font(),
             .accent = QColor(0xFF, 0x37, 0x5F)});
        column->addWidget(new QLabel(u"paragraphs, halfway through the second"_s, &window));
        StripBlocksInputs blocks{.place = BlockProgress{1, 0.5},
                                 .look = StripLook::of({.color = text, .paragraphs = true}),
                                 .font = QApplication::font()};
        for (const QString &paragraph : script)
            blocks.blocks.append({false, paragraph});
        column->addWidget(new BlocksPreview(blocks, ground, &window));
        window.show();
        wait(1200);
        const QPixmap shot = window.screen()->grabWindow(window.winId());
        ok = shot.save(out.filePath(dark ? u"strip_text_dark.png"_s : u"strip_text_light.png"_s)) && ok;
    }
    return ok ? 0 : 1;
}
