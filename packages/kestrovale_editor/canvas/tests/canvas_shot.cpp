// The preview stage in each caption style over a still made here, with the
// audio band and a row of stills under it, on a light and a dark page.
// Shown for looking at by eye, or, given a folder, written there as
// canvas-<style>-light.png and -dark.png.
#include "still_pipeline.h"

#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/editor/canvas/pipeline_filmstrip.h"
#include "kestrovale/editor/canvas/preview_stage.h"
#include "kestrovale/editor/canvas/waveform_strip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

/// A made-up video frame: a dusk sky over two hills.
QPixmap still(QSize size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xFF1E2A4A));
    // Below 0.7 of the height the gradient keeps this last colour.
    sky.setColorAt(0.7, QColor(0xFFB0655A));
    painter.fillRect(pixmap.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFFF3D7A0));
    painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.55), 34, 34);
    // Each pair is a fill colour and the hill line's height as a share of the frame. At 360 high
    // the lines lie near 223 and 270, and the darker hill is drawn last so that it stands in
    // front.
    for (const auto &[colour, base] : {std::pair{0xFF2F3B3A, 0.62}, std::pair{0xFF1B2322, 0.75}}) {
        QPainterPath hill(QPointF(0, size.height()));
        for (int x = 0; x <= size.width(); x += 8)
            hill.lineTo(x, size.height() * base + 18 * std::sin(x / 70.0 + base * 9));
        // The path starts and ends at the bottom corners, and filling closes it along the lower
        // edge.
        hill.lineTo(size.width(), size.height());
        painter.setBrush(QColor::fromRgba(colour));
        painter.drawPath(hill);
    }
    return pixmap;
}

/// The play glyph: a white triangle on a dark disc.
class PlayGlyph final : public QWidget
{
public:
    // The stage sizes its centre widget by this hint, so it sets the disc's diameter.
    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // fromRgba keeps the alpha, here about 45 percent; building a QColor straight from the
        // number would make the disc opaque.
        painter.setBrush(QColor::fromRgba(0x73000000));
        painter.drawEllipse(rect());
        painter.setBrush(Qt::white);
        // The corners average to (28, 28), the disc's centre, so the triangle looks balanced.
        painter.drawPolygon(QPolygonF({QPointF(22, 17), QPointF(40, 28), QPointF(22, 39)}));
    }
};

// Two channels of 160 levels from 0 to at most 0.9. The slow sine falls to nothing near steps 72
// and 145, like pauses between phrases, and the channel number shifts the fast one so that the
// lanes differ.
std::shared_ptr<const AudioWaveformData> speech()
{
    AudioWaveformData data;
    for (int channel = 0; channel < 2; ++channel) {
        QList<double> levels;
        for (int i = 0; i < 160; ++i)
            levels << std::abs(std::sin(i / 7.0 + channel) * std::sin(i / 23.0)) * 0.9;
        data.channels << levels;
    }
    return std::make_shared<const AudioWaveformData>(std::move(data));
}

/// Runs the loop for `ms` of real time.
void pump(int ms)
{
    QElapsedTimer real;
    real.start();
    // processEvents returns once the queue is empty, so it is called again until the time is up;
    // timers and late answers get their turn.
    while (real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Builds one page, shows it, and saves what the screen displays. The page owns its widgets and
// goes away on return, so each shot starts afresh. The result is false if the image could not be
// saved.
bool shoot(CaptionStyleKind kind, bool dark, const QString &file)
{
    const auto pipeline = std::make_shared<testing::StillPipeline>();
    // Set before the page is shown, because showing the strip starts its requests for stills.
    pipeline->answerAtOnce = true;

    QWidget page;
    page.setWindowTitle(dark ? u"Canvas (dark)"_s : u"Canvas (light)"_s);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(dark ? 0xFF161618 : 0xFFF2F2F5));
    page.setPalette(palette);
    page.setAutoFillBackground(true);
    // The width is 640 plus two margins of 40. The rows, margins and gaps take 528 of the height,
    // and the stretch at the end takes up the rest.
    page.resize(720, 560);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(40, 32, 40, 32);
    column->setSpacing(10);

    auto *stage = new PreviewStage(&page);
    stage->setFixedSize(640, 360);
    // Made without a parent because the stage adopts it. Its size hint is the pixmap's 640x360, so
    // the video fills the stage exactly.
    auto *video = new QLabel;
    video->setPixmap(still({640, 360}));
    stage->setSurface(video);
    const CaptionTrack track{
        .cues = {CaptionCue(TimeRange{.start = 6s, .end = 9s}, u"Good evening and welcome to the show"_s)},
        .style
        = {.kind = kind, .position = CaptionPosition::bottom, .sizeScale = 1.0, .anchor = std::nullopt}};
    // 7.2 s lies inside the cue from 6 s to 9 s, so there are words to draw; a time outside it
    // would give a stage without a caption.
    stage->setCaptions(CaptionRenderer::fromTrack(track, 7200ms, QColor(0xFFFF375F)));
    stage->setTimecode(u"0:07"_s);
    stage->setAspectLabel(u"16:9"_s);
    stage->setCentre(new PlayGlyph);
    column->addWidget(stage);

    auto *waveform = new WaveformStrip(&page);
    // Just above the painter's limit of 42, so this shows the tall look with radius 8 and the
    // wider edge.
    waveform->setFixedSize(640, 44);
    // Given before the data, since setting it later asks for no repaint by itself.
    waveform->setBackground(QColor(dark ? 0xFF23262B : 0xFF2C3440));
    waveform->setData(speech());
    column->addWidget(waveform);

    auto *stills = new PipelineFilmstrip(&page);
    stills->setFixedSize(640, 40);
    // The strip is still hidden, so this only stores the settings and loading begins with show.
    // Nine frames over 12 s lie about 1333 ms apart.
    stills->setSettings({.pipeline = pipeline,
                         .path = u"/clips/evening.mp4"_s,
                         .span = 12s,
                         .start = 0us,
                         .frameCount = 9,
                         .frameWidth = 96,
                         .background = QColor(dark ? 0xFF23262B : 0xFFD8DCE2)});
    column->addWidget(stills);
    column->addStretch();

    page.move(0, 0);
    page.show();
    // The window has to reach the screen and the stills have to arrive before the grab, and both
    // need a running event loop.
    pump(400);
    // Grabs from the screen rather than rendering the widget, so the page must really be
    // displayed.
    return page.screen()->grabWindow(page.winId()).save(file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installApplicationFont();
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // With no argument, or an empty one, the images go to the current directory.
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QDir().mkpath(folder);
    const std::pair<CaptionStyleKind, QString> styles[] = {
        {CaptionStyleKind::classic, u"classic"_s},
        {CaptionStyleKind::clean, u"clean"_s},
        {CaptionStyleKind::word, u"word"_s},
        {CaptionStyleKind::karaoke, u"karaoke"_s},
    };
    // A failed shot sets the exit code but does not stop the others; four styles on two pages make
    // eight images.
    int status = 0;
    for (const auto &[kind, name] : styles)
        for (const bool dark : {false, true})
            if (!shoot(kind, dark, folder + u"/canvas-"_s + name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
