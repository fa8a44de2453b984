/*
 * Implements the text cell of one block: a plain text field with a clear button beside it, on a
 * rounded box painted by the cell. Stored text comes in through present, and the user's edits go
 * out through onChanged, with m_setting keeping the cell's own writes from being reported as
 * edits. The cell's height follows its wrapped text, so heightForWidth and place must reserve the
 * same space around the field.
 */
#include "versions_cell.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "versions_colors.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/domain/script_versions.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace kestrovale {

namespace {

constexpr int clearBox = 24;
constexpr int inset = 6;
constexpr double radius = 8;

} // namespace

VersionsCellField::VersionsCellField(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    // Neither scroll bar is shown because the cell grows with its text instead of scrolling it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab moves on to the next widget instead of putting a tab character into the text.
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QFont shown = font();
    setLogicalPixelSize(shown, 14);
    setFont(shown);
    document()->setDocumentMargin(2);
}

int VersionsCellField::textHeightFor(int width) const
{
    // Measured on a copy so that asking never moves the shown text.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(font());
    copy->setTextWidth(std::max(width, 20));
    const int line = QFontMetrics(font()).lineSpacing();
    // At least one line high, so an empty cell can still be clicked; the 4 covers the document
    // margin of 2 above and below.
    return std::max(qRound(copy->size().height()), line + 4);
}

void VersionsCellField::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (onFocus)
        onFocus(true);
}

void VersionsCellField::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    if (onFocus)
        onFocus(false);
}

VersionsCell::VersionsCell(QWidget *parent) : QWidget(parent)
{
    m_field = new VersionsCellField(this);
    // Looks up the cell's callback at each focus change, so the owner can set or replace it after
    // construction.
    m_field->onFocus = [this](bool focused) {
        if (onFocus)
            onFocus(focused);
    };
    m_clear = new DeskIconButton(
        QStringLiteral("close"),
        [this] {
            // Keeps the textChanged signal that clear() sends from reaching onChanged, so pressing
            // the button is reported through onClear alone.
            m_setting = true;
            m_field->clear();
            m_setting = false;
            if (onClear)
                onClear();
        },
        {.iconSize = 13, .boxSize = clearBox}, this);
    m_clear->hide();
    connect(m_field, &QTextEdit::textChanged, this, [this] { textEdited(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void VersionsCell::present(const std::optional<QString> &stored, bool highlighted)
{
    const QString wanted = stored.value_or(QString());
    // Writes only when the text differs once versionBlockText has been applied to the field's
    // side. Setting the text resets the cursor and the undo history, which would disturb someone
    // typing each time their own edit came back as the stored text. No stored text and an empty
    // one look the same here.
    if (versionBlockText(m_field->toPlainText()) != wanted) {
        m_setting = true;
        m_field->setPlainText(wanted);
        m_field->moveCursor(QTextCursor::End);
        m_setting = false;
    }
    m_clear->setVisible(!m_field->toPlainText().isEmpty());
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        update();
    }
    updateGeometry();
}

void VersionsCell::setFieldKey(const QString &key, const QString &clearKey)
{
    m_field->setObjectName(key);
    m_clear->setObjectName(clearKey);
}

void VersionsCell::setHint(const QString &hint)
{
    m_field->setPlaceholderText(hint);
}

void VersionsCell::setClearTooltip(const QString &tooltip)
{
    m_clear->setTooltip(tooltip);
}

int VersionsCell::heightForWidth(int width) const
{
    // At width 400 the insets take 12, the button 24 and the gap 4, which leaves 360 for the text;
    // place gives the field that same width. If the two differed, lines would wrap differently
    // from the measured height and be cut off.
    return m_field->textHeightFor(width - 2 * inset - clearBox - 4) + 2 * inset;
}

QSize VersionsCell::sizeHint() const
{
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

void VersionsCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DeskColors &colors = desk(this);
    const bool empty = m_field->toPlainText().isEmpty();
    const double border = m_highlighted ? 2 : 1;
    // A pen is drawn centred on its path, so the box shrinks by half the border to keep the
    // outline inside the widget: 1 pixel on each side when highlighted, 0.5 otherwise.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setBrush(QColor::fromRgba(colors.fill2));
    // The highlight wins over the thin outline of an empty cell; a filled cell without highlight
    // has no outline.
    if (m_highlighted)
        painter.setPen(QPen(QColor::fromRgba(colors.ink(versionsOrange)), 2));
    else if (empty)
        painter.setPen(QPen(QColor::fromRgba(colors.line), 1));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, radius, radius);
}

void VersionsCell::resizeEvent(QResizeEvent *)
{
    place();
}

void VersionsCell::place()
{
    const int fieldWidth = width() - 2 * inset - clearBox - 4;
    m_field->setGeometry(inset, inset, std::max(fieldWidth, 10), std::max(height() - 2 * inset, 10));
    m_clear->setGeometry(width() - inset - clearBox, inset, clearBox, clearBox);
}

void VersionsCell::textEdited()
{
    m_clear->setVisible(!m_field->toPlainText().isEmpty());
    update();
    // Asks for a new layout only when the wrapped text needs another height, so typing within a
    // line does not lay out the rows again.
    if (heightForWidth(width()) != height())
        updateGeometry();
    // The steps above also run for the cell's own writes; this report is for user edits alone and
    // passes the field's text as typed.
    if (!m_setting && onChanged)
        onChanged(m_field->toPlainText());
}

} // namespace kestrovale
