#pragma once

// The state of a `PrompterText`, shared by its two halves: the text, its
// layout and its frames (prompter_text.cpp), and the images its paragraphs
// are kept as, made in frames and between them (prompter_text_images.cpp).

#include "kestrovale/prompter/prompter_text.h"
#include "text/paragraph_painter.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <cmath>
#include <optional>
#include <utility>

namespace kestrovale {

struct PrompterText::Private {
    /// How a paragraph that does not change from frame to frame looks: when this
    /// is equal, its image is still right.
    struct LookKey {
        quint64 generation = 0;
        double devicePixelRatio = 1;
        ReadingMode mode = ReadingMode::glow;
        QRgb text = 0;
        QRgb fill = 0;
        QRgb ink = 0;
        int passedCount = 0;
        int brightCount = 0;
        int barLine = -1;
        double barAlpha = 0;
        QRgb ground = 0;   ///< what an opaque image is composed on; 0 for a transparent one
        int format = 0;    ///< the opaque image's format
        bool live = false; ///< the steady words of a live paragraph, the moving ones left out
        std::pair<int, int> fadingLines{-1, -1}; ///< of a live karaoke paragraph: the lines left out
        friend bool operator==(const LookKey &, const LookKey &) = default;
        /// Whether it differs from `before` only in where the head is.
        bool onlyTheHeadMovedFrom(LookKey before) const
        {
            before.passedCount = passedCount;
            before.brightCount = brightCount;
            return before == *this;
        }
        /// Whether it differs from `before` only in what the head and the
        /// karaoke bar change, whether live or not: the same text, in the
        /// same colours, on the same ground.
        bool onlyTheWordsLooksMovedFrom(LookKey before) const
        {
            before.barLine = barLine;
            before.barAlpha = barAlpha;
            before.live = live;
            before.fadingLines = fadingLines;
            return onlyTheHeadMovedFrom(before);
        }
    };

    struct CachedPills {
        double devicePixelRatio = 0;
        QPointF subPixel;
        CuePillsImage pills;
        QImage flipped; ///< the image's mirror, once a mirrored frame needs it
    };

    /// A band of a kept paragraph's image, turned in place for a mirrored frame.
    struct ImageBand {
        QImage image; ///< in device pixels
        bool mirrored = false;
        /// Where it holds ink (`inkAreaOf`): the rest is the ground, filled
        /// rather than copied.
        QRegion ink;
    };

    struct CachedParagraph {
        LookKey key;
        /// A live paragraph's words left out of its image, drawn over it on
        /// every frame.
        QList<bool> moving;
        /// The paragraph's image (a live one's of its steady words), in bands of
        /// rows by their first row.
        QMap<int, ImageBand> bands;
        /// How its stretches looked in the images (a live paragraph's, or the
        /// bands of large type), to bring them up to a new head.
        QList<TextLook> looks;
    };

    /// What a frame draws of a kept paragraph: where, and which of its bands.
    struct KeptArea {
        QRectF rect; ///< logical; empty where none of it shows
        int fromRow = 0;
        int toRow = 0;
    };

    /// Where a frame draws, or where the next one will: what kept images are
    /// made for.
    struct ViewPlace {
        double drawnOffset = 0;
        QSizeF size;
        FrameFlip flip; ///< the ratio too
        QImage::Format opaqueFormat = QImage::Format_RGB32;
    };

    /// A slice of the time between frames (prompter_text_images.cpp).
    class Slice;

    PrompterText *view = nullptr;
    PrompterTextInputs inputs;
    mutable PrompterLayoutModel model;
    mutable quint64 seenGeneration = ~quint64(0);
    /// Moved by the layout (and only by it) when estimated paragraphs above
    /// the reading line get their real heights.
    mutable double offset = 0;
    /// Where the last frame was drawn, to tell a fast chase, and how far
    /// it had moved since the one before.
    mutable std::optional<double> lastDrawnOffset;
    mutable double lastStep = 0;
    /// The last frame's place, for the work between frames.
    mutable std::optional<ViewPlace> lastPlace;
    /// The largest kept image of the last frame: buffers of its size are
    /// made ready between frames.
    mutable qsizetype largestKeptImage = 0;
    /// The images of the next frame are being made between frames.
    mutable bool preparing = false;
    /// Runs the slices of that work, one per turn of the event loop; it goes
    /// with the text, so no slice outlives it.
    mutable QTimer betweenFrames;
    /// A read just opened (a script in a text that had none): until the
    /// images of its first view are made, frames show the ground.
    mutable bool opening = false;
    double openedAtMs = 0;
    /// The last paint showed the ground for a read opening.
    mutable bool groundShownForOpening = false;
    /// What the layout moved the offset by since the scrolling last asked.
    mutable double shiftForScroller = 0;
    double nowMs = 0;
    PassedTimes passed;
    mutable KaraokeLine karaoke;
    bool created = false;
    mutable bool karaokeStale = true; ///< the head or the layout moved since the bar was placed
    QHash<int, double> markerOpacities;
    QList<int> pillParagraphs;
    mutable int brightHead = -1;
    mutable int brightEndValue = 0;
    mutable QHash<int, CachedParagraph> cache;
    mutable QHash<int, LiveGlyphs> liveGlyphs;
    mutable QHash<int, CachedPills> pillImages;
    mutable QImage focusLayer;
    /// What the focus veil was last tried on: whether it leaves that ground
    /// exactly as it is.
    struct VeilCheck {
        QRgb ground = 0;
        int rows = 0;
        double devicePixelRatio = 0;
        double readingLine = 0;
        QImage::Format format = QImage::Format_RGB32;
        friend bool operator==(const VeilCheck &, const VeilCheck &) = default;
    };
    mutable std::optional<std::pair<VeilCheck, bool>> veilChecked;

