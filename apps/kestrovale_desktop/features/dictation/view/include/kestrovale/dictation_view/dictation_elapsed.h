#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/design/theme/kestrovale_theme.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The listening time as minutes, ":" and two-digit seconds ("0:07",
/// "12:30", "60:00": minutes are not padded and grow past 59); nothing
/// before the first whole second.
QString dictationElapsedText(std::chrono::microseconds elapsed);

/// The dictation panel's clock: shows the sitting's listening time read
/// from `stopwatch`. While listening it reads it again every 250 ms on its
/// timer source; otherwise the timer is cancelled and the last time stays.
class DictationElapsed : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds repaintEvery{250};

    DictationElapsed(std::function<std::chrono::microseconds()> stopwatch, TextStyle style,
                     std::shared_ptr<TimerSource> timers = TimerSource::system(), QWidget *parent = nullptr);
    ~DictationElapsed() override;

    void setListening(bool listening);
    bool listening() const { return m_listening; }
    void setStyle(TextStyle style);

    /// What shows now.
    QString text() const { return m_text; }
    /// Reads the stopwatch again now.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<std::chrono::microseconds()> m_stopwatch;
    TextStyle m_style;
    std::shared_ptr<TimerSource> m_timers;
    std::optional<TimerId> m_timer;
    bool m_listening = false;
    QString m_text;
};

} // namespace kestrovale
