#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/rirurozari/block_follower.h"
#include "kestrovale/session/strip_look.h"
#include "kestrovale/windows/strip_text_style.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

/// One block of the strip's paragraph mode.
struct StripBlockText {
    /// The block shows the script's own text: the version has none for it.
    bool original = false;
    QString text;
    friend bool operator==(const StripBlockText &, const StripBlockText &) = default;
};

/// What the strip shows in paragraph mode.
struct StripBlocksInputs {
    QList<StripBlockText> blocks;
    /// The read's block and how far through it; none before the read starts.
    std::optional<BlockProgress> place;
    StripLook look;
    QFont font;
    int lines = 1;
    double width = 600;
    /// Right to left, except in blocks that show the original.
    bool rightToLeft = false;
    friend bool operator==(const StripBlocksInputs &, const StripBlocksInputs &) = default;
};

/// The strip's paragraph mode: whole blocks in a column, the current one at
/// full strength (0.5 after it, 0.35 before), scrolled so that the line the
/// read has reached inside the current block stays in view. A block is
/// laid out once per text, font, width, direction and the look's colour,
/// font scale and line spacing; a move of the place only scrolls.
class StripBlocks final : public QObject
{
    Q_OBJECT

public:
    StripBlocks(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<TimerSource> timers);
    ~StripBlocks() override;

    void setInputs(StripBlocksInputs inputs);
    const StripBlocksInputs &inputs() const { return m_inputs; }

    /// The current block (0 without a place).
    int current() const { return m_inputs.place ? m_inputs.place->block : 0; }
    /// The block's strength: 1 current, 0.5 after, 0.35 before.
    double opacityOf(int block) const;
    /// None for a block whose text is blank.
    const QTextLayout *blockLayout(int block) const;
    std::optional<double> blockTop(int block) const;
    double viewportHeight() const;
    double columnHeight() const;
    double scrollOffset() const { return m_offset; }
    /// Where the last scroll went (never cleared once set); none before.
    std::optional<double> scrollTarget() const { return m_scrollTarget; }
    /// The last scroll's length, when it was animated.
    std::optional<qint64> lastScrollMs() const { return m_lastScrollMs; }

    void paint(QPainter &painter, QPointF origin) const;

Q_SIGNALS:
    void changed();

private:
    struct Block {
        std::unique_ptr<QTextLayout> layout;
        double top = 0;
        double height = 0;
    };

    void layOut();
    void place();
    void scrollTick();

    std::shared_ptr<MonotonicClock> m_clock;
    std::shared_ptr<TimerSource> m_timers;
    StripBlocksInputs m_inputs;
    std::vector<Block> m_blocks;
    double m_end = 0;
    double m_offset = 0;
    std::optional<int> m_lastPlaced;
    std::optional<double> m_scrollTarget;
    std::optional<qint64> m_lastScrollMs;
    double m_scrollFrom = 0;
    qint64 m_scrollStartUs = 0;
    qint64 m_scrollUs = 0;
    std::optional<TimerId> m_scrollTimer;
};

} // namespace kestrovale
