#pragma once

#include "rail_row_binding.h"

#include "kestrovale/desk/components/desk_control.h"

#include <QPointer>
#include <QRectF>

#include <optional>

namespace kestrovale {

class KestrovaleThinkingText;
class RailRowMenuButton;
class StatusDot;
class Tween;

/// One painted row of the sources rail, drawn from its binding's look: the
/// tile, the title (or the thinking text) with its status dot, the
/// subtitle, and at the end the menu button while hovered, else the
/// trailing icon, else the count from 1. A tap runs the binding's `onTap`;
/// a drag the binding answers is highlighted while it hovers and handed to
/// `onDrop`. It keeps only the hover and drag-hover flags, so the rail can
/// give it a new binding at every rebuild.
class RailRowView final : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 9;
    static constexpr int heightMs = 140;
    static constexpr double dropWashOpacity = 0.14;
    static constexpr double dropBorder = 1.5;

    explicit RailRowView(QWidget *parent = nullptr);
    ~RailRowView() override;

    /// Takes a new binding; a drag over the row stays highlighted only while
    /// the new binding still takes it.
    void setBinding(RailRowBinding binding);
    const RailRowBinding &binding() const { return m_binding; }
    const RailRowLook &look() const { return m_look; }
    bool dropHighlighted() const { return m_hoveringDrag.has_value(); }
    /// The tile's square in the row.
    QRectF tileRect() const;
    /// Moves the row's height to each new look's height.
    Tween *heightTween() const { return m_height; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Layout;

    RailDropAnswer answerFor(const RailDrag &drag) const;
    void setHoveringDrag(std::optional<RailDrag> drag);
    /// Works the look out again and brings the children and height to it.
    void refresh();
    bool showsMenuButton() const;
    Layout measure() const;
    void placeChildren();
    void syncDot();
    void syncThinkingText();
    void syncOpacity();

    RailRowBinding m_binding;
    RailRowLook m_look;
    bool m_hasMenu = false;
    std::optional<RailDrag> m_hoveringDrag;
    Tween *m_height;
    RailRowMenuButton *m_menuButton;
    QPointer<StatusDot> m_dot;
    QPointer<KestrovaleThinkingText> m_thinking;
    /// The words and colours `m_thinking` was made with.
    QString m_thinkingKey;
};

} // namespace kestrovale
