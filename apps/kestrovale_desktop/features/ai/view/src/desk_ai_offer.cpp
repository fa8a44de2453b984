/*
 * Offers the download of the on-device model in a modal card and runs the caller's `accept` on a
 * yes. The card's two buttons close its route with true or false, which completes a one-shot that
 * the awaiting coroutine turns into its result. One entry point shows the offer unasked and
 * records that first, so that it comes once; the other answers a user's request and leaves that
 * record alone.
 */
#include "kestrovale/desktop_ai_view/desk_ai_offer.h"

#include "desk_ai_ink.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cardWidth = 480;

/// The card's emblem: a sparkle on a square of the accent's soft tint.
class OfferEmblem : public QWidget
{
public:
    explicit OfferEmblem(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(36, 36);
        auto *centre = new QHBoxLayout(this);
        centre->setContentsMargins(0, 0, 0, 0);
        m_icon = new DeskIcon(u"sparkle"_s, 18, this);
        centre->addWidget(m_icon, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        // The icon keeps a colour of its own, so it is set again at each paint and follows the
        // palette together with the tile.
        m_icon->setColor(colors.accent);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accentSoft()));
        painter.drawRoundedRect(rect(), 9, 9);
    }

private:
    DeskIcon *m_icon;
};

/// The body's scroller: as tall as its text at the card's width, and
/// shrinking below that (then scrolling) when the window is too low.
class OfferBodyScroll : public QScrollArea
{
public:
    // The scroll area takes ownership of `body`, which is why the caller makes it without a
    // parent. `width` must be the width the text really gets, because the heights below are worked
    // out from it.
    OfferBodyScroll(QLabel *body, int width, QWidget *parent) : QScrollArea(parent), m_width(width)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setWidget(body);
        // The scroll area fills what it holds; the card's ground shows through.
        body->setAutoFillBackground(false);
        // A short text is never squeezed below its full height, a long one not below 60: a body 40
        // high gives a minimum of 40, one 200 high gives 60.
        setMinimumHeight(std::min(bodyHeight(), 60));
    }

    QSize sizeHint() const override { return {m_width, bodyHeight()}; }

private:
    int bodyHeight() const { return widget() ? widget()->heightForWidth(m_width) : 0; }
    int m_width;
};

QWidget *offerCard(QWidget *context, qint64 bytes, const DeskModalRoute<bool> &route)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    auto *content = new QWidget;
    content->setObjectName(DeskAiOffer::cardKey.toString());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(new OfferEmblem(content), 0, Qt::AlignVCenter);
    auto *title = new DeskAiInkText(texts.aiOnDevice(), 15, QFont::DemiBold, deskAiPrimaryInk, content);
    title->setObjectName(u"desk-ai-offer-title"_s);
    heading->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(heading);
    column->addSpacing(12);

    // The body scrolls when the window is too low for it.
    auto *body = new DeskAiInkText(texts.aiOfferBody(DeskAiOffer::downloadGigabytes(bytes)), 13,
                                   QFont::Normal, deskAiSecondaryInk);
    body->setObjectName(u"desk-ai-offer-body"_s);
    // The 44 is the column's left and right margins, 22 each, so the text is measured at 480 - 44
    // = 436. The stretch of 1 makes this the part that gives way when height is short.
    column->addWidget(new OfferBodyScroll(body, int(cardWidth) - 44, content), 1);
    column->addSpacing(16);

    auto *buttons = new EndAlignedWrapLayout(10, 8);
    // Both buttons copy the route, since the reference passed in need not outlive the call that
    // builds the card.
    auto *close = new DeskButton(
        texts.windowClose(), [route] { route.close(false); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, content);
    close->setObjectName(u"desk-ai-offer-close"_s);
    auto *download = new DeskButton(
        texts.translateDownloadModel(), [route] { route.close(true); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"download"_s},
        content);
    download->setObjectName(u"desk-ai-offer-download"_s);
    buttons->addWidget(close);
    buttons->addWidget(download);
    column->addLayout(buttons);

    content->setFixedWidth(int(cardWidth));
    return new DeskModalCard(content, cardWidth);
}

// Without an AI object the size comes from the device model's built-in spec, so the card can still
// name a download size.
qint64 packBytesOf(const DesktopAi *ai)
{
    return ai ? ai->model().pack().totalByteCount() : DeviceModel::spec().totalByteCount();
}

} // namespace

QCoro::Task<bool> showDeskAiOfferCard(QWidget *context, qint64 bytes)
{
    // Answered from the event loop, once the button has finished its press;
    // a layer that goes without closing (its window went) says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, bytes](const DeskModalRoute<bool> &route) { return offerCard(context, bytes, route); },
        [answer](std::optional<bool> accepted) { answer->complete(accepted.value_or(false)); });
    // This can also fire after a button has answered, and its false must then come too late to
    // replace a yes.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

// Returns whether the card was shown, not what was answered: a no still gives true. It gives false
// when the offer is not due, or when the widget is gone or hidden by the time the preference is
// written.
QCoro::Task<bool> DeskAiOffer::maybeShow(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                         std::function<void()> accept, PreferenceStore preferences)
{
    if (!due(preferences, ai.get()))
        co_return false;
    // The widget can be destroyed while the write is awaited, so after that only this guarded
    // pointer is used, not `context`.
    const QPointer<QWidget> screen = context;
    // Made before it is shown, whatever the user answers: it is never made twice.
    const auto writing = preferences.setBool(shownKey.toString(), true);
    co_await writing;
    // The mark is already stored at this point, so an offer dropped here is not made again later.
    if (!screen || !screen->isVisible())
        co_return false;
    const auto asking = showDeskAiOfferCard(screen, packBytesOf(ai.get()));
    if (co_await asking && accept)
        accept();
    co_return true;
}

// Neither reads nor sets the shown mark, so it can be called repeatedly. A no on the card ends it
// without running `accept`.
QCoro::Task<void> DeskAiOffer::explain(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                       std::function<void()> accept)
{
    // When the model does not fit, the card is skipped and `accept` runs at once, so `accept` must
    // cope with a device that cannot take the model.
    if (fits(ai.get())) {
        const auto asking = showDeskAiOfferCard(context, packBytesOf(ai.get()));
        if (!co_await asking)
            co_return;
    }
    if (accept)
        accept();
}

} // namespace kestrovale
