/*
 * Stacks two pages, a narrow rail and the full column, and keeps them in step with one model. Each
 * change signal runs `refresh`, which picks the page, fixes the width and lets the parts read the
 * model again. Clicks and shortcuts go the other way, as calls on the model, and do not alter the
 * pages themselves. Focus for the composer and the scroll to the end are also asked for by the
 * model and carried out here.
 */
#include "kestrovale/desktop_ai_panel/ai_panel.h"

#include "ai_composer.h"
#include "ai_panel_footer.h"
#include "ai_panel_header.h"
#include "ai_panel_rail.h"
#include "ai_panel_thread.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kestrovale {

namespace {

// Starts fast and settles slowly. The last point must be (1, 1), since a spline easing has to end
// there for the animation to reach its end value.
QEasingCurve scrollCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.32, 0.72), QPointF(0.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

// Plain pointers that own nothing: the widgets, the layout and the animation belong to the panel
// through Qt's parent tree, and the model belongs to the caller. Deleting this struct frees only
// the struct.
struct AiPanel::Parts {
    AiPanelModel *model = nullptr;
    QStackedLayout *pages = nullptr;
    AiPanelRail *rail = nullptr;
    QWidget *column = nullptr;
    AiPanelHeader *header = nullptr;
    AiModelMenu *menu = nullptr;
    AiPanelThread *thread = nullptr;
    AiPanelFooter *footer = nullptr;
    QVariantAnimation *scroll = nullptr;
};

AiPanel::AiPanel(AiPanelModel *model, QWidget *parent) : QWidget(parent), d(new Parts)
{
    setObjectName(aiPanelKey.toString());
    d->model = model;
    d->pages = new QStackedLayout(this);
    d->pages->setContentsMargins(0, 0, 0, 0);
    // Only asks the model to open; the page is switched when `refresh` next reads the open state.
    d->rail = new AiPanelRail([model] { model->requestOpen(true); }, this);
    d->pages->addWidget(d->rail);

    d->column = new QWidget(this);
    auto *column = new QVBoxLayout(d->column);
    // One pixel for the hairline on the left.
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);
    d->header = new AiPanelHeader(*model, d->column);
    d->menu = new AiModelMenu(*model, d->column);
    d->thread = new AiPanelThread(*model, d->column);
    d->footer = new AiPanelFooter(*model, d->column);
    column->addWidget(d->header);
    column->addWidget(d->menu);
    // The only part with a stretch, so it takes the height that the others leave.
    column->addWidget(d->thread, 1);
    column->addWidget(d->footer);
    d->pages->addWidget(d->column);

    d->scroll = new QVariantAnimation(this);
    d->scroll->setDuration(scrollMs);
    d->scroll->setEasingCurve(scrollCurve());
    connect(d->scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        d->thread->scrollArea()->verticalScrollBar()->setValue(value.toInt());
    });

    // Only while the focus is inside the panel.
    auto bind = [this](QKeySequence keys, std::function<void()> run) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
    };
    // Qt has separate codes for the main Return key and the keypad's Enter, so each modifier is
    // bound to both.
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter,
                                       Qt::META | Qt::Key_Return, Qt::META | Qt::Key_Enter})
        bind(QKeySequence(keys), [model] { model->submit(); });
    bind(QKeySequence(Qt::Key_Escape), [model] { model->escape(); });

    connect(model, &AiPanelModel::changed, this, [this] { refresh(); });
    connect(model, &AiPanelModel::composerFocusWanted, this,
            [this] { d->footer->composer()->field()->setFocus(Qt::OtherFocusReason); });
    connect(model, &AiPanelModel::scrollToEndWanted, this, [this] {
        // After the next frame, once the new turns are laid out.
        QTimer::singleShot(0, this, [this] {
            // The panel may have been closed or hidden between the request and this call.
            if (!isVisible() || !d->thread->scrollArea()->isVisible())
                return;
            // Delivers the waiting layout requests now. Without this the bar's maximum could still
            // be that of the old content, and the scroll would stop short of the new turns.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QScrollBar *bar = d->thread->scrollArea()->verticalScrollBar();
            // A scroll still running is cut off and continued from where the bar stands, so there
            // is no jump: a bar at 300 with a maximum of 900 runs from 300 to 900.
            d->scroll->stop();
            d->scroll->setStartValue(bar->value());
            d->scroll->setEndValue(bar->maximum());
            d->scroll->start();
        });
    });
    refresh();
}

void AiPanel::refresh()
{
    const bool open = d->model->open();
    // The cast gives both branches of the conditional a common type.
    d->pages->setCurrentWidget(open ? d->column : static_cast<QWidget *>(d->rail));
    setFixedWidth(open ? openWidth : railWidth);
    d->header->refresh();
    d->menu->refresh();
    d->thread->refresh();
    // There is nothing to send to while loading or disconnected. The hidden footer is refreshed
    // all the same, so it is up to date when it appears.
    d->footer->setVisible(!d->model->loading() && d->model->connection() != AiConnectionState::disconnected);
    d->footer->refresh();
    // `paintEvent` depends on the open state, so the ground must be drawn again.
    update();
}

AiPanel::~AiPanel()
{
    delete d;
}

QVariantAnimation *AiPanel::scrollAnimation() const
{
    return d->scroll;
}

void AiPanel::paintEvent(QPaintEvent *)
{
    // Closed, the panel paints nothing of its own and leaves the look to the rail.
    if (!d->model->open())
        return;
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(colors.sidebar));
    // Falls in the one-pixel left margin of the column, so the parts do not cover it.
    painter.fillRect(QRectF(0, 0, 1, height()), QColor::fromRgba(colors.hairline));
}

} // namespace kestrovale
