#include "kestrovale/settings_window/measurement_settings_panel.h"

#include "themed.h"

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/measurement_panel_rows.h"
#include "kestrovale/settings_window/settings_row.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QLabel *paragraph(const QString &text, const QString &key, QWidget *parent)
{
    QLabel *label = themedText(
        text, 12, QFont::Normal, [](const DeskColors &c) { return c.text3; }, parent);
    label->setObjectName(key);
    label->setContentsMargins(0, 2, 0, 8);
    return label;
}

} // namespace

MeasurementSettingsPanel::MeasurementSettingsPanel(MeasurementPanelInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(u"settings-usageData"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_inputs.measurement)
        connect(m_inputs.measurement.get(), &DesktopMeasurement::changed, this,
                &MeasurementSettingsPanel::rebuild);
    if (m_inputs.gate)
        connect(m_inputs.gate.get(), &DesktopAnalyticsGate::clientChanged, this,
                &MeasurementSettingsPanel::rebuild);
    if (m_inputs.crash)
        connect(m_inputs.crash.get(), &DesktopCrashConsent::answerChanged, this,
                &MeasurementSettingsPanel::rebuild);
    rebuild();
}

MeasurementSettingsPanel::~MeasurementSettingsPanel() = default;

QWidget *MeasurementSettingsPanel::part(const QString &key) const
{
    return m_body ? m_body->findChild<QWidget *>(key) : nullptr;
}

void MeasurementSettingsPanel::rebuild()
{
    // Taken out of the window by a rebuild around it, the panel still hears
    // the change that led there; it only waits to be deleted.
    if (!l10n::LocalizationScope::of(this) || !m_inputs.measurement)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const std::shared_ptr<DesktopMeasurement> measurement = m_inputs.measurement;
    const bool measuring = measurement->measuring();
    const bool counted = measurement->counting() == DesktopFleetCounting::granted;

    // The old rows may hold the switch whose tap led here.
    QWidget *old = m_body;
    m_body = new QWidget(this);
    QVBoxLayout *column = settingsPanelColumn(m_body, texts.secUsageData());

    auto *tier1 = new MeasurementSwitchRow(
        texts.measurement(), texts.measurementRowSub(), measuring,
        [measurement](bool on) { measurement->setMeasuring(on); }, m_body);
    tier1->setObjectName(u"measurement.tier1"_s);
    column->addWidget(tier1);

    // Counting is a choice about what measuring sends: kept while measuring
    // is off, but neither shown as on nor changeable then.
    QString countingNote = texts.measurementFleetUnavailable();
    std::function<void(bool)> setCounting;
    if (measuring) {
        countingNote = counted ? texts.measurementFleetOn() : texts.measurementFleetOff();
        setCounting = [measurement](bool on) {
            measurement->setCounting(on ? DesktopFleetCounting::granted : DesktopFleetCounting::refused);
        };
    }
    auto *tier2 = new MeasurementSwitchRow(texts.measurementFleetRow(), countingNote, measuring && counted,
                                           std::move(setCounting), m_body);
    tier2->setObjectName(u"measurement.tier2"_s);
    column->addWidget(tier2);
    if (measuring)
        column->addWidget(paragraph(texts.measurementFleetDetail(), u"measurement.fleetDetail"_s, m_body));

    // The identifier of a withdrawn client is not shown, whichever of the
    // measurement and the gate tells of the change first.
    const std::optional<QString> id = measuring && m_inputs.gate ? m_inputs.gate->deviceId() : std::nullopt;
    if (!id) {
        m_idRow = nullptr;
    } else if (m_idRow && m_idRow->identifier() == *id) {
        // The same identifier keeps its row, and with it "Copied".
        m_idRow->setParent(m_body);
        m_idRow->show();
    } else {
        m_idRow = new MeasurementIdRow(*id, m_body);
        m_idRow->setObjectName(u"measurement.id"_s);
    }
    if (m_idRow)
        column->addWidget(m_idRow);

    column->addWidget(paragraph(texts.measurementFooter(), u"measurement.footer"_s, m_body));
    const auto link = [this, column](const QString &label, const std::optional<QUrl> &page,
                                     const QString &key) {
        if (!page || !m_inputs.openPage)
            return;
        auto *button = new DeskButton(
            label, [open = m_inputs.openPage, page = *page] { open(page); },
            {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::sm, .icon = u"arrowUpRight"_s}, m_body);
        button->setObjectName(key);
        column->addWidget(button, 0, Qt::AlignLeft);
    };
    link(texts.measurementWhat(), m_inputs.measurementPage, u"measurement.what"_s);

    if (const std::shared_ptr<DesktopCrashConsent> crash = m_inputs.crash) {
        column->addSpacing(12);
        auto *reports = new MeasurementSwitchRow(
            texts.crashRow(), texts.crashFooter(), crash->reporting(),
            [crash](bool on) { crash->setReporting(on); }, m_body);
        reports->setObjectName(u"crash.reports"_s);
        column->addWidget(reports);
        link(texts.crashAskMore(), m_inputs.crashPage, u"crash.more"_s);
    }
    layout()->addWidget(m_body);
    // Shown now rather than at the next turn of the loop, so that the kept
    // row is never out of sight.
    m_body->show();
    retire(old);
}

} // namespace kestrovale
