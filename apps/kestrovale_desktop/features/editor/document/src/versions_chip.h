#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

/// The header's chip of the text's languages: the "translate" icon and the
/// languages of the text. With an action it is drawn stronger, washes on
/// hover, says what it does in its tooltip and runs the action on a click;
/// without one it is plain text.
class VersionsChip final : public QWidget
{
public:
    static constexpr int iconSize = 14;
    static constexpr int height = 24;

    explicit VersionsChip(QWidget *parent);

    /// `action` none: plain text without tooltip.
    void set(const QString &label, const QString &tooltip, std::function<void()> action);
    const QString &label() const { return m_label; }
    bool acts() const { return bool(m_action); }
    bool hovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;

    QString m_label;
    std::function<void()> m_action;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace kestrovale
