#include "kestrovale/desk/components/desk_text_area_box.h"

#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

constexpr double cornerRadius = 9;
constexpr double borderWidth = 1.5;

} // namespace

void paintDeskFieldBox(QPainter &painter, const QRectF &box, const DeskColors &colors, QRgb border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.fill2));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    if (qAlpha(border) > 0) {
        painter.setPen(QPen(QColor::fromRgba(border), borderWidth));
        painter.setBrush(Qt::NoBrush);
        const double half = borderWidth / 2;
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), cornerRadius - half,
                                cornerRadius - half);
    }
    painter.restore();
}

void applyDeskFieldColors(QWidget &editor, const DeskColors &colors)
{
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Text, QColor::fromRgba(colors.text));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(colors.text3));
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, QColor::fromRgba(colors.accentSoft()));
    palette.setColor(QPalette::HighlightedText, QColor::fromRgba(colors.text));
    if (palette != editor.palette())
        editor.setPalette(palette);
}

DeskTextAreaBox::DeskTextAreaBox(QAbstractScrollArea *editor, QMargins insets, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_border(new ColorTween(this, 140))
{
    editor->setParent(this);
    editor->setFrameShape(QFrame::NoFrame);
    editor->viewport()->setAutoFillBackground(false);
    editor->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(insets);
    layout->addWidget(editor);
}

QRgb DeskTextAreaBox::borderTarget() const
{
    const QRgb accent = desk(this).accent;
    return m_editor->hasFocus() ? accent : (accent & 0x00FFFFFF);
}

void DeskTextAreaBox::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    applyDeskFieldColors(*m_editor, colors);
    m_border->setTarget(borderTarget());
    QPainter painter(this);
    paintDeskFieldBox(painter, QRectF(rect()), colors, m_border->value());
}

bool DeskTextAreaBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (DeskThemeScope::of(this))
            m_border->setTarget(borderTarget());
        update();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
