#include "kestrovale/desk/components/desk_modal.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {

DeskModalCard::DeskModalCard(QWidget *content, double width, std::optional<double> height, QWidget *parent)
    : QWidget(parent), m_content(content), m_width(width), m_height(height)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 13.5);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.07);
    setFont(font);
    if (m_height) {
        // No layout: it would tell the overlay the content's height for the
        // card's width, and a card of a fixed height would shrink to it.
        if (content)
            content->setParent(this);
        return;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
}

QSize DeskModalCard::windowSize() const
{
    if (const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr)
        return host->size();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1920, 1080);
}

QSizeF DeskModalCard::cardSize() const
{
    const QSize host = windowSize();
    const double width = std::clamp(m_width, 0.0, 0.92 * host.width());
    double height = 0;
    if (m_height) {
        height = std::clamp(*m_height, 0.0, 0.9 * host.height());
    } else if (m_content) {
        const int w = static_cast<int>(std::floor(width));
        height = m_content->hasHeightForWidth() ? m_content->heightForWidth(w)
                                                : m_content->sizeHint().height();
        height = std::max(0.0, height);
    }
    return {width, height};
}

QSize DeskModalCard::sizeHint() const
{
    const QSizeF box = cardSize();
    return QSize(static_cast<int>(std::floor(box.width())), static_cast<int>(std::ceil(box.height())));
}

void DeskModalCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_content)
        return;
    if (m_height)
        m_content->setGeometry(rect());
    // The content is clipped to the card's corners.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_content->size())), cornerRadius, cornerRadius);
    m_content->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void DeskModalCard::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPalette palette = this->palette();
    if (palette.color(QPalette::WindowText).rgba() != colors.text) {
        palette.setColor(QPalette::WindowText, QColor::fromRgba(colors.text));
        palette.setColor(QPalette::Text, QColor::fromRgba(colors.text));
        setPalette(palette);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.panel));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

QWidget *deskModalHost(QWidget *context)
{
    QWidget *window = context->window();
    if (DeskThemeScope::of(window))
        return window;
    const DeskThemeScope *scope = DeskThemeScope::of(context);
    return scope ? scope->root() : window;
}

DeskModalOverlay::DeskModalOverlay(QWidget *window, bool barrierDismissible,
                                   std::function<void(std::any)> onClosed)
    : QWidget(window), m_window(window), m_dismissible(barrierDismissible), m_onClosed(std::move(onClosed)),
      m_motion(new DeskModalMotion(this, [this] { update(); }))
{
    setAccessibleName(QStringLiteral("dismiss"));
    // The layer takes the keyboard so Escape reaches it; the controls on it
    // still take no focus of their own.
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    m_motion->enter();
    raise();
    show();
    m_focusBefore = QApplication::focusWidget();
    setFocus(Qt::PopupFocusReason);
}

void DeskModalOverlay::setContent(QWidget *content)
{
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->show();
    placeContent();
    m_motion->setWidget(content);
}

void DeskModalOverlay::placeContent()
{
    if (!m_content)
        return;
    QSize size = m_content->sizeHint().boundedTo(this->size());
    if (m_content->hasHeightForWidth())
        size.setHeight(std::min(height(), m_content->heightForWidth(size.width())));
    m_content->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void DeskModalOverlay::closeWith(std::any result)
{
    if (m_closing)
        return;
    m_closing = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The layer fades out without the keys: they go back where they were.
    if (m_focusBefore && hasFocus())
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    if (m_onClosed) {
        const auto onClosed = std::move(m_onClosed);
        onClosed(std::move(result));
    }
    m_motion->leave([this] { deleteLater(); });
}

void DeskModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(
        rect(), QColor(0, 0, 0, static_cast<int>(std::lround(255 * barrierOpacity * m_motion->value()))));
}

void DeskModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // Presses on the content are the content's; what reaches the layer fell on the barrier.
    event->accept();
    if (m_dismissible && (!m_content || !m_content->geometry().contains(event->position().toPoint())))
        closeWith(std::any());
}

bool DeskModalOverlay::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        placeContent();
    return QWidget::event(event);
}

void DeskModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible)
            closeWith(std::any());
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DeskModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        setGeometry(m_window->rect());
        placeContent();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
