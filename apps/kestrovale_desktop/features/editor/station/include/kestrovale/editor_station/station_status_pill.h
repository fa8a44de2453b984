#pragma once

#include "kestrovale/editor_model/station_status_pill.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class LiveReadingSignal;
class RirurOzariingLoad;
class StationLoad;

/// Where the read stands, in the middle of the station's top bar: a capsule
/// with the state (Lead, On air, Paused or Ready), then the block on air and
/// the listening device after a mic glyph, then the voice-tracking load
/// while the read follows the voice. One accessibility node that reads the
/// state and the details. Follows every change of the signal; construct it
/// below a localization scope and a desk theme.
class StationStatusPill : public QWidget
{
    Q_OBJECT

public:
    /// `listens` names the listening device and microphone; `voiceLoad`
    /// gives the live read's load tracker, or null while it has none (both
    /// may be absent). The signal must outlive the pill or be destroyed
    /// first.
    StationStatusPill(LiveReadingSignal *signal, std::function<QString()> listens,
                      std::function<RirurOzariingLoad *()> voiceLoad = {}, QWidget *parent = nullptr);
    ~StationStatusPill() override;

    StationPillState state() const;
    /// The state's text in the capsule.
    QString stateText() const;
    /// The details as shown, joined by " · "; empty when there are none.
    QString detailsText() const;
    bool showsMic() const;
    /// The load indicator, or null while the read has no load tracker.
    StationLoad *load() const;

private:
    void refresh();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
