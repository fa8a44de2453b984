/*
 * Shows plain text in a painted frame that grows with its words up to a share of the window's
 * height and scrolls beyond that. A read-only, transparent QTextEdit lays out the text, while the
 * widget itself paints the frame behind it. New text, a resize and a show all lead to fitHeight(),
 * which measures the document and fixes the widget's height.
 */
#include "passage_word_view.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {
namespace {

constexpr int kPadding = 12;
constexpr double kCornerRadius = 10;

} // namespace

PassageWordView::PassageWordView(QWidget *parent) : QWidget(parent), m_editor(new QTextEdit(this))
{
    const DeskColors &colors = desk(parent ? parent : this);
    m_editor->setReadOnly(true);
    m_editor->setAcceptRichText(false);
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    m_editor->document()->setDocumentMargin(0);
    QFont font = m_editor->font();
    font.setPixelSize(int(textSize));
    m_editor->setFont(font);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor::fromRgba(colors.text));
    m_editor->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    // With a padding of 12 the margins are 12 left, 10 top, 8 right and 10 bottom. fitHeight()
    // reads them back from the layout, so they can change here alone.
    layout->setContentsMargins(kPadding, kPadding - 2, kPadding - 4, kPadding - 2);
    layout->addWidget(m_editor);
}

void PassageWordView::showText(const QString &text)
{
    // Setting the same words again would drop the reader's selection and lay everything out for
    // nothing.
    if (text == m_text)
        return;
    m_text = text;
    QScrollBar *bar = m_editor->verticalScrollBar();
    // setPlainText() resets the scrolling, so the position is put back at the end, once
    // fitHeight() has settled the range. The bar clamps a value that no longer fits.
    const int kept = bar->value();
    // Plain text only: whatever the model wrote stays words on the screen.
    m_editor->setPlainText(text);
    QTextBlockFormat spacing;
    // Proportional heights are percentages, so 1.45 goes in as 145. It is merged over all blocks
    // after each setPlainText(), which builds them anew.
    spacing.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    QTextCursor all(m_editor->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(spacing);
    fitHeight();
    bar->setValue(kept);
}

QString PassageWordView::text() const
{
    return m_text;
}

void PassageWordView::scrollToEnd()
{
    // The height decides how far the bar can go, so it is settled before the maximum is read.
    fitHeight();
    QScrollBar *bar = m_editor->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void PassageWordView::scrollToTop()
{
    m_editor->verticalScrollBar()->setValue(0);
}

int PassageWordView::scrollPosition() const
{
    return m_editor->verticalScrollBar()->value();
}

int PassageWordView::scrollEnd() const
{
    return m_editor->verticalScrollBar()->maximum();
}

// In a window 1000 high the cap is 420: text 300 high plus margins of 20 gives a height of 320,
// while text of 500 would need 520 and is cut to 420 and scrolls. In a very low window the cap
// stays at 48.
void PassageWordView::fitHeight()
{
    const QMargins margins = layout()->contentsMargins();
    // Before the first layout the widget can be narrower than its margins, and a text width of -1
    // would mean no wrapping at all.
    const int textWidth = std::max(1, width() - margins.left() - margins.right());
    QTextDocument *document = m_editor->document();
    document->setTextWidth(textWidth);
    const int wanted = int(std::ceil(document->size().height())) + margins.top() + margins.bottom();
    const QWidget *host = window();
    const int cap = std::max(48, int(host->height() * windowShare));
    const int height = std::min(wanted, cap);
    // setFixedHeight() brings another resizeEvent() and so another call of this method; the test
    // ends that round once the height has settled. minimumHeight() is compared too, since the
    // widget may have this height by chance without it being fixed.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void PassageWordView::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
    painter.setBrush(QColor::fromRgba(colors.fill3));
    // The half-pixel inset puts the one-pixel line fully inside the widget, on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

void PassageWordView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Another width wraps the words differently and so changes the height they need.
    fitHeight();
}

void PassageWordView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitHeight();
}

} // namespace kestrovale
