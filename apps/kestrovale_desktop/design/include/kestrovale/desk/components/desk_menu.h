#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QList>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

class QScrollArea;

namespace kestrovale {

class ColorTween;

/// One entry of a desk menu.
struct DeskMenuAction {
    QString icon; ///< a desk icon name
    QString label;
    std::function<void()> onSelected;
    std::optional<QRgb> color; ///< the icon's colour and the ink of the label (default `text2` and `text`)
};

/// A menu entry: a 32-high box 4 in from the menu's sides, the hover wash while
/// hovered (over 140 ms), the icon, a gap of 10 and the label on one line.
class DeskMenuRow : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double entryHeight = 36;
    static constexpr double boxHeight = 32;

    DeskMenuRow(DeskMenuAction action, std::function<void()> onChosen, QWidget *parent = nullptr);

    const DeskMenuAction &action() const { return m_action; }
    QRectF boxRect() const;
    QRgb backgroundTarget() const;
    ColorTween *backgroundTween() const { return m_background; }
    /// The width the entry needs for its label unelided.
    double naturalWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;

private:
    QFont labelFont() const;

    DeskMenuAction m_action;
    std::function<void()> m_onChosen;
    ColorTween *m_background;
};

/// A desk pop-up menu on show: a translucent pop-up window (Escape and clicks
/// outside close it) with a `panel` box, corners of radius 10 and a half-pixel
/// `line` border; taller than the screen, its entries scroll. Deletes itself
/// when closed.
class DeskMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;
    static constexpr double minimumWidth = 112;
    static constexpr double maximumWidth = 280;
    static constexpr double verticalPadding = 8;

    DeskMenu(QList<DeskMenuAction> actions, QWidget *context,
             std::function<void(std::optional<int>)> onClosed);

    QList<DeskMenuRow *> rows() const { return m_rows; }
    /// The menu's box inside the window, clear of its shadow.
    QRectF boxRect() const;
    /// Places the box's top-left corner at `anchor` (global), kept inside
    /// `available`; a box taller than that is cut to its height and scrolls.
    void placeAt(QPoint anchor, const QRect &available);
    /// Where the entries scroll.
    QScrollArea *scrollArea() const { return m_scroll; }
    /// Closes the menu having chosen entry `index` (none: nothing chosen).
    void closeWith(std::optional<int> index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void finish();

    QList<DeskMenuAction> m_actions;
    std::function<void(std::optional<int>)> m_onClosed;
    QList<DeskMenuRow *> m_rows;
    QScrollArea *m_scroll = nullptr;
    double m_entriesWidth = 0;
    QMarginsF m_reach;
    std::optional<int> m_chosen;
    bool m_finished = false;
};

struct DeskMenuOptions {
    /// Where the menu's top-left corner goes, in global coordinates; the
    /// bottom-left corner of the context widget without it.
    std::optional<QPoint> at;
    /// Hears the position of the chosen entry (after its `onSelected` ran), or
    /// none when the menu closed without a choice.
    std::function<void(std::optional<int>)> onClosed;
};

/// Shows `actions` as a menu over the window of `context`, kept inside the
/// screen's available area. Choosing an entry runs its `onSelected`; entries are
/// told apart by position, so equal labels are no trouble. An empty list shows
/// an empty menu.
DeskMenu *showDeskMenu(QList<DeskMenuAction> actions, QWidget *context, DeskMenuOptions options = {});

} // namespace kestrovale
