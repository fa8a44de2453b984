#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class LiveReadingSignal;

/// The station's bottom bar, 58 high with a divider above: To top, the
/// block arrows round the play disc, the mode switch, the speed stepper
/// (auto-scroll only), Lead and Read here in a row that scrolls sideways,
/// then End. Below `stationCompactBelowWidth` the commands are icon buttons
/// whose tooltips carry their hints; otherwise small buttons with key caps.
/// Every action goes to the signal, which drops it while no read is live.
/// Construct it below a localization scope and a desk theme.
class StationTransport : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 58;

    /// `onReadHere` absent disables Read here; `onEnd` is run by End (the
    /// owner asks `confirmStationEnd` before it stops the read). The signal
    /// must outlive the transport or be destroyed first.
    StationTransport(LiveReadingSignal *signal, std::function<void()> onReadHere, std::function<void()> onEnd,
                     QWidget *parent = nullptr);
    ~StationTransport() override;

    /// The commands are icon buttons now.
    bool compact() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildRow();
    void refresh();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
