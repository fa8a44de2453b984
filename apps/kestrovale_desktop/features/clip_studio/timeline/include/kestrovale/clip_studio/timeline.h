#pragma once

#include <QWidget>

#include <memory>

namespace kestrovale {

class DesktopEditorController;
class TimerSource;

/// The band at the bottom of the video editor: a header with the playhead's
/// time code and the snap button, the sequence strip when the project holds
/// two or more clips, and the track heads beside the track (ruler, frames,
/// waveform, caption chips, trim and playhead). Reads the controller at
/// every change and calls it for every edit; it keeps only scroll and
/// gesture state.
class Timeline final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int singleHeight = 208;
    static constexpr int sequenceHeight = 348;
    static constexpr int headerHeight = 34;

    explicit Timeline(DesktopEditorController &controller, QWidget *parent = nullptr);
    /// `timers` time how long a still press waits before it scrubs.
    Timeline(DesktopEditorController &controller, std::shared_ptr<TimerSource> timers,
             QWidget *parent = nullptr);
    ~Timeline() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
