#include "kestrovale/devices/devices_list_card.h"

#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/devices/devices_theme.h"
#include "kestrovale/devices/show_list.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The thin rule between the header and the list.
class HeaderRule final : public QWidget
{
public:
    explicit HeaderRule(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(desk(this).line));
    }
};

/// Starts reading the known devices the engine of `context` keeps, when it
/// keeps them: rows of paired devices appear as soon as the read ends.
void startReadingKnownDevices(QWidget *context)
{
    const AppEngine *engine = AppEngine::of(context);
    if (!engine)
        return;
    const std::shared_ptr<SecureKnownDevicesStore> store = engine->services().find<SecureKnownDevicesStore>();
    if (store && !store->isLoaded())
        detach(store->load(), u"the known devices for the devices list"_s);
}

/// Whether `overlay` is the modal the user sees: no other modal that is not
/// closing lies above it in its window.
bool isTopmostModal(const DeskModalOverlay *overlay)
{
    if (!overlay || overlay->isClosing() || !overlay->parentWidget())
        return false;
    const QObjectList &stack = overlay->parentWidget()->children();
    for (auto layer = stack.crbegin(); layer != stack.crend(); ++layer) {
        if (*layer == overlay)
            return true;
        const auto *above = dynamic_cast<const DeskModalOverlay *>(*layer);
        if (above && !above->isClosing())
            return false;
    }
    return false;
}

} // namespace

DevicesListCard::DevicesListCard(DesktopShowModel *model, DesktopDevicesStrings strings,
                                 QString displaysTitle, std::function<bool()> close, QWidget *host)
    : QWidget(host), m_host(host), m_model(model), m_close(std::move(close)),
      m_wasIdle(model->phase() == ShowPhase::idle)
{
    setObjectName(devicesListKey.toString());
    setFixedWidth(int(width));
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(22, 16, 14, 14);
    header->setSpacing(8);
    QLabel *title = deskTextLine(strings.listTitle(), 17, QFont::DemiBold, colors.text, this);
    title->setObjectName(devicesListTitleKey.toString());
    header->addWidget(title, 1, Qt::AlignVCenter);
    auto *closeButton = new DeskIconButton(
        u"close"_s,
        [this] {
            if (m_close)
                m_close();
        },
        DeskIconButtonOptions{.tooltip = texts.sheetClose()}, this);
    closeButton->setObjectName(devicesListCloseKey.toString());
    header->addWidget(closeButton, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new HeaderRule(this));

    m_list = new ShowList(true, model, std::move(strings), std::move(displaysTitle), this);
    withDevicesTheme(m_list);
    column->addWidget(m_list, 1);

    m_listening = model->observe([this] { followPhase(); });
}

DevicesListCard::~DevicesListCard() = default;

QSize DevicesListCard::sizeHint() const
{
    const int wanted = layout()->sizeHint().height();
    const int most = m_host ? int(m_host->height() * heightShare) : wanted;
    return {int(width), std::min(wanted, most)};
}

void DevicesListCard::followPhase()
{
    if (!m_model)
        return;
    const bool idle = m_model->phase() == ShowPhase::idle;
    // Only a show that starts while the card is open closes it: one opened
    // during a show is there to stop it.
    const bool left = m_wasIdle && !idle;
    m_wasIdle = idle;
    if (left && m_close && m_close()) {
        m_listening.disconnect();
        return;
    }
    // Rows that came or went change the height the card asks for.
    updateGeometry();
}

QCoro::Task<void> showDevicesList(QWidget *context, QString displaysTitle, DesktopShowModel *model,
                                  DesktopDevicesStrings strings)
{
    startReadingKnownDevices(context);
    // Answered from the event loop, once the press that closed the card has
    // finished; a layer that goes without closing (its window went) answers too.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, &displaysTitle, model, &strings](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *content = new DevicesListCard(
                model, std::move(strings), std::move(displaysTitle),
                [route] {
                    // Another modal over the list (opened from one of its
                    // rows) is the user's; the list does not go from under it.
                    if (!isTopmostModal(route.overlay()))
                        return false;
                    route.close(true);
                    return true;
                },
                host);
            return new DeskModalCard(content, DevicesListCard::width, std::nullopt, host);
        },
        [closed](std::optional<bool>) { closed->complete(true); });
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
