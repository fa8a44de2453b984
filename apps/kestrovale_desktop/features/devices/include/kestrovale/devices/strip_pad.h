#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/devices/strip_placing.h"
#include "kestrovale/session/session_screen_messages.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QAbstractButton;

namespace kestrovale {

/// A small picture of one display of a screen with the screen's strip on
/// it. The user drags the strip ("strip-pad-move") to move it, drags its
/// corner ("strip-pad-corner") to resize it, or taps one of the buttons of
/// the screen's other displays on the right ("strip-pad-display-" and the
/// display id) to move it there. Every placement goes to `place` in the
/// display's units, throttled as `StripPlacing` describes; the picture only
/// scales them. Without displays the pad shows nothing and sends nothing.
class StripPad final : public QWidget
{
    Q_OBJECT

public:
    StripPad(StripState state, bool snap, StripPlacing::Place place,
             std::shared_ptr<TimerSource> timers = TimerSource::system(),
             std::chrono::milliseconds sendInterval = StripPlacing::defaultSendInterval,
             QWidget *parent = nullptr);
    ~StripPad() override;

    /// The screen's latest report; a frame the user placed is kept over it
    /// until the hold after the release has passed.
    void setStripState(StripState state);
    void setSnap(bool snap);
    const StripPlacing &placing() const { return m_placing; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Screen;
    class DragArea;

    void relayout();
    void rebuildDisplayButtons();
    double scale() const;

    StripPlacing m_placing;
    Screen *m_screen;
    QWidget *m_strip;
    DragArea *m_move;
    DragArea *m_corner;
    QHash<QString, QAbstractButton *> m_displayButtons;
};

inline constexpr QStringView stripPadScreenKey = u"strip-pad-screen";
inline constexpr QStringView stripPadStripKey = u"strip-pad-strip";
inline constexpr QStringView stripPadMoveKey = u"strip-pad-move";
inline constexpr QStringView stripPadCornerKey = u"strip-pad-corner";
/// Followed by the display id.
inline constexpr QStringView stripPadDisplayKeyPrefix = u"strip-pad-display-";

} // namespace kestrovale
