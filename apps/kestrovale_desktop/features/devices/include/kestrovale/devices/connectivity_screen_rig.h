#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/session/screen_rig_state.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

class DesktopConnectivity;

/// Which way the text size steps.
enum class RigStep { minus = -1, plus = 1 };

/// The text scale as the rig dialog shows it: whole percent, to the nearest,
/// held within a million either way (100 for a scale that is not a number).
int screenRigPercentOf(double textScale);

/// What one screen's report (or its absence) lets the rig dialog show and ask.
/// The text size moves in steps of 10 % inside 80 to 300 %; a screen already
/// outside that range can only step back towards it.
struct ScreenRigReading {
    static constexpr int stepPercent = 10;
    static constexpr int minPercent = 80;
    static constexpr int maxPercent = 300;

    std::optional<ScreenRigState> report;

    bool reported() const { return report.has_value(); }
    /// Off without a report.
    bool mirrorH() const { return report && report->mirrorHorizontal; }
    bool mirrorV() const { return report && report->mirrorVertical; }
    std::optional<int> percent() const;
    /// "85%", or "—" without a report.
    QString textSizeLabel() const;
    bool canStep(RigStep step) const;
    /// The text scale one step asks for; none where that step is closed.
    std::optional<double> steppedScale(RigStep step) const;
};

/// One screen's rig as the hub knows it: the last report read afresh on every
/// ask, and changes sent to the screen. The screen applies a change and reports
/// again; nothing here keeps a value. Listeners hear every change of the hub.
/// A hub that went away reports nothing and sends nothing.
class ConnectivityScreenRig
{
public:
    explicit ConnectivityScreenRig(DesktopConnectivity &hub);

    std::optional<ScreenRigState> screenRigOf(const QString &deviceId) const;
    ScreenRigReading readingOf(const QString &deviceId) const;
    /// Each value none keeps it; the hub drops the ask without the screen's channel.
    void setScreenRig(const QString &deviceId, std::optional<bool> mirrorH, std::optional<bool> mirrorV,
                      std::optional<double> textScale) const;
    /// Sends the scale one step away from the reported one; nothing where the
    /// step is closed (no report, or at the end of the range).
    void stepTextSize(const QString &deviceId, RigStep step) const;
    ScopedConnection observe(std::function<void()> listener) const;

private:
    QPointer<DesktopConnectivity> m_hub;
};

} // namespace kestrovale