    int head() const
    {
        return ReadingModes::head(inputs.lastToken, inputs.highlightLead, inputs.readingMode);
    }

    int brightEnd() const
    {
        const int h = head();
        if (h != brightHead) {
            brightHead = h;
            brightEndValue = ReadingModes::brightEnd(model.script(), h);
        }
        return brightEndValue;
    }

    /// Lays out the whole text, or with `whole` false only what painting
    /// needs now: the head's paragraph and its neighbours, and the
    /// paragraphs in view.
    void ensureLayout(bool whole = false) const;
    /// Takes up the layout's shift in the offset.
    bool followShift() const;
    void refreshKaraokeLine() const;
    bool isLive(int paragraph) const;
    bool textIsLive(int paragraph) const;
    std::optional<QList<int>> barLines(int paragraph) const;
    LookKey lookOf(int paragraph) const;
    /// The words of a live paragraph whose look changes from frame to frame
    /// now: in glow the passed ones still fading (until the head moves, no
    /// other word starts to), in karaoke those on the lines the bar fades on
    /// and off.
    QList<bool> movingWords(int paragraph) const;
    ParagraphLook paragraphLook(int paragraph) const;
    /// With `mayWait`, a read just opened shows the ground until the images
    /// of its first view are made.
    void paint(QPainter &painter, QSizeF size, double devicePixelRatio, bool mayWait) const;
    /// Draws a paragraph's cue pills, their area's top left at `at`, from
    /// an image made once.
    void paintPills(QPainter &painter, int paragraph, QPointF at, double opacity,
                    const FrameFlip &flip) const;
    /// The image of a paragraph's cue pills with their area's top left at
    /// `at`, made where missing.
    CachedPills &pillsImageOf(int paragraph, QPointF at, double devicePixelRatio) const;
    void paintFrame(QPainter &painter, QSizeF size, const FrameFlip &flip, bool mayWait) const;
    /// Where a paragraph's text goes in a frame drawn at `drawnOffset`: on
    /// whole device pixels, so that live and kept paragraphs draw alike.
    QPointF textAt(const ParagraphLayout &layout, double drawnOffset, double devicePixelRatio) const;
    /// An optional paragraph's bar in a frame drawn at `drawnOffset`.
    QRectF barOf(const ParagraphLayout &layout, double drawnOffset) const;
    /// Brings a paragraph's kept images up to its look and makes those of
    /// its rows that `place` shows: in a frame all of them (letting go, in a
    /// `fast` chase, of the bands that left the view), between frames as
    /// many as `slice` has time for, each after its glyphs. Gives what a
    /// frame draws from them, or nothing for a paragraph drawn whole on
    /// every frame.
    std::optional<KeptArea> keepParagraph(int p, const ViewPlace &place, bool fast, Slice *slice) const;
    /// Makes, in a slice of the time between frames, images the next frame
    /// will draw (at the offset the text moves on to, or the view a read
    /// opens on), then memory for later ones; true while some work is left.
    bool prepareSlice() const;
    /// Starts the work between frames, when it is not under way.
    void prepareBetweenFrames() const;
    /// One slice of it, and the next one's turn while work is left.
    void runBetweenFrames() const;
    /// Gives, on an opaque ground, the device pixels of the frame it drew
    /// anything but the ground in (as the frame holds them, mirrored or not).
    QRegion paintParagraphs(QPainter &painter, QSizeF size, double drawnOffset, double devicePixelRatio,
                            int first, int last, const FrameFlip &flip) const;
    /// Veils the frame outside the focus band, only within `inked` (device
    /// pixels) where the veil leaves the ground as it is.
    void veilOutsideTheFocusBand(QPainter &painter, QSizeF size, double devicePixelRatio,
                                 const QRegion &inked) const;
    bool groundIsOpaque() const { return qAlpha(inputs.groundColor) == 255; }

    static QSize devicePixelsOf(QSizeF size, double devicePixelRatio)
    {
        return QSize(int(std::ceil(size.width() * devicePixelRatio)),
                     int(std::ceil(size.height() * devicePixelRatio)));
    }
};

} // namespace kestrovale
