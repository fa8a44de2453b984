/*
 * Floats the reading-line marks, the lead line and two chips over the viewport. A caller hands
 * show() the state; it sets visibility, label and look, then ends in place(), which works from the
 * viewport's size and the chips' size hints. A resize of the viewport reaches place() through the
 * event filter. The page shares the viewport as parent, so place() also checks the stacking.
 */
#include "page_follow_overlay.h"

#include "jump_to_live_chip.h"
#include "page_line_marks.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrovale {

namespace {

inline constexpr QStringView readingLineKey = u"station-reading-line";
inline constexpr QStringView leadLineKey = u"editor-lead-line";
inline constexpr QStringView backToLineKey = u"station-back-to-line";
inline constexpr QStringView jumpToLiveKey = u"editor-jump-to-live";

} // namespace

PageFollowOverlay::PageFollowOverlay(QWidget *viewport, Actions actions)
    : QObject(viewport), m_viewport(viewport), m_leftMark(new ReadingLineMark(viewport)),
      m_rightMark(new ReadingLineMark(viewport)), m_leadLine(new LeadLine(viewport)),
      m_back(new DeskButton(
          QString(), std::move(actions.backToLine),
          {.kind = DeskButtonKind::filled, .size = DeskButtonSize::sm, .icon = QStringLiteral("target")},
          viewport)),
      m_jump(new JumpToLiveChip(std::move(actions.jumpToLive), viewport))
{
    // The right mark gets no name, so a lookup by this key finds one widget.
    m_leftMark->setObjectName(readingLineKey.toString());
    m_leadLine->setObjectName(leadLineKey.toString());
    m_back->setObjectName(backToLineKey.toString());
    m_jump->setObjectName(jumpToLiveKey.toString());
    for (QWidget *widget : {static_cast<QWidget *>(m_leftMark), static_cast<QWidget *>(m_rightMark),
                            static_cast<QWidget *>(m_leadLine), static_cast<QWidget *>(m_back)})
        widget->hide();
    // The jump chip stays: hidden it is transparent, so it can fade.
    m_jump->show();
    viewport->installEventFilter(this);
}

PageFollowOverlay::~PageFollowOverlay()
{
    // The viewport is the parent of these widgets, so they would stay on it if the overlay were
    // deleted first.
    delete m_leftMark;
    delete m_rightMark;
    delete m_leadLine;
    delete m_back;
    delete m_jump;
}

void PageFollowOverlay::show(const PageOverlay &marks, PageChip chip, const JumpChipLook &jump)
{
    // The text needs a localization scope, so it is set at the first show that finds one, and
    // before place() measures the chip.
    if (l10n::LocalizationScope::of(m_viewport) && m_back->label().isEmpty())
        m_back->setLabel(l10n::l10n(m_viewport).editorBackToReadingLine());
    m_leftMark->setVisible(marks.readingLineMarks);
    m_rightMark->setVisible(marks.readingLineMarks);
    m_leadLine->setVisible(marks.leadLine);
    m_back->setVisible(chip == PageChip::backToLine);
    m_jump->setLook(chip == PageChip::jumpToLive ? jump : JumpChipLook{});
    place();
}

void PageFollowOverlay::place()
{
    const int width = m_viewport->width();
    const int height = m_viewport->height();
    const int line = int(std::lround(height * lineShare));
    m_leftMark->move(0, line - ReadingLineMark::markHeight / 2);
    m_rightMark->move(width - ReadingLineMark::markWidth, line - ReadingLineMark::markHeight / 2);
    // The band is centred on the line, so its 2-pixel line lies where the
    // marks do.
    m_leadLine->setGeometry(0, line - LeadLine::bandHeight / 2, width, LeadLine::bandHeight);
    const QSize back = m_back->sizeHint();
    m_back->setGeometry(width - chipMargin - back.width(), height - chipMargin - back.height(), back.width(),
                        back.height());
    const QSize jump = m_jump->sizeHint();
    const int room = JumpToLiveChip::shadowRoom;
    // The widget reaches shadowRoom past both margins, which leaves that room for the shadow.
    m_jump->setGeometry(width - chipMargin - jump.width() + room,
                        height - jumpChipBottom - jump.height() + room, jump.width(), jump.height());
    // A page built anew lies over them; raising repaints, so only then.
    const std::array<QWidget *, 5> ours{m_leftMark, m_rightMark, m_leadLine, m_back, m_jump};
    const QObjectList &children = m_viewport->children();
    // The last children are the topmost. The size check keeps the iterator inside the list; the
    // order among the five does not matter.
    const bool onTop = children.size() >= qsizetype(ours.size())
        && std::all_of(children.end() - qsizetype(ours.size()), children.end(), [&](const QObject *child) {
                           return std::find(ours.begin(), ours.end(), child) != ours.end();
                       });
    if (!onTop) {
        for (QWidget *widget : ours)
            widget->raise();
    }
}

bool PageFollowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport already has its new size when this event arrives.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace kestrovale
