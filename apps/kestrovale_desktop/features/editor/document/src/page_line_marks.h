#pragma once

#include <QWidget>

namespace kestrovale {

/// One 10 by 2 mark at the edge of the page where the station's reading
/// line lies, in the muted text colour. It ignores the mouse.
class ReadingLineMark : public QWidget
{
public:
    static constexpr int markWidth = 10;
    static constexpr int markHeight = 2;

    explicit ReadingLineMark(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The line the page leads the read with: a band 10 high holding a 2-pixel
/// line across its width and a 6 by 10 tick at each end, in the accent.
/// It ignores the mouse.
class LeadLine : public QWidget
{
public:
    static constexpr int bandHeight = 10;
    static constexpr int lineHeight = 2;
    static constexpr int tickWidth = 6;

    explicit LeadLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kestrovale
