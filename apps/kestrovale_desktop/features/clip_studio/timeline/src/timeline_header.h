#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

class DeskIconButton;

/// What the header shows: the playhead's time code, in sequence mode the
/// sequence's length and the hint, and whether snapping is on.
struct TimelineHeaderState {
    QString playhead;
    /// Set in sequence mode only.
    std::optional<QString> sequenceDuration;
    bool snap = false;

    friend bool operator==(const TimelineHeaderState &, const TimelineHeaderState &) = default;
};

/// The timeline's header row: time codes, the snap button and, in sequence
/// mode, the hint on how to use the strip. A press on the snap button asks
/// for the opposite of the shown state.
class TimelineHeader final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideInset = 12;

    TimelineHeader(std::function<void(bool snap)> onSnap, QWidget *parent = nullptr);

    void setState(TimelineHeaderState state);
    const TimelineHeaderState &state() const { return m_state; }
    DeskIconButton *snapButton() const { return m_snap; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /// Where the time codes end: the snap button stands 12 px further.
    double timeCodesWidth() const;
    void placeSnap();

    std::function<void(bool)> m_onSnap;
    TimelineHeaderState m_state;
    DeskIconButton *m_snap;
};

} // namespace kestrovale
