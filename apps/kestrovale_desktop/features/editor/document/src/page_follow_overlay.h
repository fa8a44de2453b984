#pragma once

#include "kestrovale/editor_model/on_air_place.h"

#include <QObject>

#include <functional>

class QWidget;

namespace kestrovale {

class DeskButton;
class JumpToLiveChip;
class LeadLine;
class ReadingLineMark;

/// What floats over the editor's viewport while a read is live: the
/// reading-line marks, the lead line (both at 30 % of the height) and the
/// one chip, "Back to the reading line" or "jump to live". The widgets are
/// children of the viewport, kept above the page.
class PageFollowOverlay : public QObject
{
public:
    static constexpr double lineShare = 0.3;
    static constexpr int chipMargin = 24;
    static constexpr int jumpChipBottom = 80;

    struct Actions {
        std::function<void()> backToLine;
        std::function<void()> jumpToLive;
    };

    PageFollowOverlay(QWidget *viewport, Actions actions);
    ~PageFollowOverlay() override;

    /// Shows what the state asks for; `jump` is the jump chip's look while
    /// the chip is the jump chip.
    void show(const PageOverlay &marks, PageChip chip, const JumpChipLook &jump);
    /// Places everything for the viewport's size.
    void place();

    JumpToLiveChip *jumpChip() const { return m_jump; }
    DeskButton *backChip() const { return m_back; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_viewport;
    ReadingLineMark *m_leftMark;
    ReadingLineMark *m_rightMark;
    LeadLine *m_leadLine;
    DeskButton *m_back;
    JumpToLiveChip *m_jump;
};

} // namespace kestrovale
