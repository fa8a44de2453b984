#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/editor/editor_enums.h"
#include "kestrovale/editor/timeline_geometry.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

struct AudioWaveformData;
class CaptionCueChip;
class DeskThemeScope;
class DesktopEditorController;
class Handle;
class PipelineFilmstrip;
class PlayheadMarker;
class RulerPainter;
class TrimPainter;
class WaveformStrip;

/// The scrolling part of the timeline: the content is the viewport's width
/// times the zoom, moved only by the wheel and by the jumps after a zoom or
/// a new source, never by a drag. A press scrubs; a horizontal drag moves
/// the playhead or the trim handle it started on; the wheel pans; Ctrl or
/// Meta with the wheel, or a pinch, zooms about the pointer.
class TimelineTrack final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int rulerHeight = 22;
    static constexpr int videoLaneTop = 27;
    static constexpr int videoLaneHeight = 54;
    static constexpr int audioLaneTop = 89;
    static constexpr int audioLaneHeight = 36;
    static constexpr int captionLaneTop = 133;
    static constexpr int captionLaneHeight = 22;
    /// The height the geometry is made with; only its width maps times.
    static constexpr int geometryHeight = 108;
    static constexpr double wheelZoomFactor = 1.12;

    /// A press held still this long scrubs before it is released.
    static constexpr std::chrono::milliseconds pressDelay{100};

    TimelineTrack(DesktopEditorController &controller, std::shared_ptr<TimerSource> timers,
                  QWidget *parent = nullptr);
    ~TimelineTrack() override;

    /// Reads the controller again: the layout pass of every change.
    void rebuild();

    /// The mapping at the current content width.
    TimelineGeometry contentGeometry() const;
    QWidget *surface() const { return m_surface; }
    std::optional<TimelineDragTarget> dragTarget() const { return m_dragTarget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Press { none, pending, horizontal, vertical };

    TimelineGeometry geometryAt(double contentWidth) const;
    double durationMs() const;
    double playheadMs() const;
    void place();

    void onPress(QPointF at);
    void onMove(QPointF at);
    void onRelease();
    void tap();
    void cancelPressDelay();
    void apply(double x);

    /// x in the viewport; true when the event was a wheel or a pinch.
    bool onPointerSignal(QEvent *event, QPointF inViewport);
    void panBy(double pixels);
    void zoomAtPointer(double x, double factor);
    void jumpTo(double offset);

    DesktopEditorController &m_controller;
    QWidget *m_surface;
    RulerPainter *m_ruler;
    PipelineFilmstrip *m_filmstrip;
    WaveformStrip *m_waveform;
    QList<CaptionCueChip *> m_chips;
    TrimPainter *m_trim;
    Handle *m_inHandle;
    Handle *m_outHandle;
    PlayheadMarker *m_playhead;
    /// The waveform handed to the strip, kept so an equal one is not handed again.
    std::shared_ptr<const AudioWaveformData> m_waveformData;

    double m_viewportWidth = 0;
    double m_zoom = 1;
    bool m_pointerZoom = false;
    std::optional<QString> m_sourceId;
    std::optional<TimelineDragTarget> m_dragTarget;

    Press m_press = Press::none;
    QPointF m_pressAt;
    bool m_tapped = false;
    QPointer<DeskThemeScope> m_themeScope;
    std::shared_ptr<TimerSource> m_timers;
    std::optional<TimerId> m_pressDelay;
};

} // namespace kestrovale
