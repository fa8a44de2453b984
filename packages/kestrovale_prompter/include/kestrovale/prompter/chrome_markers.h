#pragma once

#include <QWidget>

namespace kestrovale {

/// Marks a control strip (the reading line's drag strip) that the reading
/// surface's chrome should make way for. No chrome-obstacle scope exists on
/// the desktop, so it lays out, draws and hit-tests its child unchanged.
class YieldToChrome : public QWidget
{
    Q_OBJECT

public:
    explicit YieldToChrome(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_child;
};

/// Marks content (the cue pills) that chrome should keep clear of, fading
/// it over `fade` logical pixels where chrome overlaps. Without a
/// chrome-obstacle scope it draws its child at full opacity; `fade` is kept
/// for when one exists.
class ClearOfChrome : public QWidget
{
    Q_OBJECT

public:
    ClearOfChrome(QWidget *child, double fade, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    double fade() const { return m_fade; }
    /// The opacity chrome leaves its child: 1 while no chrome is in the way.
    double opacity() const { return 1.0; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_child;
    double m_fade;
};

} // namespace kestrovale
