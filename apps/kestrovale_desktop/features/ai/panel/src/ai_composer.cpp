/*
 * Joins a frameless text edit and a send button in one painted box that grows with its text. Each
 * text change first refits the height and then hands the whole text to the callback, while a text
 * set from outside is written only if it differs, which ends the loop between field and caller.
 * The box and its border are painted by this widget and not by the edit, so an event filter
 * watches the edit's focus and asks for a repaint.
 */
#include "ai_composer.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_text_area_box.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int fieldInset = 8;

// Scales the alpha the colour already has, rounded to the nearest step: 255 at 0.4 gives 102.
QRgb withAlpha(QRgb color, double opacity)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), int(qAlpha(color) * opacity + 0.5));
}

} // namespace

AiComposer::AiComposer(std::function<void(const QString &)> onEdited, std::function<void()> onSend,
                       QWidget *parent)
    : QWidget(parent), m_field(new QPlainTextEdit(this))
{
    m_field->setObjectName(aiComposerKey.toString());
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setTabChangesFocus(true);
    m_field->document()->setDocumentMargin(0);
    QFont font = m_field->font();
    setLogicalPixelSize(font, 13);
    m_field->setFont(font);
    m_field->installEventFilter(this);

    m_send = new DeskIconButton(u"send"_s, std::move(onSend),
                                DeskIconButtonOptions{.tooltip = Kbd::forPlatform(u"⌘↵"),
                                                      .iconSize = 16,
                                                      .boxSize = 30,
                                                      .accented = true},
                                this);
    m_send->setObjectName(aiSendKey.toString());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(fieldInset + 2, fieldInset, fieldInset - 2, fieldInset - 2);
    row->setSpacing(6);
    row->addWidget(m_field, 1);
    row->addWidget(m_send, 0, Qt::AlignBottom);

    connect(m_field, &QPlainTextEdit::textChanged, this, [this, onEdited = std::move(onEdited)] {
        fitHeight();
        onEdited(m_field->toPlainText());
    });
    // No text change has been signalled yet, so the first height is set by hand.
    fitHeight();
}

void AiComposer::setText(const QString &text)
{
    // Setting equal text would still reset the cursor and the undo history, so a refresh during
    // typing must not reach `setPlainText`.
    if (m_field->toPlainText() != text)
        m_field->setPlainText(text);
}

void AiComposer::setRefining(bool refining, const QString &hint)
{
    m_field->setPlaceholderText(hint);
    if (m_refining != refining) {
        m_refining = refining;
        update();
    }
}

void AiComposer::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    applyDeskFieldColors(*m_field, colors);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Refining outranks focus: a focused field still gets the fainter border.
    const QRgb border = m_refining ? withAlpha(colors.accent, 0.4)
        : m_field->hasFocus()      ? colors.accent
                                   : colors.hairline;
    // The inset of one pixel keeps the smoothed border inside the widget, where it is not clipped.
    paintDeskFieldBox(painter, QRectF(rect()).adjusted(1, 1, -1, -1), colors, border);
}

bool AiComposer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // A new width wraps the text anew and may change the line count. The resize that `fitHeight`
    // itself causes comes back here, finds the same height and stops.
    if (watched == m_field && event->type() == QEvent::Resize)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

// Turns the count of wrapped lines into a fixed height. With a line spacing of 17, three lines
// give 3 * 17 + 8 = 59 pixels; seven are held at five, giving 93, and the rest scrolls.
void AiComposer::fitHeight()
{
    // The plain layout measures its height in visual lines.
    const int lines = std::clamp(int(m_field->document()->documentLayout()->documentSize().height()), 1,
                                 maxLines);
    const int height = lines * m_field->fontMetrics().lineSpacing()
        + 2 * int(m_field->document()->documentMargin()) + 8;
    if (m_field->height() != height)
        m_field->setFixedHeight(height);
}

} // namespace kestrovale
