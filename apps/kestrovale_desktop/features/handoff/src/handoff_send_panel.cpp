/*
 * Builds the Send tab for the chosen device: a heading, a hint, the outcome of the last push if
 * the state has one, and a row with a Send button for each sendable script. The library is
 * filtered before any row is made. A press calls the state with that row's script, and the outcome
 * is read from the state under the device's key at the next build. The state must outlive the
 * panel, since the buttons refer to it.
 */
#include "handoff_send_panel.h"

#include "handoff_glyph_line.h"
#include "handoff_scroll_column.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/handoff/handoff_modal.h"
#include "kestrovale/handoff/handoff_sheet_state.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Fixed status colours, opaque through the leading 0xFF; the other colours come from desk().
constexpr QRgb doneGreen = 0xFF30D158;
constexpr QRgb warningOrange = 0xFFFF9F0A;

/// The 4 by 26 bar in a text's cover colour.
class CoverBar final : public QWidget
{
public:
    CoverBar(QRgb color, QWidget *parent) : QWidget(parent), m_color(color) { setFixedSize(4, 26); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(m_color));
        painter.drawRoundedRect(rect(), 2, 2);
    }

private:
    QRgb m_color;
};

// One object name covers every outcome, so the line can be found without knowing how the push
// ended. A failure uses the general transfer text and leaves out the device name.
QWidget *statusLine(HandoffPushOutcome outcome, const QString &name, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    QWidget *line = nullptr;
    // Each case has to set `line`, which is dereferenced right after the switch; a new outcome
    // needs a case here.
    switch (outcome) {
    case HandoffPushOutcome::sent:
        line = handoffGlyphLine(u"info"_s, colors.text2, texts.handoffSent(name), colors.text2, parent);
        break;
    case HandoffPushOutcome::accepted:
        line = handoffGlyphLine(u"check"_s, doneGreen, texts.handoffAccepted(name), colors.text, parent);
        break;
    case HandoffPushOutcome::declined:
        line = handoffGlyphLine(u"info"_s, warningOrange, texts.handoffDeclined(name), colors.text, parent);
        break;
    case HandoffPushOutcome::failed:
        line = handoffGlyphLine(u"info"_s, warningOrange, texts.handoffTransferError(), colors.text, parent);
        break;
    }
    line->setObjectName(handoffSendStatusKey.toString());
    return line;
}

QWidget *scriptRow(HandoffSheetState &state, const Script &script, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 4, 4);
    line->setSpacing(10);
    line->addWidget(new CoverBar(QRgb(script.coverColor()), row));
    // A title of nothing but spaces counts as missing, and a real one is shown without its outer
    // spaces.
    const QString title = script.title().trimmed().isEmpty() ? texts.handoffUntitledScript()
                                                             : script.title().trimmed();
    QLabel *label = deskTextLine(title, 12.5, QFont::Normal, colors.text, row);
    // Lets a long title give way when the row gets narrow, so the Send button keeps its place.
    label->setMinimumWidth(40);
    line->addWidget(label, 1);
    // The script is captured by value on purpose. It refers to an element of a list local to
    // handoffSendPanel, which is gone by the time the button is pressed; the state is captured by
    // reference.
    auto *send = new DeskButton(
        texts.handoffSend(), [&state, script] { state.send(script); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"send"_s}, row);
    send->setObjectName(handoffSendKeyPrefix.toString() + script.id());
    line->addWidget(send);
    return row;
}

} // namespace

// Drops a script only if title and text are both blank. One with text but no title stays and is
// listed under the untitled name.
QList<Script> handoffSendableScripts(const QList<Script> &library)
{
    QList<Script> sendable;
    for (const Script &script : library) {
        if (!script.title().trimmed().isEmpty() || !script.text().trimmed().isEmpty())
            sendable.append(script);
    }
    return sendable;
}

QWidget *handoffSendPanel(HandoffSheetState &state, const QList<Script> &library, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    // A device without a name is called by a general phrase, used in both the hint and the status
    // line.
    const QString name = state.chosenName().isEmpty() ? texts.handoffADevice() : state.chosenName();
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(deskTextLine(texts.handoffSendScriptTitle(), 14, QFont::DemiBold, colors.text, panel));
    QLabel *hint = deskTextLine(texts.handoffSendScriptHint(name), 12, QFont::Normal, colors.text2, panel);
    hint->setWordWrap(true);
    column->addWidget(hint);
    // The outcome is looked up by the chosen device's key, so a push to another device does not
    // show here. With no device chosen or nothing pushed, the line is left out.
    if (const std::optional<QString> key = state.chosenKey()) {
        if (const std::optional<HandoffPushOutcome> outcome = state.pushOutcomeFor(*key))
            column->addWidget(statusLine(*outcome, name, panel));
    }
    column->addSpacing(6);
    const QList<Script> sendable = handoffSendableScripts(library);
    // The heading, hint and status are already in place, so only the list is replaced by a note.
    if (sendable.isEmpty()) {
        column->addWidget(deskTextLine(texts.handoffNoScripts(), 12.5, QFont::Normal, colors.text3, panel));
        column->addStretch(1);
        return panel;
    }
    const HandoffScrollColumn list = handoffScrollColumn(panel);
    QScrollArea *const scroll = list.area;
    QVBoxLayout *const rows = list.column;
    QWidget *const content = scroll->widget();
    rows->setContentsMargins(0, 0, 10, 0);
    rows->setSpacing(2);
    for (const Script &script : sendable)
        rows->addWidget(scriptRow(state, script, content));
    // Keeps a few rows at the top rather than spread over the scroll area.
    rows->addStretch(1);
    column->addWidget(scroll, 1);
    return panel;
}

} // namespace kestrovale
