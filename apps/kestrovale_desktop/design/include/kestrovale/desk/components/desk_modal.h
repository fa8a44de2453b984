#pragma once

#include "kestrovale/desk/components/desk_modal_motion.h"

#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>

namespace kestrovale {

/// The frame of every desk modal card: `width` (at most 92 % of the window's
/// width), `height` (at most 90 % of its height) or as tall as the content, a
/// `panel` box with corners of radius 18 and the window shadow, the content
/// clipped to the corners and set in `text` at 13.5 unless it says otherwise.
/// The widget is the box; the modal layer below it draws its shadow.
class DeskModalCard : public QWidget
{
public:
    static constexpr double cornerRadius = 18;

    DeskModalCard(QWidget *content, double width, std::optional<double> height = std::nullopt,
                  QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    /// The card's box: the widget's size.
    QSizeF cardSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize windowSize() const;

    QWidget *m_content;
    double m_width;
    std::optional<double> m_height;
};

/// The modal layer over a window: a black barrier at 0.5 and the dialog's
/// content centred on it, coming and going by `DeskModalMotion` (fading in and
/// growing from 0.97 over 220 ms along the settle curve). It completes once, with the value it is closed with or
/// none when dismissed (a press on the barrier or Escape, while
/// `barrierDismissible`), then fades out and deletes itself.
class DeskModalOverlay : public QWidget
{
public:
    static constexpr int transitionMs = DeskModalMotion::transitionMs;
    static constexpr double barrierOpacity = 0.5;

    DeskModalOverlay(QWidget *window, bool barrierDismissible, std::function<void(std::any)> onClosed);

    void setContent(QWidget *content);
    QWidget *content() const { return m_content.data(); }
    bool barrierDismissible() const { return m_dismissible; }
    bool isClosing() const { return m_closing; }
    Tween *transition() const { return m_motion->tween(); }

    /// Closes with `result` (an empty any: dismissed). Only the first close counts.
    void closeWith(std::any result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// A content that grows or shrinks (a note shown) is placed anew.
    bool event(QEvent *event) override;

private:
    void placeContent();

    QWidget *m_window;
    bool m_dismissible;
    std::function<void(std::any)> m_onClosed;
    QPointer<QWidget> m_content;
    /// Where the keys go back to when the layer closes.
    QPointer<QWidget> m_focusBefore;
    DeskModalMotion *m_motion;
    bool m_closing = false;
};

/// How a dialog's content closes its modal.
template <typename T>
class DeskModalRoute
{
public:
    explicit DeskModalRoute(DeskModalOverlay *overlay) : m_overlay(overlay) {}

    void close(T value) const
    {
        if (m_overlay)
            m_overlay->closeWith(std::any(std::move(value)));
    }
    void dismiss() const
    {
        if (m_overlay)
            m_overlay->closeWith(std::any());
    }
    DeskModalOverlay *overlay() const { return m_overlay; }

private:
    QPointer<DeskModalOverlay> m_overlay;
};

/// Where a modal over `context` lies: its window, or, when the desk palette is
/// installed below the window (the app's root inside the host's window), the
/// root that carries it, so that the modal's controls find their palette and
/// catalog.
QWidget *deskModalHost(QWidget *context);

struct DeskModalOptions {
    bool barrierDismissible = true;
};

/// Shows the content `builder` makes (usually a `DeskModalCard`) as a modal over
/// the window of `context` (or `options.over`); `onClosed` hears the value the dialog closed with,
/// or none when it was dismissed.
template <typename T>
DeskModalOverlay *showDeskModal(QWidget *context, std::function<QWidget *(const DeskModalRoute<T> &)> builder,
                                std::function<void(std::optional<T>)> onClosed, DeskModalOptions options = {})
{
    auto *overlay = new DeskModalOverlay(deskModalHost(context), options.barrierDismissible,
                                         [onClosed = std::move(onClosed)](std::any result) {
                                             if (!onClosed)
                                                 return;
                                             if (auto *value = std::any_cast<T>(&result))
                                                 onClosed(std::move(*value));
                                             else
                                                 onClosed(std::nullopt);
                                         });
    overlay->setContent(builder(DeskModalRoute<T>(overlay)));
    return overlay;
}

} // namespace kestrovale
