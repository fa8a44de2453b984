/*
 * Lays out one caption line and links its three controls to the controller: the start scrubs, the
 * field writes each edit to the cue at `m_index`, and the button removes that cue. Data flows one
 * way after construction, from the field to the controller. The row sets its own height from the
 * wrapped text, on edits and on width changes, and its colours are read from the theme at each
 * paint.
 */
#include "cue_row.h"

#include "cue_start_button.h"
#include "kestrovale/clip_studio/clip_time_code.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_text_area_box.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QEvent>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// A line grows with its text up to this many lines, then scrolls.
constexpr int tallestLines = 5;

} // namespace

CueRow::CueRow(DesktopEditorController &controller, int index, const CaptionCue &cue, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_index(index), m_seenCue(cue)
{
    // Captured by value, so the shown time and the scrub target stay fixed for the row's life. A
    // cue with a new start needs a new row, which `cueRowKey` brings about by putting the start in
    // the key.
    const auto start = cue.range().start;
    m_start = new CueStartButton(
        clipTimeCode(start),
        [this, start] {
            // The cue's start is a time of the clip's own media, also in
            // sequence mode.
            m_controller.scrubActiveLocal(start);
        },
        this);
    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("cueText"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setTabChangesFocus(true);
    m_field->document()->setDocumentMargin(1);
    m_field->viewport()->setAutoFillBackground(false);
    // Set before `textChanged` is connected, so making a row does not write the text back to the
    // controller.
    m_field->setPlainText(cue.text());
    // Wrapping depends on the width the layout gives: the height follows
    // resizes as well as edits.
    m_field->viewport()->installEventFilter(this);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        m_controller.updateCueText(m_index, m_field->toPlainText());
    });
    m_delete = new DeskIconButton(
        QStringLiteral("trash"), [this] { m_controller.removeCue(m_index); }, {.iconSize = 14, .boxSize = 24},
        this);
    m_delete->setObjectName(QStringLiteral("cueDelete"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 6, 7);
    row->setSpacing(8);
    row->addWidget(m_start, 0, Qt::AlignTop);
    row->addWidget(m_field, 1);
    row->addWidget(m_delete, 0, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    retranslate();
    fitHeight();
}

void CueRow::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_start->setActive(active);
    update();
}

void CueRow::retranslate()
{
    // The constructor may run before a scope can be found; `SubtitlesTab` calls this again for
    // each row at every refresh.
    if (!l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_field->setPlaceholderText(texts.editorCapPlaceholder());
    if (m_delete->options().tooltip != texts.deleteAction())
        m_delete->setTooltip(texts.deleteAction());
}

// Measures the wrapped text, turns it into a line count from 1 to 5 and fixes the field's height
// to that count. With a line spacing of 16, text 48 high gives 48 / 16 - 0.01 = 2.99, so 3 lines
// and 3 * 16 + 4 = 52 pixels; seven lines are held at 5, so 84 pixels. The 0.01 keeps a tiny
// rounding excess from adding a line.
void CueRow::fitHeight()
{
    const QFontMetricsF metrics(m_field->font());
    const double margin = m_field->document()->documentMargin();
    // Before the first layout the viewport can be narrower than its margins. The width is held at
    // 1 or more, and the resize that follows measures again with the real width.
    const double wrapWidth = std::max(1.0, m_field->viewport()->width() - 2 * margin);
    const QString text = m_field->toPlainText().isEmpty() ? QStringLiteral(" ") : m_field->toPlainText();
    const double textHeight
        = metrics.boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap, text).height();
    const double lines = std::clamp(std::ceil(textHeight / metrics.lineSpacing() - 0.01), 1.0,
                                    double(tallestLines));
    const auto linesHigh = [&](double count) {
        return static_cast<int>(std::ceil(count * metrics.lineSpacing() + 4));
    };
    m_field->setFixedHeight(linesHigh(lines));
    // The start stands level with the first line.
    m_start->setFixedHeight(linesHigh(1));
}

bool CueRow::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it still goes to the base class, so the viewport handles its own
    // resize as usual.
    if (watched == m_field->viewport() && event->type() == QEvent::Resize)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

void CueRow::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const DeskColors &colors = desk(this);
    // Only set when it differs, so painting does not restyle the field again.
    applyDeskFieldColors(*m_field, colors);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset puts the middle of the 1 pixel border on pixel centres and keeps its
    // outer half inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_active) {
        QColor border = QColor::fromRgba(colors.accent);
        border.setAlphaF(0.4f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(QColor::fromRgba(colors.accentSoft()));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.fill3));
    }
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace kestrovale
