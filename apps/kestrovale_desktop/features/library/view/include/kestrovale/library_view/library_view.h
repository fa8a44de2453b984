#pragma once

#include "kestrovale/library_model/library_card.h"
#include "kestrovale/library_model/library_search.h"
#include "kestrovale/session/reverse_dial_outcome.h"

#include <QFutureWatcher>
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace kestrovale {

class CardGrid;
class DeskChip;
class DeskField;
class DeviceOfflineBanner;
class ScriptCard;

/// What a page of cards is given; the library screen supplies all of it.
struct LibraryViewOptions {
    /// The page's source (this computer's on a collection page).
    LibrarySource source;
    /// A card per text with `source`, unless `cards` is given.
    QList<Script> scripts;
    /// Used instead of `scripts`, in this order.
    std::optional<QList<LibraryCard>> cards;
    QString query;
    std::function<void(const QString &)> onQuery;
    std::function<void(const LibraryCard &)> onOpen;
    std::function<void(const Script &)> onPrompt;
    std::function<void()> onNewText;
    std::function<void()> onSend;
    /// Given only on a device page: shows "Receive" and "Send".
    std::function<void()> onReceive;
    /// Given only on a device page: the offline strip's "Reconnect", which
    /// completes with how the reconnect ended.
    std::function<QCoro::Task<ReverseDialOutcome>()> onRedial;
    /// The offline strip's "Pair again": the add-device sheet.
    std::function<void()> onAddDevice;
    std::function<QList<CardAction>(const LibraryCard &)> cardActions;
    /// On a collection page: its name, shown as the heading.
    std::optional<QString> collectionTitle;
    std::optional<CardDrops> drops;
};

/// A page of cards: the heading, the source's status line, the toolbar
/// (search, all or pinned, receive and send), the strip of an offline
/// device, then the grid or an empty state. The whole page scrolls,
/// centred, at most 1180 wide. It keeps only its pinned-only filter and the
/// strip with its reconnect attempt; everything else comes from its options
/// and goes back through their callbacks. Ctrl+K puts the focus into the
/// search.
class LibraryView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxPageWidth = 1180;

    explicit LibraryView(LibraryViewOptions options, QWidget *parent = nullptr);
    ~LibraryView() override;

    void setOptions(LibraryViewOptions options);
    const LibraryViewOptions &options() const { return m_options; }

    /// The cards shown now, after the filter and the search.
    const QList<LibraryCard> &visibleCards() const { return m_visible; }
    bool pinnedOnly() const { return m_pinnedOnly; }
    void setPinnedOnly(bool on);

    DeskField *searchField() const { return m_search; }
    QScrollArea *scrollArea() const { return m_scroll; }
    CardGrid *grid() const { return m_grid; }
    /// The card widget of an item key, made when it is near the screen.
    ScriptCard *cardWidget(const QString &itemKey) const;
    /// Scrolls until the card of that index among the visible ones is shown
    /// and answers its widget.
    ScriptCard *revealCard(qsizetype index);
    /// The offline device's strip, while the page shows one.
    DeviceOfflineBanner *offlineBanner() const { return m_banner; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void syncBanner();
    void refreshVisible();
    void syncViewport();
    void placePage();
    void prepareSearch(const QList<LibraryCard> &cards);
    QList<LibraryCard> allCards() const;

    LibraryViewOptions m_options;
    LibrarySearch m_searchModel;
    QList<LibraryCard> m_visible;
    bool m_pinnedOnly = false;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    QLabel *m_heading = nullptr;
    QWidget *m_meta = nullptr;
    DeskField *m_search = nullptr;
    DeskChip *m_all = nullptr;
    DeskChip *m_pinned = nullptr;
    QWidget *m_receive = nullptr;
    QWidget *m_send = nullptr;
    /// The offline strip and the 20 px under it.
    QWidget *m_bannerSlot = nullptr;
    DeviceOfflineBanner *m_banner = nullptr;
    QString m_bannerSourceId;
    QStackedWidget *m_body = nullptr;
    CardGrid *m_grid = nullptr;
    QWidget *m_searchEmpty = nullptr;
    QLabel *m_searchEmptyText = nullptr;
    QWidget *m_emptySource = nullptr;
    QWidget *m_nothing = nullptr;
    QFutureWatcher<LibrarySearch::Prepared> *m_preparing = nullptr;
};

} // namespace kestrovale
