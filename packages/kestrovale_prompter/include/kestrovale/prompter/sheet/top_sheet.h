#pragma once

#include "kestrovale/design/theme/kestrovale_theme.h"

#include <QMarginsF>
#include <QPointer>
#include <QRect>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace kestrovale {

class KestrovaleNavIcon;

/// A light modal panel that drops from the top right of a window: a header with
/// the title and a close button, and the content below in a vertical scroller.
/// A click outside the panel closes it too. The panel takes its colours from the
/// theme function, asked again on every `refreshTheme`, so a choice made inside
/// the sheet can re-colour it while it stays open, and content that grows or
/// shrinks while open re-sizes the panel. Opening and closing slide and
/// fade over 360 ms (at once with reduced motion); tests move them with
/// `animation()->setCurrentTime`.
class TopSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr int durationMs = 360;
    static constexpr int maxWidth = 380;
    static constexpr int topGap = 56;
    static constexpr int bottomGap = 16;
    static constexpr int sideGap = 8;

    /// Opens over `window` (the sheet covers it whole) and shows itself. Owns
    /// `content`; deletes itself once closed.
    static TopSheet *show(QWidget *window, QWidget *content, std::function<KestrovaleTheme()> theme,
                          QString title);

    /// Where the panel goes in a window of `window` size with those safe-area
    /// insets, for content of `contentHeight` (header excluded).
    static QRect panelGeometry(QSize window, QMarginsF safeArea, int contentHeight);

    /// Builds the panel's theme again from the theme function.
    void refreshTheme();
    /// Plays the closing and then deletes the sheet; `closed` comes first.
    void dismiss();

    QWidget *panel() const { return m_panel; }
    QWidget *content() const { return m_content; }
    QScrollArea *scroller() const { return m_scroller; }
    KestrovaleNavIcon *closeButton() const { return m_close; }
    QVariantAnimation *animation() { return &m_motion; }
    bool isClosing() const { return m_closing; }
    /// The panel's opacity and its offset above its place now.
    double panelOpacity() const;
    double panelShift() const;

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TopSheet(QWidget *window, QWidget *content, std::function<KestrovaleTheme()> theme, QString title);
    void placePanel();
    void finishClosing();

    QWidget *m_panel;
    QWidget *m_content;
    QScrollArea *m_scroller;
    QLabel *m_title;
    KestrovaleNavIcon *m_close;
    std::function<KestrovaleTheme()> m_theme;
    QVariantAnimation m_motion;
    bool m_closing = false;
    bool m_remeasureQueued = false;
};

} // namespace kestrovale
