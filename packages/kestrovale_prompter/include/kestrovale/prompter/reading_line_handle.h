#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>

namespace kestrovale {

class YieldToChrome;

/// The reading line itself: a row 13 logical pixels high, inset by the
/// display's safe insets, with an amber play arrow at each edge pointing
/// at a thin line between them. It ignores pointers.
class ReadingLineGuide : public QWidget
{
    Q_OBJECT

public:
    explicit ReadingLineGuide(QWidget *parent = nullptr);

    static constexpr double height = 13.0;
    /// Where the row's top lies in the widget (0 unless placed inside a larger area).
    void setRowTop(double top);
    double rowTop() const { return m_rowTop; }
    /// Paints the guide into a row of `width` with the given insets.
    static void paint(QPainter &painter, double width, double insetLeft, double insetRight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_rowTop = 0;
};

/// Draws the reading line at its height and lets the reader drag it. It
/// fills its area but takes pointers only on its drag strip, so the text
/// below can be dragged above and below the line. It stores nothing: each
/// drag movement is reported as a change of the fraction (positive
/// downward) and the new height comes back through `setReadingLine`.
class ReadingLineHandle : public QWidget
{
    Q_OBJECT

public:
    /// `identity`: "desktop-reading-line" on the main window,
    /// "desktop-display-reading-line" on display windows (the object name).
    ReadingLineHandle(const QString &identity, double handleHeight, QWidget *parent = nullptr);

    void setReadingLine(double fraction);
    double readingLine() const { return m_readingLine; }
    void setHandleHeight(double height);
    double handleHeight() const { return m_handleHeight; }
    void setOnChange(std::function<void(double change)> onChange);

    /// The guide's rectangle in an area: its centre line on the reading line.
    static QRectF guideRect(QSizeF area, double readingLine);
    /// The drag strip's rectangle in an area; it never leaves the area.
    static QRectF stripRect(QSizeF area, double readingLine, double handleHeight);

    QRectF stripRect() const;
    ReadingLineGuide *guide() const { return m_guide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class DragStrip;

    void place();
    void stripDragged(double deltaY);

    double m_readingLine = 0.4;
    double m_handleHeight;
    std::function<void(double)> m_onChange;
    ReadingLineGuide *m_guide;
    DragStrip *m_strip;
    YieldToChrome *m_stripMarker;
};

} // namespace kestrovale
