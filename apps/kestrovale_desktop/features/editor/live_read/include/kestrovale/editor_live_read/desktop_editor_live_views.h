#pragma once

#include "kestrovale/editor/editor_live_views.h"
#include "kestrovale/editor_station/station_parts.h"

#include <QPointer>

#include <optional>

namespace kestrovale {

class LiveReadingSignal;

/// The program's views of the live read around the editor screen: the
/// reading dock under the plain layout and, when the shell gives the
/// station's parts, the editing station's controls, all over one live
/// reading signal.
class DesktopEditorLiveViews final : public EditorLiveViews
{
public:
    /// `station` none: the screen never turns into the station.
    DesktopEditorLiveViews(LiveReadingSignal &signal, std::optional<StationParts> station);

    QWidget *readingDock(QWidget *parent) override;
    bool offersStation() const override;
    QWidget *stationTopBar(QWidget *parent, bool wide, std::function<void()> onBlocks) override;
    QWidget *voiceNotice(QWidget *parent) override;
    QWidget *blockRail(QWidget *parent, std::function<QString()> shownText,
                       std::function<void(int block)> onPick) override;
    QWidget *undoChip(QWidget *parent) override;
    QWidget *devicesPane(QWidget *parent) override;
    QWidget *transport(QWidget *parent, std::function<void()> onEnd) override;
    void showBlocks(QWidget *context, QString shownText, std::function<void(int block)> onPick) override;
    QCoro::Task<bool> confirmEnd(QWidget *context) override;

private:
    QPointer<LiveReadingSignal> m_signal;
    std::optional<StationParts> m_station;
};

} // namespace kestrovale
