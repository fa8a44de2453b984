#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/reading_mode/device_posture.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell/shell_mode_offer_card.h"
#include "kestrovale/shell_page/shell_page.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kestrovale {

class AppEngine;
class LibraryDropZone;
class MainWindowRead;
class ReadingModeHome;
class ShellModeOffers;

/// The main window's content inside the menu bar: the studio's page or
/// reading mode's home, as the app state's shell mode says, inside a file
/// drop zone over the whole window, with the offer of the other mode
/// floating near the bottom. A change of mode takes the old content away
/// with all it holds (the studio's page disposes) and builds the new one
/// fresh.
class DesktopShells final : public QWidget
{
    Q_OBJECT

public:
    /// The offer card's distance from the sides and from the bottom.
    static constexpr int offerSideMargin = 16;
    static constexpr int offerBottomMargin = 24;

    /// `studioSurface` builds what the studio's page shows. The offers
    /// follow `posture`, or this platform's posture when none is given.
    /// Made under the main window's root, whose scopes carry the language,
    /// the palette and the app state.
    DesktopShells(AppEngine &engine, ShellPage::Surface studioSurface, QWidget *parent,
                  std::unique_ptr<PostureSource> posture = nullptr);
    ~DesktopShells() override;

    /// The mode the content was built for.
    ShellMode mode() const { return m_mode; }
    /// The studio's page; null in reading mode.
    ShellPage *studioPage() const;
    /// Reading mode's home; null in the studio.
    ReadingModeHome *readingHome() const;
    LibraryDropZone *dropZone() const { return m_dropZone; }
    ShellModeOffers *offers() const { return m_offers.get(); }
    /// The offer shown now, or null.
    ShellModeOfferCard *offerCard() const { return m_offerCard; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followState();
    void buildContent();
    void rebuildOffer();
    void placeOffer();

    AppEngine &m_engine;
    ShellPage::Surface m_studioSurface;
    QPointer<DesktopAppState> m_state;
    QPointer<MainWindowRead> m_read;
    ShellMode m_mode = ShellMode::studio;
    QWidget *m_holder = nullptr;
    LibraryDropZone *m_dropZone = nullptr;
    QPointer<QWidget> m_content;
    QPointer<ShellModeOfferCard> m_offerCard;
    std::unique_ptr<ShellModeOffers> m_offers;
    ScopedConnection m_offersWatch;
    ScopedConnection m_readWatch;
};

} // namespace kestrovale
