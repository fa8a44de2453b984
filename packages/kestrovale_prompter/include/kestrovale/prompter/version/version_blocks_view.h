#pragma once

#include "kestrovale/prompter/theme/reading_theme.h"
#include "kestrovale/prompter/version/screen_version.h"
#include "kestrovale/rirurozari/block_follower.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestrovale {

struct VersionBlocksInputs {
    QList<VersionBlockText> blocks;
    std::optional<BlockProgress> follow;
    QRgb textColor = 0xFFFFFFFF;
    QRgb barColor = 0xFFFFFFFF;
    std::optional<QString> caption;
    double fontScale = 1.0;
    double largeTextFrom = 700;
    /// The direction of blocks in the version's language; blocks that show the
    /// script's own text keep the widget's inherited direction.
    std::optional<Qt::LayoutDirection> direction;
};

/// A version shown page by page: a caption, a thin bar of the progress through
/// the current block, the current block in large type and the next one dimmed
/// below it. Turning to another block slides the pages up and cross-fades them;
/// a block taller than most of the page scrolls up as the reader gets through it.
/// With reduced motion every change is immediate. Tests move the animations with
/// `pageSwitch()`, `barAnimation()` and `scrollAnimation()`.
class VersionBlocksView : public QWidget
{
public:
    explicit VersionBlocksView(QWidget *parent = nullptr);

    void setInputs(VersionBlocksInputs inputs);
    const VersionBlocksInputs &inputs() const { return m_inputs; }

    /// The block on the page: the followed one, else the first non-blank one;
    /// none when the view is empty.
    std::optional<int> currentBlock() const;
    /// The first non-blank block after the current one.
    std::optional<int> nextBlock() const;
    /// The shown fill of the bar, 0..1.
    double barFill() const;
    /// The page's scroll offset in logical pixels.
    double pageOffset() const { return m_offset; }
    /// The largest page offset for the current layout.
    double maxPageOffset() const;
    /// 46 or 34 (by the shorter side) times the font scale.
    double baseSize() const;

    QVariantAnimation *pageSwitch() { return &m_switch; }
    QVariantAnimation *barAnimation() { return &m_bar; }
    QVariantAnimation *scrollAnimation() { return &m_scroll; }

    /// The first block after `from` whose text is not blank.
    static std::optional<int> nextNonBlank(const QList<VersionBlockText> &blocks, int from);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct PageGeometry {
        QRectF caption;
        QRectF bar;
        QRectF page;
    };
    PageGeometry geometryNow() const;
    Qt::LayoutDirection blockDirection(int block) const;
    double blockHeight(int block, double width) const;
    double pageContentHeight(std::optional<int> current, double width) const;
    void paintPage(QPainter &painter, std::optional<int> block, const QRectF &page, double offset,
                   double opacity, double shift) const;
    void paintBlock(QPainter &painter, int block, QPointF origin, double width, double opacity) const;
    void place();

    VersionBlocksInputs m_inputs;
    std::optional<int> m_current;
    std::optional<int> m_previous;
    double m_previousOffset = 0;
    double m_offset = 0;
    double m_barFrom = 0;
    double m_barTo = 0;
    QVariantAnimation m_switch;
    QVariantAnimation m_bar;
    QVariantAnimation m_scroll;
    double m_scrollFrom = 0;
    double m_scrollTo = 0;
};

/// The page view of one version of a script on a reading theme: follows the
/// reader's position through the version's block follower and shows the result
/// in a `VersionBlocksView` (text in the theme's foreground, bar in its fill).
class ScreenVersionSurface : public QWidget
{
public:
    struct Inputs {
        std::shared_ptr<ScreenVersion> version;
        std::optional<int> position;
        ReadingTheme theme = ReadingTheme::classic();
        double fontScale = 1.0;
        double largeTextFrom = 700;
    };

    explicit ScreenVersionSurface(QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    VersionBlocksView *blocksView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VersionBlocksView *m_view;
};

} // namespace kestrovale
