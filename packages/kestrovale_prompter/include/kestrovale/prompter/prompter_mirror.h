#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QTransform>
#include <QWidget>

#include <optional>

namespace kestrovale {

/// The one left-to-right mirror of an output, for reading through mirror
/// glass. It stacks its layers over its whole area (the prompter text, then
/// the reading line above it); the layers paint themselves and ask the
/// mirror for their transform, their pointer positions and their insets, so
/// everything an output shows flips together. Mirroring is horizontal only.
class PrompterMirror : public QWidget
{
    Q_OBJECT

public:
    explicit PrompterMirror(QWidget *parent = nullptr);

    void setMirrored(bool mirrored);
    bool isMirrored() const { return m_mirrored; }

    /// Adds a layer above the ones added before; it fills the mirror.
    void addLayer(QWidget *layer);

    /// The display's safe insets around the mirror, physical sides; the
    /// window's own unless set (a test places a cut-out here).
    void setDisplayInsets(std::optional<QMarginsF> insets);
    QMarginsF displayInsets() const;

    /// The nearest mirror among `widget` and its ancestors; null when none.
    static const PrompterMirror *of(const QWidget *widget);
    /// (-1, 0, 0, 1, width, 0) when mirrored, else identity.
    static QTransform transform(bool mirrored, double width);
    /// `insets` with left and right swapped when mirrored.
    static QMarginsF flipped(const QMarginsF &insets, bool mirrored);

    /// What a layer `widget` (filling its mirror) paints with: its
    /// mirror's transform for its width; identity outside any mirror.
    static QTransform transformFor(const QWidget *widget);
    /// A pointer position over `widget` in the coordinates it paints in.
    static QPointF pointerFor(const QWidget *widget, QPointF position);
    /// The safe insets `widget` lays out with: the display's, swapped when
    /// mirrored, so the flip brings them back to their physical side.
    static QMarginsF safeInsetsFor(const QWidget *widget);

Q_SIGNALS:
    void mirroredChanged(bool mirrored);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void repaintLayers();

    bool m_mirrored = false;
    std::optional<QMarginsF> m_displayInsets;
};

} // namespace kestrovale
