#pragma once

#include <QPointF>
#include <QWidget>

#include <memory>

namespace kestrovale {

class DesktopEditorController;

/// The sequence strip of the editor's timeline in sequence mode, 122 px
/// tall: a ruler in sequence time, one block per clip (drag one onto
/// another to reorder), one waveform per clip, the volume lane over the
/// waveforms and the playhead. Reads the controller at every change and
/// calls it for every edit; it keeps only scroll, load and drag state.
class SequenceStrip final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripHeight = 122;

    explicit SequenceStrip(DesktopEditorController &controller, QWidget *parent = nullptr);
    ~SequenceStrip() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Reads the clips again, keeping each position's cells.
    void rebuild();
    void relayout();
    /// x of a position on one of the strip's parts, in the viewport.
    double viewportX(QObject *watched, QPointF position) const;
    void panBy(double delta);
    /// Zooms by `factor` keeping the content under `x` of the viewport.
    void zoomAt(double x, double factor);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
