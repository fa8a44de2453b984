/*
 * Builds the sheet's main page and keeps it in step with the card state. The constructor makes the
 * fixed widgets once, and refresh() copies the state into them, remaking the nearby rows only when
 * they differ from those shown. Typing, submitting and tapping go straight to the state; this
 * class decides nothing about them itself.
 */
#include "add_device_main_body.h"

#include "add_device_rows.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/notice_style/desk_notice_style.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Passing both ends makes lists of different length unequal, and order counts. The status is
// compared as well, since a row's text can change while its device does not.
bool sameRows(const QList<NearbyRow> &a, const QList<NearbyRow> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const NearbyRow &x, const NearbyRow &y) {
        return x.device == y.device && x.status == y.status && x.tap == y.tap;
    });
}

} // namespace

AddDeviceMainBody::AddDeviceMainBody(AddDeviceCardState &state, QWidget *parent)
    : AddDeviceBody(state, parent)
{
    m_phase = AddDevicePhase::main;
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionLabel(texts.devicesNearbyHeader(), nullptr, this));
    column->addSpacing(8);
    m_nearby = new QVBoxLayout;
    m_nearby->setContentsMargins(0, 0, 0, 0);
    m_nearby->setSpacing(2);
    column->addLayout(m_nearby);
    column->addSpacing(18);

    m_entry = new DeskField(
        DeskFieldOptions{.icon = u"link"_s,
                         .placeholder = texts.sessionCodeLinkOrAddress(),
                         .value = state.entryText(),
                         .onChanged =
                             [this](const QString &text) {
                                 // Inside the constructor the parameter named state hides the
                                 // method, hence this->state(). The refresh that follows brings
                                 // the error and the button in line with the new text.
                                 this->state().setEntryText(text);
                                 refresh();
                             },
                         .onSubmitted = [this](const QString &) { this->state().submitEntry(); }},
        this);
    m_entry->setObjectName(addDeviceEntryKey.toString());
    column->addWidget(m_entry);

    m_error = deskTextLine(QString(), 12, QFont::Normal, deskNoticeStyle(colors).warningColor, this);
    m_error->setObjectName(addDeviceEntryErrorKey.toString());
    m_error->setContentsMargins(2, 6, 2, 0);
    column->addWidget(m_error);
    column->addSpacing(12);

    m_go = new DeskButton(
        texts.sourceConnectAction(), [this] { this->state().submitEntry(); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, this);
    m_go->setObjectName(addDeviceEntryGoKey.toString());
    column->addWidget(m_go, 0, Qt::AlignRight);
    column->addStretch();
    // Must come last: refresh() uses the entry, the error line and the button without testing
    // them.
    refresh();
}

void AddDeviceMainBody::refresh()
{
    const QList<NearbyRow> rows = state().nearbyRows();
    // On the first pass an empty list equals the empty m_rows, so without the flag the waiting
    // line would never be made.
    if (!m_rowsShown || !sameRows(rows, m_rows))
        showNearby(rows);
    m_entry->setValue(state().entryText());
    const std::optional<QString> error = state().entryError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_go->setDisabledState(!state().canSubmitEntry());
}

void AddDeviceMainBody::showNearby(const QList<NearbyRow> &rows)
{
    m_rows = rows;
    m_rowsShown = true;
    // takeAt() hands the layout item to the caller, who deletes it; the widget inside is not owned
    // by the item and is dealt with separately.
    while (QLayoutItem *item = m_nearby->takeAt(0)) {
        // Later: the row may be running its own tap now.
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden now and loses its name,
            // leaving a search by name to find only the new row.
            widget->hide();
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        delete item;
    }
    if (rows.isEmpty()) {
        const DeskColors &colors = desk(this);
        QLabel *waiting = deskTextLine(l10n::l10n(this).handoffWaiting(), 13, QFont::Normal, colors.text3,
                                       this);
        waiting->setContentsMargins(2, 12, 2, 12);
        m_nearby->addWidget(waiting);
        // A child added to a parent that is already visible stays hidden until it is shown.
        waiting->show();
        return;
    }
    for (const NearbyRow &row : rows) {
        // The callback keeps its own copy of the id, because it outlives the list this row is read
        // from.
        const QString id = row.device.id;
        QWidget *shown = addDeviceNearbyRow(
            row, [this, id] { state().tapNearby(id); }, this);
        m_nearby->addWidget(shown);
        shown->show();
    }
}

} // namespace kestrovale
