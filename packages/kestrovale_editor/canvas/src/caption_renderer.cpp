/*
 * Turns a caption track and a moment into a picture. fromTrack copies out the style, the cue's
 * words and the active word, so painting no longer needs the track. paint then asks layout to
 * place everything in the frame, fills the boxes first and draws the text runs over them.
 */
#include "kestrovale/editor/canvas/caption_renderer.h"

#include "caption_shadow_cache.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrovale {

CaptionRenderer CaptionRenderer::fromTrack(const CaptionTrack &track, std::chrono::microseconds t,
                                           QColor accent)
{
    // With no cue at t the words stay empty and no word is active, while style and accent are
    // still set.
    CaptionRenderer renderer{.style = track.style, .words = {}, .activeWord = std::nullopt, .accent = accent};
    if (const std::optional<CaptionCue> cue = track.cueAt(t)) {
        renderer.words = cue->words();
        renderer.activeWord = cue->activeWordAt(t);
    }
    return renderer;
}

void CaptionRenderer::paint(QPainter &painter, QSizeF frame) const
{
    const std::optional<CaptionLayout> placed = layout(frame, painter.device());
    if (!placed)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    for (const CaptionShape &shape : placed->shapes) {
        painter.setBrush(shape.color);
        painter.drawRoundedRect(shape.rect, shape.radius, shape.radius);
    }
    const QFont font = captionFont(placed->look, painter.device());
    const QFontMetricsF metrics(font, painter.device());
    // An ascent of 15 and a descent of 5 in a run box 30 high put the baseline at 15 * 30 / 20 =
    // 22.5 below the box's top.
    const double natural = metrics.ascent() + metrics.descent();
    for (const CaptionRun &run : placed->runs) {
        // The line box's extra height is shared above and below in the
        // proportion of the face's ascent to its descent.
        const double baseline = natural > 0.0 ? metrics.ascent() * run.rect.height() / natural
                                              : metrics.ascent();
        // Shadows go down before the run's own text, or they would cover it.
        if (!run.boxed)
            for (const BoxShadow &shadow : placed->look.shadows)
                paintTextShadow(painter, run.text, font, run.rect, baseline, shadow);
        painter.setFont(font);
        painter.setPen(placed->look.color);
        painter.drawText(QPointF(run.rect.left(), run.rect.top() + baseline), run.text);
    }
    painter.restore();
}

} // namespace kestrovale
