#pragma once

#include "kestrovale/library_model/library_card.h"

#include <QList>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class ScriptDragMime;

struct ScriptCardOptions {
    Script script;
    LibrarySource source;
    std::function<void()> onOpen;
    std::function<void()> onPrompt;
    /// Given, the card can be dragged with that id in its drag data.
    std::optional<QString> sourceId;
    QList<CardAction> actions;
    /// Given, the card is a drop target under these rules.
    std::shared_ptr<const CardDrops> drops;
    /// Hears the zone to show while a card is dragged over (none: clear).
    std::function<void(std::optional<CardDropZone>)> onZoneShown;
    /// The name of this computer's last editor ("" when unknown): an edit
    /// stamped with `thisDeviceId` is shown under it.
    QString thisDeviceId;
    QString thisDeviceName;
};

/// One text as a card: a stripe in its cover colour, the badges of its
/// home, lock and incomplete content, the pin and (under the pointer) the
/// menu button, the title, who edited it when, its words and reading time
/// and the prompter button (or the snapshot or live-editing foot). A click
/// opens it; dragged, it carries its `ScriptDragData`; given drop rules, it
/// takes other cards dropped before, onto or after it.
class ScriptCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 14;
    static constexpr double offlineOpacity = 0.66;
    static constexpr double draggedOpacity = 0.4;

    explicit ScriptCard(ScriptCardOptions options, QWidget *parent = nullptr);
    ~ScriptCard() override;

    const ScriptCardOptions &options() const { return m_options; }
    /// The same text on a rebuilt page: its menu and the page's drop rules
    /// anew, the widget kept.
    void refresh(QList<CardAction> actions, std::shared_ptr<const CardDrops> drops);
    LibraryCard card() const { return {.script = m_options.script, .source = m_options.source}; }
    /// What a drag of this card carries; none when it cannot be dragged.
    std::unique_ptr<ScriptDragMime> dragPayload() const;
    /// The zone shown now while a card is dragged over.
    std::optional<CardDropZone> shownZone() const { return m_zone; }
    /// True while the card itself is being dragged.
    bool isDragged() const { return m_dragged; }
    QWidget *menuButton() const { return m_menu; }
    QWidget *promptButton() const { return m_prompt; }

    /// The edited line's "who": this device, the recorded label, else the
    /// card source's name.
    QString editedBy() const;
    /// Edited live on its device now.
    bool liveEdited() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void placeChildren();
    void syncMenuButton();
    std::optional<CardDropZone> zoneAt(QPointF at, const ScriptDragData &dragged) const;
    bool isSelf(const ScriptDragData &dragged) const;
    void showZone(std::optional<CardDropZone> zone);
    void startDrag();

    ScriptCardOptions m_options;
    QWidget *m_menu = nullptr;
    QWidget *m_prompt = nullptr;
    bool m_hovered = false;
    bool m_dragged = false;
    std::optional<QPoint> m_pressedAt;
    std::optional<CardDropZone> m_zone;
};

} // namespace kestrovale
