#pragma once

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace kestrovale {

/// Tracks whether the pointer is over a widget: `hovered` follows the pointer in
/// and out, the widget repaints on every change (its paint code reads `hovered`),
/// and the optional `builder` hears the new flag. With a `cursor` the widget shows
/// it (the pointing hand marks an active control); without one the cursor is left
/// to what lies below. Owned by the widget it watches.
class HoverBuilder : public QObject
{
    Q_OBJECT

public:
    using Builder = std::function<void(bool hovered)>;

    explicit HoverBuilder(QWidget *target, std::optional<Qt::CursorShape> cursor = std::nullopt,
                          Builder builder = {});

    bool hovered() const { return m_hovered; }
    std::optional<Qt::CursorShape> cursor() const { return m_cursor; }
    /// A control that turns inactive drops its pointing hand.
    void setCursor(std::optional<Qt::CursorShape> cursor);

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovered(bool hovered);

    QWidget *m_target;
    std::optional<Qt::CursorShape> m_cursor;
    Builder m_builder;
    bool m_hovered = false;
};

} // namespace kestrovale
