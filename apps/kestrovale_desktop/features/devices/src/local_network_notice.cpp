/*
 * Shows a warning sentence while access to the local network is denied or unconfirmed, and hides
 * its card otherwise. The watch is given by the caller or else looked up through the app engine
 * around the widget, which may be found only once the notice has a parent. Access changes, palette
 * changes and a new parent all end in the same refresh, which derives text, ink, margins and
 * visibility afresh and so can be repeated at will.
 */
#include "kestrovale/devices/local_network_notice.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/local_network_watch.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int glyphSide = 16;
constexpr double cornerRadius = 12;

/// The rounded ground of the sentence: a wash of the warning orange.
class NoticeCard final : public QWidget
{
public:
    explicit NoticeCard(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(withOpacity(LocalNetworkNotice::glyphColor, 0.12)));
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
};

} // namespace

LocalNetworkNotice::LocalNetworkNotice(LocalNetworkWatch *watch, QWidget *parent)
    : QWidget(parent), m_given(watch != nullptr)
{
    // The card fills the notice, which wraps its sentence within this width.
    setMaximumWidth(maximumWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_card = new NoticeCard(this);
    m_card->setObjectName(localNetworkNoticeKey.toString());
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(12, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(new DeskIcon(DeskIconSpec{.name = u"wifi"_s, .size = glyphSide, .color = glyphColor},
                                m_card),
                   0, Qt::AlignTop);
    m_text = deskTextLine(m_card, 12.5);
    m_text->setObjectName(localNetworkNoticeTextKey.toString());
    row->addWidget(m_text, 1);
    column->addWidget(m_card);

    // A given watch is final: the hub is not searched then, neither here nor after a move to
    // another parent.
    if (m_given)
        this->watch(watch);
    else
        findWatchOfTheHub();
    followPalette();
    refresh();
}

QString LocalNetworkNotice::text() const
{
    // isHidden() reads the card's own flag, so the answer is right even before the window is on
    // screen, when isVisible() would still be false.
    return m_card->isHidden() ? QString() : m_text->text();
}

bool LocalNetworkNotice::event(QEvent *event)
{
    // Qt sends this once the new parent is in place, so the lookups below see the new ancestors.
    // It comes for this widget's own parent only, not when an ancestor is moved.
    if (event->type() == QEvent::ParentChange) {
        // A notice made before it was put into a window finds the hub there.
        if (!m_given && !m_watch)
            findWatchOfTheHub();
        // The catalog and the palette are read where the notice lies.
        followPalette();
        refresh();
    }
    return QWidget::event(event);
}

void LocalNetworkNotice::watch(LocalNetworkWatch *watch)
{
    m_watch = watch;
    if (watch)
        connect(watch, &LocalNetworkWatch::accessChanged, this, [this] { refresh(); });
}

void LocalNetworkNotice::followPalette()
{
    // Without this a notice moved to another scope would go on following the old one too.
    disconnect(m_palette);
    if (DeskThemeScope *scope = DeskThemeScope::of(this))
        m_palette = connect(scope, &DeskThemeScope::colorsChanged, this, [this] { refresh(); });
}

void LocalNetworkNotice::findWatchOfTheHub()
{
    AppEngine *engine = AppEngine::of(this);
    if (!engine)
        return;
    // The cast gives null when the service is another implementation; the notice then keeps no
    // watch and stays hidden.
    auto *hub = dynamic_cast<ConnectivityHub *>(engine->services().find<DesktopConnectivity>().get());
    if (hub)
        watch(&hub->localNetwork());
}

void LocalNetworkNotice::refresh()
{
    // No watch reads as unknown, which yields no sentence.
    const LocalNetworkAccess access = m_watch ? m_watch->access() : LocalNetworkAccess::unknown;
    QString sentence;
    if (access == LocalNetworkAccess::denied || access == LocalNetworkAccess::unconfirmed) {
        // Before the notice lies under a localization scope there is no catalog to read, so the
        // sentence stays empty until a new parent brings another refresh.
        if (l10n::LocalizationScope::of(this)) {
            const l10n::AppLocalizations &texts = l10n::l10n(this);
            sentence = access == LocalNetworkAccess::denied ? texts.handoffLocalNetworkDenied()
                                                            : texts.handoffLocalNetworkDoubt();
        }
    }
    m_text->setText(sentence);
    if (DeskThemeScope::of(this))
        setDeskInk(m_text, desk(this).text);
    const bool visible = !sentence.isEmpty();
    // The gap above belongs to the notice, so it must go together with the card or an empty strip
    // would remain.
    layout()->setContentsMargins(0, visible ? topGap : 0, 0, 0);
    m_card->setVisible(visible);
    updateGeometry();
}

} // namespace kestrovale
