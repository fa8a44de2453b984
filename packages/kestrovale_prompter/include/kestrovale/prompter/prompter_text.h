#pragma once

#include "kestrovale/prompter/prompter_layout_model.h"
#include "kestrovale/prompter/reading_line.h"
#include "kestrovale/prompter/reading_mode.h"
#include "kestrovale/prompter/reading_modes.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <QImage>
#include <QMarginsF>
#include <QRgb>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What a `PrompterText` shows; a change arrives as a new set for the same view.
struct PrompterTextInputs {
    /// Told apart by identity: a new object is a new script.
    std::shared_ptr<const TokenizedScript> script;
    std::optional<int> lastToken; ///< the last token read; none before reading begins
    double fontScale = 1.0;
    double largeTextFrom = 700; ///< the view's shortest side from which the base size is 46
    QRgb textColor = 0xFFFFFFFF;
    /// The ground the text is painted on (the reading theme's background).
    QRgb groundColor = 0xFF000000;
    QStringList readers;
    std::function<QString(qint64)> readerLabel;
    bool limitChaseSpeed = false; ///< display windows cap the chase's speed
    ReadingMode readingMode = ReadingMode::glow;
    QRgb fillColor = 0xFFFFD60A; ///< the karaoke bar
    QRgb inkColor = 0xFF000000;  ///< words on the karaoke bar
    int highlightLead = 0;       ///< 0..6 words the highlight runs ahead
    double readingLine = defaultReadingLine;
    std::function<void()> onBeginScrub;
    std::function<void(int)> onSeek;
};

/// The scrolling text of the prompter: paragraphs of words drawn in the
/// reading mode around the head, with cue pills, at a scroll offset set
/// from outside. It paints itself whole (no scroll area); paragraphs that do
/// not change from frame to frame are kept as images.
class PrompterText : public QWidget
{
    Q_OBJECT

public:
    static constexpr double columnInset = 36;

    explicit PrompterText(PrompterTextInputs inputs = {}, QWidget *parent = nullptr);
    ~PrompterText() override;

    void setInputs(PrompterTextInputs inputs);
    const PrompterTextInputs &inputs() const;

    /// The text column's insets at `place`: 36 on each side, raised to the
    /// display's safe insets; top and bottom 0.
    static QMarginsF columnInsets(const QWidget *place);

    /// The scroll offset in logical pixels (fractions kept); it is drawn
    /// at whole device pixels.
    double scrollOffset() const;
    /// Clamped to the scroll extent once the whole text is laid out.
    void setScrollOffset(double offset);
    /// How far laying out paragraphs above the reading line has moved the
    /// offset (so that the text on screen stays put) since this was last
    /// asked; the scrolling moves its own offset along.
    double takeScrollShift();
    /// The largest offset; none until the whole text is laid out.
    std::optional<double> maxScrollOffset() const;

    /// The time of the latest frame, in milliseconds since the frames began:
    /// what passed words fade, the karaoke bar slides and cue pills pulse by.
    void setNow(double nowMs);
    double now() const;
    /// Works the cue pills' opacities out from the current offset and time;
    /// the frame tick calls it before it moves the text.
    void updateMarkerOpacities();
    /// A paragraph's pill opacity: 0 while none is stored.
    double markerOpacity(int paragraph) const;

    /// The layout for the view's current size and inputs, laid out whole.
    const PrompterLayoutModel &layoutModel() const;
    /// The same layout laid out only as far as painting needs now: the
    /// head's paragraph and its neighbours and the paragraphs in view, the
    /// rest at estimated heights; the gaps fill through `layOutMore` between
    /// frames (nearest the reading line first), or at once through `layoutModel`.
    const PrompterLayoutModel &partialLayoutModel() const;
    /// Lays out up to `paragraphs` more; true while some remain.
    bool layOutMore(int paragraphs);
    /// The first token not yet read.
    int head() const;
    const PassedTimes &passedTimes() const;
    const KaraokeLine &karaokeLine() const;
    /// The paragraph redraws on every frame (pills, a fading karaoke bar, or
    /// the words around the head in `glow`).
    bool isParagraphLive(int paragraph) const;
    /// Some paragraph in view redraws on every frame.
    bool hasLiveParagraphInView() const;
    /// A read opened in the text (a script where it had none) shows the
    /// ground while the images of its first view are made between frames
    /// (for at most 150 ms of its time): true once they are ready and the
    /// ground still shows, until a frame draws them.
    bool hasFirstViewToShow() const;
    /// Whether the images of the next frame are still being made between
    /// frames (after the last paint, at the place the text moves on to).
    bool isMakingImagesBetweenFrames() const;

    /// What the view paints, into an image of its size at that pixel ratio,
    /// its images made at once where missing (a read just opened included).
    QImage renderToImage(double devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
