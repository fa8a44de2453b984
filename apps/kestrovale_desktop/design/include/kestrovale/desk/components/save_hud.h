#pragma once

#include <QObject>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

class QShortcut;

namespace kestrovale {

class Tween;

/// The save confirmation: a `popover` capsule with the pop-up shadow holding an
/// icon and a caption. It appears at full opacity when shown (no fade in),
/// fades over 220 ms along the settle curve when `hudVisible` changes while it
/// is drawn, and after a complete fade-out draws nothing at all (size 0).
/// Never takes the pointer. The screen decides how long it stays visible.
class SaveHud : public QWidget
{
public:
    static constexpr int fadeMs = 220;

    SaveHud(bool visible, QString caption, QString icon, QRgb color, QWidget *parent = nullptr);

    bool hudVisible() const { return m_visible; }
    /// Whether anything is drawn: on from a show until a fade-out completes.
    bool isMounted() const { return m_mounted; }
    void setHudVisible(bool visible);
    void setCaption(const QString &caption);
    void setIcon(const QString &icon, QRgb color);

    double opacity() const;
    Tween *fade() const { return m_fade; }
    /// The capsule inside the widget, clear of the shadow.
    QRectF capsuleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont captionFont() const;
    QSizeF capsuleSize() const;
    void fadeEnded();

    bool m_visible;
    QString m_caption;
    QString m_icon;
    QRgb m_color;
    bool m_mounted;
    QMarginsF m_reach;
    Tween *m_fade;
};

/// Runs `onSave` on Ctrl+S and on Meta+S (the Super key), with no other
/// modifier, anywhere in the window of `child`, without a click first. Holding
/// the keys saves once: repeats of a held key are ignored. Owned by `child`.
class SaveShortcut : public QObject
{
public:
    SaveShortcut(QWidget *child, std::function<void()> onSave);

    QList<QShortcut *> shortcuts() const { return m_shortcuts; }

private:
    std::function<void()> m_onSave;
    QList<QShortcut *> m_shortcuts;
};

} // namespace kestrovale
