#pragma once

#include "kestrovale/editor_station/station_parts.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class LiveReadingSignal;
class RirurOzariingLoad;
class StationStatusPill;

/// The station's top bar, 46 high with a divider below: the status pill in
/// the middle and the info button at the end; in the narrow form also
/// "Chapters" at the start (opens the blocks sheet) and "Devices" before
/// the info button, since the rail and the devices pane are left out.
class StationTopBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 46;
    static constexpr int sideWidth = 150;

    /// `voiceLoad` is handed to the pill. The signal and the show model of
    /// `parts` must outlive the bar or be destroyed first.
    StationTopBar(LiveReadingSignal *signal, StationParts parts, bool wide, std::function<void()> onBlocks,
                  std::function<RirurOzariingLoad *()> voiceLoad = {}, QWidget *parent = nullptr);
    ~StationTopBar() override;

    bool wide() const;
    void setWide(bool wide);
    StationStatusPill *pill() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
