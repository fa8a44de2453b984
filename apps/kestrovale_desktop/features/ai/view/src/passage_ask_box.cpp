/*
 * Provides a text field for an instruction, painted as a rounded box around a frameless editor.
 * The editor sorts out the keys: plain Enter goes to the submit callback, Escape to the widgets
 * above, and the rest to normal editing. The box sets its own fixed height in fitHeight(), which
 * runs at construction, on each text change and on each resize. An event filter on the editor
 * repaints the border when focus comes or goes.
 */
#include "passage_ask_box.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {
namespace {

constexpr int kInsetX = 12;
constexpr int kInsetY = 8;
constexpr double kCornerRadius = 9;
constexpr double kBorder = 1.5;
constexpr int kTextSize = 14;

} // namespace

PassageAskEditor::PassageAskEditor(std::function<void()> onSubmit, QWidget *parent)
    : QPlainTextEdit(parent), m_onSubmit(std::move(onSubmit))
{
}

void PassageAskEditor::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter is used up even without a callback, so it never adds a line; with Shift it falls
    // through to the base class, which breaks the line.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        if (m_onSubmit)
            m_onSubmit();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape belongs to the dialog.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

PassageAskBox::PassageAskBox(const QString &hint, std::function<void()> onSubmit,
                             std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), m_editor(new PassageAskEditor(std::move(onSubmit), this))
{
    // The palette for the text is read once here, while paintEvent() looks up the box colours anew
    // each time.
    const DeskColors &colors = desk(parent ? parent : this);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setPlaceholderText(hint);
    // Tab moves on to the next control instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->document()->setDocumentMargin(0);
    m_editor->viewport()->setAutoFillBackground(false);
    QFont font = m_editor->font();
    font.setPixelSize(kTextSize);
    m_editor->setFont(font);
    QPalette palette = m_editor->palette();
    // The editor's own ground is clear, so the rounded fill painted by the box shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor::fromRgba(colors.text));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(colors.text3));
    m_editor->setPalette(palette);
    // Focus events go to the editor and not to the box, so the box has to watch for them.
    m_editor->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kInsetX, kInsetY, kInsetX - 4, kInsetY);
    layout->addWidget(m_editor);

    // The height is set before the callback runs, so a listener that looks at the layout finds the
    // new size.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this, onChanged = std::move(onChanged)] {
        fitHeight();
        if (onChanged)
            onChanged();
    });
    fitHeight();
}

QString PassageAskBox::text() const
{
    return m_editor->toPlainText();
}

void PassageAskBox::fitHeight()
{
    const QFontMetrics metrics(m_editor->font());
    const int line = metrics.lineSpacing();
    const QMargins margins = layout()->contentsMargins();
    // A box narrower than its margins would give a negative width, so at least 1 is kept. At 300
    // wide the sides take 12 and 8 and the spare 6 more, which leaves 274.
    const int textWidth = std::max(1, width() - margins.left() - margins.right() - 6);
    int lines = 1;
    if (m_editor->document()->isEmpty()) {
        // An empty field is measured by its wrapped hint: with lines of 20, a hint 38 high gives
        // 1.9, rounded up to 2, which is also the most allowed.
        const QRect hint = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap,
                                                m_editor->placeholderText());
        lines = std::clamp(int(std::ceil(double(hint.height()) / line)), 1, mostHintLines);
    } else {
        m_editor->document()->setTextWidth(textWidth);
        const double height = m_editor->document()->size().height();
        lines = std::clamp(int(std::ceil(height / line)), 1, mostLines);
    }
    // Two lines of 20 with the margins of 8 above and below and the spare 2 make 58.
    const int height = lines * line + margins.top() + margins.bottom() + 2;
    // setFixedHeight can bring a resize that calls this again; the test ends the round once the
    // height fits. The minimum is compared too, since a box may have the right height by chance
    // without being fixed to it.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void PassageAskBox::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_editor->hasFocus();
    // Without focus the border has the colour of the fill and cannot be seen, yet it keeps its
    // width, so focusing shifts nothing.
    painter.setPen(QPen(QColor::fromRgba(focused ? colors.accent : colors.fill2), kBorder));
    painter.setBrush(QColor::fromRgba(colors.fill2));
    // The pen is centred on the outline, so moving it in by 0.75 keeps the whole stroke of 1.5
    // inside the widget.
    const double half = kBorder / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kCornerRadius, kCornerRadius);
}

void PassageAskBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

bool PassageAskBox::eventFilter(QObject *watched, QEvent *event)
{
    // Only asks for a repaint; the event itself still goes on to the editor.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
