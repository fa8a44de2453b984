#include "kestrovale/prompter/sheet/top_sheet.h"

#include "kestrovale/design/brand/kestrovale_nav_icon.h"
#include "kestrovale/design/layout/cutout_safe_insets.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/motion.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrovale {

namespace {

constexpr double cornerRadius = 16;
constexpr double slideFraction = 0.06;

/// The panel's ground, outline and shadow in the colours of its theme scope.
class SheetPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const KestrovaleColors &colors = KestrovaleColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(outline, QColor::fromRgba(colors.surface2));
        // The header's hairline.
        const QWidget *header = findChild<QWidget *>(QStringLiteral("top-sheet-header"));
        if (header) {
            QPen pen(QColor::fromRgba(colors.separator));
            pen.setWidthF(0.5);
            painter.setPen(pen);
            const double y = header->geometry().bottom() + 1 - 0.25;
            painter.drawLine(QPointF(0, y), QPointF(width(), y));
        }
    }
};

/// Paints the panel's shadow under it, on the sheet's transparent barrier.
class ShadowLayer : public QWidget
{
public:
    ShadowLayer(QWidget *panel, QWidget *parent) : QWidget(parent), m_panel(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_panel->isVisible())
            return;
        QPainter painter(this);
        const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_panel->graphicsEffect());
        painter.setOpacity(effect ? effect->opacity() : 1.0);
        paintBoxShadows(painter, QRectF(m_panel->geometry()), cornerRadius,
                        KestrovaleColors::of(m_panel).popShadow);
    }

private:
    QWidget *m_panel;
};

} // namespace

TopSheet *TopSheet::show(QWidget *window, QWidget *content, std::function<KestrovaleTheme()> theme,
                         QString title)
{
    auto *sheet = new TopSheet(window, content, std::move(theme), std::move(title));
    sheet->QWidget::show();
    sheet->raise();
    if (KestrovaleMotion::reduced()) {
        sheet->m_motion.setCurrentTime(durationMs);
    } else {
        sheet->m_motion.start();
    }
    return sheet;
}

QRect TopSheet::panelGeometry(QSize window, QMarginsF safeArea, int contentHeight)
{
    const int right = int(std::max<double>(sideGap, safeArea.right()));
    const int top = int(safeArea.top()) + topGap;
    const int maxHeight = std::max(
        0, window.height() - int(safeArea.top()) - topGap - int(safeArea.bottom()) - bottomGap);
    const int width = std::max(0, std::min(maxWidth, window.width() - right - int(safeArea.left())));
    const int height = std::min(contentHeight, maxHeight);
    return {window.width() - right - width, top, width, height};
}

