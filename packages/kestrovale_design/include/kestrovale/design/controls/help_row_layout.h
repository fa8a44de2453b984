#pragma once

#include <QLayout>
#include <QRectF>

#include <array>

namespace kestrovale {

/// Lays a help glyph and its label out side by side while both fit, and the
/// label under the glyph only when the width is too narrow for the glyph and
/// the gap. Side by side, the two are centred on each other, or both at the top
/// (`topAligned`, the glyph then pushed down onto the label's first line by
/// `glyphPush`). With `expand` the row, and so the label, takes the whole
/// width. Mirrored in right-to-left text. Heights follow the width
/// (height-for-width), as a wrapping label needs.
class HelpRowLayout : public QLayout
{
public:
    static constexpr double gap = 8.0;

    /// Where the children go for an available width.
    struct Arrangement {
        QSizeF size;
        QRectF glyph;
        QRectF label;
        bool stacked = false;
    };

    explicit HelpRowLayout(QWidget *parent = nullptr);
    ~HelpRowLayout() override;

    /// The glyph first, then the label; a third widget is refused.
    void addWidget(QWidget *widget);

    bool expand() const { return m_expand; }
    bool topAligned() const { return m_topAligned; }
    Qt::LayoutDirection direction() const { return m_direction; }
    double glyphPush() const { return m_glyphPush; }
    void setExpand(bool expand);
    void setTopAligned(bool topAligned);
    void setDirection(Qt::LayoutDirection direction);
    void setGlyphPush(double push);

    /// The arrangement for `width` (positions relative to the layout's box).
    Arrangement arrange(double width) const;
    /// The highest first baseline of the children where they stand, or -1.
    int firstBaseline() const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    QLayoutItem *glyph() const { return m_items[0]; }
    QLayoutItem *label() const { return m_items[1]; }

    std::array<QLayoutItem *, 2> m_items{};
    bool m_expand = false;
    bool m_topAligned = false;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    double m_glyphPush = 0.0;
};

} // namespace kestrovale
