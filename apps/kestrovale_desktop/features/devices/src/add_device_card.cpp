/*
 * Builds the add-device sheet's widgets once and keeps them in step with the state, which the card
 * owns. Presses go to the state, its `changed` signal comes back to refresh(), and that either
 * updates the present body or replaces it when the phase is another. The life of the card has a
 * fixed order: the first show opens the state, the first paint reports the frame, and the
 * destructor silences and removes the state's readers before the state itself goes.
 */
#include "add_device_card.h"

#include "add_device_bodies.h"
#include "add_device_own_code.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/kestrovale_sheet_notice.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/devices/devices_theme.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The hairline between the left side and the own-code column.
class ColumnRule final : public QWidget
{
public:
    explicit ColumnRule(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    // The colour is looked up at each paint, so the line follows the palette in force at that
    // moment.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(desk(this).line));
    }
};

// The hub and the host's catalog are kept by address, so both must outlive the state.
AddDeviceCardSettings settingsFor(ConnectivityHub &hub, std::optional<QString> about,
                                  std::function<void()> close, QWidget *host)
{
    // The callback may be held longer than the host lives; the guarded pointer then makes a notice
    // do nothing.
    QPointer<QWidget> window(host);
    return AddDeviceCardSettings{
        .hub = &hub,
        .catalog = &l10n::l10n(host),
        .timers = nullptr,
        .about = std::move(about),
        .close = std::move(close),
        .showTransientNotice =
            [window](const QString &text, NoticeTone tone) {
                if (window)
                    showKestrovaleNotice(window, text, tone);
            },
        .copyText = [](const QString &text) { QGuiApplication::clipboard()->setText(text); },
    };
}

/// The notice banner in the package palette made from the desk's, on the card's ground.
QWidget *themedNotice(KestrovaleSheetNotice *notice, const DeskColors &colors)
{
    return withDevicesTheme(notice, QColor::fromRgba(colors.panel));
}

} // namespace

// The state is made in the initializer list because the button callbacks and the own-code column
// set up below refer to it.
AddDeviceCard::AddDeviceCard(ConnectivityHub &hub, std::optional<QString> about, std::function<void()> close,
                             QWidget *host)
    : QWidget(host), m_hub(hub),
      m_state(std::make_unique<AddDeviceCardState>(settingsFor(hub, std::move(about), std::move(close),
                                                               host)))
{
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);
    setFixedSize(int(width), int(height));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 16, 16, 20);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_back = new DeskIconButton(
        u"chevronLeft"_s, [this] { m_state->goBack(); }, DeskIconButtonOptions{.tooltip = texts.cancel()},
        this);
    m_back->setObjectName(addDeviceBackKey.toString());
    header->addWidget(m_back, 0, Qt::AlignVCenter);
    header->addWidget(deskTextLine(texts.handoffTitle(), 17, QFont::DemiBold, colors.text, this), 1,
                      Qt::AlignVCenter);
    m_close = new DeskIconButton(
        u"close"_s, [this] { m_state->closeByHand(); }, DeskIconButtonOptions{.tooltip = texts.sheetClose()},
        this);
    m_close->setObjectName(addDeviceCloseKey.toString());
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(14);

    auto *sides = new QHBoxLayout;
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(0);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(10);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget(scroll);
    scrolled->setAutoFillBackground(false);
    m_bodyHolder = new QVBoxLayout(scrolled);
    m_bodyHolder->setContentsMargins(0, 4, 14, 4);
    m_bodyHolder->setSpacing(0);
    scroll->setWidget(scrolled);
    // The area fills its widget when given it; the card's ground shows through.
    scrolled->setAutoFillBackground(false);
    // Takes all spare height. As the card's size is fixed, a notice that needs room makes the
    // scrolling area shorter, not the card taller.
    left->addWidget(scroll, 1);
    m_notice = new KestrovaleSheetNotice(this);
    m_notice->setObjectName(addDeviceNoticeKey.toString());
    m_notice->setOnTap([this] { m_state->dismissNotice(); });
    left->addWidget(themedNotice(m_notice, colors));
    sides->addLayout(left, 1);

    // The card's margins leave 780 - 22 - 16 = 742 px of width. The rule and its gaps take 8 + 1 +
    // 6 = 15 of them, and the left side stretches over what the own-code column leaves of the
    // other 727.
    sides->addSpacing(8);
    sides->addWidget(new ColumnRule(this));
    sides->addSpacing(6);
    m_ownCode = new AddDeviceOwnCode(hub, *m_state, this);
    sides->addWidget(m_ownCode);
    column->addLayout(sides, 1);

    connect(m_state.get(), &AddDeviceCardState::changed, this, [this] { refresh(); });
    // Makes the first body, as there is none yet. It uses the buttons, the body's layout and the
    // notice, so it must come after all of them are set.
    refresh();
}

AddDeviceCard::~AddDeviceCard()
{
    // The state answers what it leaves waiting as it goes, which can change
    // the hub: nothing that reads the state may hear of it by then.
    disconnect(m_state.get(), nullptr, this, nullptr);
    // Deleted by hand, because as a child it would otherwise live until QWidget's destructor, when
    // the state is already gone.
    delete m_ownCode;
    m_ownCode = nullptr;
    // The body is still a child of the card at this point and goes later, in QWidget's destructor,
    // so a body's own destructor must not touch the state.
    m_state.reset();
}

void AddDeviceCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the card is hidden and shown; the exchange lets only the
    // first one open the state.
    if (std::exchange(m_opened, true))
        return;
    m_state->open();
}

void AddDeviceCard::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Later paints stop here. The zero timer runs from the event loop, after this paint has
    // returned, and having the card as its context it is dropped if the card is deleted first.
    if (std::exchange(m_painted, true))
        return;
    // Once the frame is out: what the state says then announces in a sheet
    // the user already sees.
    QTimer::singleShot(0, this, [this] { m_state->firstFrameShown(); });
}

void AddDeviceCard::refresh()
{
    const AddDeviceCardState &state = *m_state;
    m_back->setVisible(state.hasBackArrow());
    m_close->setDisabledState(!state.canCloseByHand());
    // A body has to set `m_phase` to the phase it was made for. One that kept the default `main`
    // in the PIN step would never match and would be replaced at each change, even at each typed
    // character.
    if (!m_body || m_body->phase() != state.phase()) {
        if (m_body) {
            // Later: the body may be running the press that changed the phase.
            m_body->hide();
            // The old body lives on until the event loop deletes it, so its children give up their
            // names, and a lookup by object name finds those of the new body.
            for (QWidget *keyed : m_body->findChildren<QWidget *>())
                keyed->setObjectName(QString());
            m_body->deleteLater();
            // The body is still valid here, since deleteLater() has only queued the deletion.
            // Leaving the layout now keeps it from sharing the column with its successor.
            m_bodyHolder->removeWidget(m_body);
        }
        m_body = makeAddDeviceBody(*m_state, m_bodyHolder->parentWidget());
        m_bodyHolder->addWidget(m_body);
        m_body->show();
    } else {
        m_body->refresh();
    }
    // Set on every refresh, after a change of body too, so a notice lasts across phases until the
    // state drops it.
    const std::optional<AddDeviceNotice> notice = state.notice();
    if (notice)
        m_notice->setNotice(notice->text, notice->tone, notice->serial);
    else
        m_notice->setNotice(std::nullopt);
}

} // namespace kestrovale
