/*
 * Keeps one content widget, chosen by the app state's shell mode, in a holder inside the drop
 * zone, and one offer card floating above them. The holder and the drop zone stay for the life of
 * the shells; a change of mode replaces only the content. Changes of the app state, of the offers
 * and of the read shown all end in rebuildOffer, which makes the card anew. Replaced widgets are
 * hidden at once but deleted later, so old and new exist side by side until the event loop turns.
 */
#include "kestrovale/shells/desktop_shells.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/library_view/library_drop_zone.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/reading_mode/device_posture.h"
#include "kestrovale/reading_mode/reading_mode_home.h"
#include "kestrovale/reading_mode/shell_mode_offers.h"
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell/shell_mode_offer_card.h"
#include "kestrovale/shells/shell_drop.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Takes a widget off the screen at once and deletes it on the next turn:
/// the change that retires it may come from one of its own handlers.
void retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace

// The QWidget base is built with its parent first, so the scope lookup from this widget already
// finds the window's scopes.
DesktopShells::DesktopShells(AppEngine &engine, ShellPage::Surface studioSurface, QWidget *parent,
                             std::unique_ptr<PostureSource> posture)
    : QWidget(parent), m_engine(engine), m_studioSurface(std::move(studioSurface)),
      m_state(&AppStateScope::read(this)), m_read(&MainWindowRead::of(engine))
{
    setObjectName(u"desktop-shells"_s);
    m_holder = new QWidget(this);
    auto *holderLayout = new QVBoxLayout(m_holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_dropZone = new LibraryDropZone(
        m_holder,
        [this](QList<ImportFile> files) {
            detach(importDroppedFiles(shellDropOver(m_engine, this), std::move(files)), u"dropped files"_s);
        },
        this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dropZone);

    // The mode is noted and the content built before the state is watched, as followState compares
    // against m_mode and retires the content it finds.
    m_mode = m_state->shellMode();
    buildContent();
    connect(m_state.data(), &Observable::changed, this, &DesktopShells::followState);

    m_offers = std::make_unique<ShellModeOffers>(posture ? std::move(posture) : PostureSource::forPlatform(),
                                                 engine.preferences(), *m_state);
    m_offersWatch = m_offers->observe([this] { rebuildOffer(); });
    m_readWatch = m_read->observe([this] { rebuildOffer(); });
    rebuildOffer();
}

DesktopShells::~DesktopShells()
{
    // Both callbacks hold a bare this, so they are cut before the teardown, and deleting the
    // content cannot set off another rebuildOffer through them.
    m_offersWatch.disconnect();
    m_readWatch.disconnect();
    // The content goes first, while the scopes above still stand.
    delete m_content.data();
}

// Casts the one content widget, so at most one of studioPage and readingHome is not null.
ShellPage *DesktopShells::studioPage() const
{
    return qobject_cast<ShellPage *>(m_content.data());
}

ReadingModeHome *DesktopShells::readingHome() const
{
    return qobject_cast<ReadingModeHome *>(m_content.data());
}

// Runs on every change of the state, but rebuilds the content only when the mode differs. m_mode
// is set before buildContent, which chooses by it.
void DesktopShells::followState()
{
    if (!m_state)
        return;
    if (m_state->shellMode() != m_mode) {
        m_mode = m_state->shellMode();
        retire(m_content);
        buildContent();
    }
    // The card takes the theme and the language of the moment.
    rebuildOffer();
}

void DesktopShells::buildContent()
{
    if (m_mode == ShellMode::studio) {
        m_content = new ShellPage(m_engine, m_studioSurface, m_holder);
    } else {
        const ServiceLocator &services = m_engine.services();
        const std::shared_ptr<ScriptRepository> scripts = services.find<ScriptRepository>();
        const std::shared_ptr<DesktopConnectivity> hub = services.find<DesktopConnectivity>();
        QPointer<DesktopAppState> state = m_state;
        m_content = new ReadingModeHome(m_engine,
                                        {.repository = scripts.get(),
                                         .hub = hub.get(),
                                         .toStudio =
                                             [state] {
                                                 // This comes back through followState, which retires
                                                 // the very home whose handler is running; the home
                                                 // must therefore outlive the call.
                                                 if (state)
                                                     state->setShellMode(ShellMode::studio);
                                             },
                                         .windowManager = m_engine.plugins().windowManager},
                                        m_holder);
    }
    m_holder->layout()->addWidget(m_content);
    // A child made under a parent already on screen starts hidden, as happens at each change of
    // mode.
    m_content->show();
}

void DesktopShells::rebuildOffer()
{
    retire(m_offerCard);
    // The guarded pointer would name the retired card until its deletion, so it is cleared here
    // for offerCard() to tell the truth.
    m_offerCard = nullptr;
    const std::optional<ShellMode> offer = m_offers ? m_offers->offer() : std::nullopt;
    // A read only hides the offer: m_offers is not answered, and the card returns when the read's
    // watch reports the close.
    if (!offer || (m_read && m_read->session()))
        return;
    ShellModeOffers *offers = m_offers.get();
    m_offerCard = new ShellModeOfferCard(
        *offer, [offers] { offers->accept(); }, [offers] { offers->decline(); }, this);
    placeOffer();
    m_offerCard->raise();
    m_offerCard->show();
}

void DesktopShells::placeOffer()
{
    if (!m_offerCard)
        return;
    // A window 400 wide leaves 400 - 2 * 16 = 368 for the card, used when maxWidth is no smaller,
    // and puts it at x = 16. Below 32 the width stops at 0.
    const int width = std::min(ShellModeOfferCard::maxWidth,
                               std::max(0, this->width() - 2 * offerSideMargin));
    const int forWidth = m_offerCard->heightForWidth(width);
    // Qt returns -1 from heightForWidth when a widget's height does not depend on its width; the
    // size hint serves then.
    const int height = forWidth > 0 ? forWidth : m_offerCard->sizeHint().height();
    m_offerCard->setGeometry((this->width() - width) / 2, this->height() - offerBottomMargin - height, width,
                             height);
}

void DesktopShells::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The card is in no layout, so each resize has to place it again.
    placeOffer();
}

} // namespace kestrovale
