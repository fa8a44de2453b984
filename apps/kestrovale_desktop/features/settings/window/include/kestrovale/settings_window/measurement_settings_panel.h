#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace kestrovale {

class DesktopAnalyticsGate;
class DesktopCrashConsent;
class DesktopMeasurement;
class MeasurementIdRow;

/// What the usage data panel shows and edits, and where its links lead.
struct MeasurementPanelInputs {
    std::shared_ptr<DesktopMeasurement> measurement;
    /// Gives the measurement identifier once measuring has started; none:
    /// no identifier row.
    std::shared_ptr<DesktopAnalyticsGate> gate;
    /// None: no crash-report switch and no link about reports.
    std::shared_ptr<DesktopCrashConsent> crash;
    /// The pages on what is measured and on what a crash report holds; a
    /// link is left out while its page or `openPage` is missing.
    std::optional<QUrl> measurementPage;
    std::optional<QUrl> crashPage;
    /// Opens a page in the user's browser.
    std::function<void(const QUrl &)> openPage;
};

/// The usage data section: switches for usage measurement and for counting
/// the user's devices as one person, the measurement identifier while
/// measuring runs, what on and off mean, and the crash-report switch. It
/// keeps no state: it rebuilds whenever the measurement, the gate or the
/// crash consent tells of a change, keeping the identifier row (and so
/// whether it was copied) while the identifier stays the same.
class MeasurementSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit MeasurementSettingsPanel(MeasurementPanelInputs inputs, QWidget *parent = nullptr);
    ~MeasurementSettingsPanel() override;

    /// A keyed part ("measurement.tier1", "measurement.id", "crash.more", ...), or null.
    QWidget *part(const QString &key) const;

private:
    void rebuild();

    MeasurementPanelInputs m_inputs;
    QWidget *m_body = nullptr;
    QPointer<MeasurementIdRow> m_idRow;
};

} // namespace kestrovale