TopSheet::TopSheet(QWidget *window, QWidget *content, std::function<KestrovaleTheme()> theme, QString title)
    : QWidget(window), m_panel(new SheetPanel(this)), m_content(content), m_theme(std::move(theme))
{
    setObjectName(QStringLiteral("top-sheet"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(QCoreApplication::translate("QPlatformTheme", "Close"));
    setGeometry(window->rect());
    window->installEventFilter(this);

    auto *shadow = new ShadowLayer(m_panel, this);
    shadow->setGeometry(rect());
    shadow->lower();
    shadow->setObjectName(QStringLiteral("top-sheet-shadow"));

    m_panel->setObjectName(QStringLiteral("top-sheet-panel"));
    m_panel->setAutoFillBackground(false);
    KestrovaleThemeScope::install(m_panel, m_theme());

    auto *header = new QWidget(m_panel);
    header->setObjectName(QStringLiteral("top-sheet-header"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 4, 0);
    m_title = new QLabel(std::move(title), header);
    QFont titleFont = m_title->font();
    setLogicalPixelSize(titleFont, 13 * 4.0 / 3.0);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    headerRow->addWidget(m_title, 1);
    m_close = new KestrovaleNavIcon(
        StandardGlyph::close, [this] { dismiss(); }, KestrovaleColors::of(m_panel).label,
        QCoreApplication::translate("QPlatformTheme", "Close"), 18, header);
    m_close->setObjectName(QStringLiteral("top-sheet-close"));
    headerRow->addWidget(m_close);

    m_scroller = new QScrollArea(m_panel);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->viewport()->setAutoFillBackground(false);
    m_scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The content starts 6 pixels below the header's line.
    auto *inset = new QWidget;
    inset->setObjectName(QStringLiteral("top-sheet-content"));
    auto *insetColumn = new QVBoxLayout(inset);
    insetColumn->setContentsMargins(0, 6, 0, 0);
    insetColumn->setSpacing(0);
    m_content->setAutoFillBackground(false);
    // The content is as tall as it asks to be at the panel's width (wrapped
    // texts included); spare room goes below it, and the scroller shows what
    // does not fit.
    QSizePolicy policy = m_content->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    m_content->setSizePolicy(policy);
    insetColumn->addWidget(m_content, 0, Qt::AlignTop);
    insetColumn->addStretch(1);
    m_scroller->setWidget(inset);
    // The scroller fills what it holds with the toolkit's window colour; the
    // panel's own ground must show through instead.
    inset->setAutoFillBackground(false);
    // Content that grows or shrinks while open (a row appearing) asks for a
    // new layout; the panel follows it, within its height limit.
    m_content->installEventFilter(this);
    inset->installEventFilter(this);

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1); // the header's hairline
    column->addWidget(header);
    column->addWidget(m_scroller, 1);

    auto *fade = new QGraphicsOpacityEffect(m_panel);
    fade->setOpacity(0.0);
    m_panel->setGraphicsEffect(fade);

    m_motion.setDuration(durationMs);
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    m_motion.setEasingCurve(settleCurve());
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this, fade, shadow] {
        fade->setOpacity(panelOpacity());
        // Effects do not nest: a resting panel drops its fade so that effects
        // inside it (the fading theme row) still draw.
        fade->setEnabled(panelOpacity() < 1.0);
        placePanel();
        shadow->update();
    });
    connect(&m_motion, &QVariantAnimation::finished, this, [this] {
        if (m_closing)
            finishClosing();
    });
    refreshTheme();
    placePanel();
}

double TopSheet::panelOpacity() const
{
    return m_motion.currentValue().toDouble();
}

double TopSheet::panelShift() const
{
    return (1.0 - panelOpacity()) * slideFraction * m_panel->height();
}

void TopSheet::refreshTheme()
{
    const KestrovaleTheme theme = m_theme();
    KestrovaleThemeScope::install(m_panel, theme);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(theme.colors.label));
    m_title->setPalette(palette);
    m_panel->update();
    update();
}

void TopSheet::placePanel()
{
    const QMarginsF safe = safeAreaInsets(this);
    const int header = KestrovaleNavIcon::edge + 1;
    const QWidget *inset = m_scroller->widget();
    const int width = panelGeometry(size(), safe, 0).width();
    const int content = inset->hasHeightForWidth() ? inset->heightForWidth(width)
                                                   : inset->sizeHint().height();
    QRect place = panelGeometry(size(), safe, header + content);
    place.translate(0, -int(std::lround(panelShift())));
    m_panel->setGeometry(place);
    if (auto *shadow = findChild<QWidget *>(QStringLiteral("top-sheet-shadow")))
        shadow->setGeometry(rect());
}

void TopSheet::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    Q_EMIT closed();
    if (KestrovaleMotion::reduced() || m_motion.currentValue().toDouble() <= 0.0) {
        finishClosing();
        return;
    }
    const int at = m_motion.state() == QAbstractAnimation::Running ? m_motion.currentTime() : durationMs;
    m_motion.stop();
    m_motion.setDirection(QAbstractAnimation::Backward);
    m_motion.start();
    m_motion.setCurrentTime(at);
}

void TopSheet::finishClosing()
{
    hide();
    deleteLater();
}

bool TopSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placePanel();
    }
    if ((watched == m_content || watched == m_scroller->widget()) && event->type() == QEvent::LayoutRequest
        && !m_remeasureQueued) {
        // After the content's own layout has taken the request; the holder
        // around it keeps the content's old size until told.
        m_remeasureQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_remeasureQueued = false;
                m_content->updateGeometry();
                if (QLayout *column = m_scroller->widget()->layout())
                    column->activate();
                placePanel();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TopSheet::mousePressEvent(QMouseEvent *event)
{
    // The barrier: a press outside the panel closes the sheet.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void TopSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

} // namespace kestrovale
