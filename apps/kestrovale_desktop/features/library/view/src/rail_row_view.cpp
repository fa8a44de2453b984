/*
 * Paints one rail row from the look its binding returns and keeps a few child widgets in step with
 * it. A new binding, a drag arriving or leaving, and a palette or font change go through refresh,
 * which asks for the look again, syncs the children and places them. Hover and size changes skip
 * the look and just place the children again. Placing and painting both take their coordinates
 * from measure, so painted parts and child widgets agree.
 */
#include "rail_row_view.h"

#include "rail_drag.h"
#include "rail_row_menu_button.h"
#include "rail_tile.h"

#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kestrovale {

namespace {

constexpr double startPadding = 10;
constexpr double endPadding = 8;
constexpr double tileGap = 11;
constexpr double trailingGap = 6;
constexpr double dotGap = 6;
/// The status dot after the title.
constexpr double dotSize = 7;
constexpr double subtitleGap = 2;
constexpr double tagGap = 6;
constexpr QRgb liveGreen = 0xFF30D158;
constexpr QRgb guestOrange = 0xFFFF9F0A;

/// The row's type, made once per base font: every row paints with the same
/// four.
struct RowType {
    QFont title;
    QFont subtitle;
    QFont tag;
    QFont count;
};

// Looks the fonts up by the base font's key and builds them on the first miss; entries stay for
// the life of the process. The returned reference points into the hash, and a later insertion may
// move its values, so use it before asking for another base font. The count's font does not depend
// on `base`.
const RowType &rowType(const QFont &base)
{
    static QHash<QString, RowType> made;
    const QString key = base.key();
    auto found = made.find(key);
    if (found == made.end())
        found = made.insert(key,
                            RowType{.title = cardFont(base, 13, QFont::DemiBold),
                                    .subtitle = cardFont(base, 11),
                                    .tag = cardFont(base, 10.5, QFont::DemiBold),
                                    .count = DeskType::mono(0, 11.5).font});
    return *found;
}

/// `text` broken into at most `maxLines` lines of `width`; the last one is
/// cut with an ellipsis and leaves `lastLineRoom` free at its end.
QStringList wrappedLines(const QString &text, const QFont &font, double width, int maxLines,
                         double lastLineRoom)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    // QTextLayout finds the breaks. With `maxLines` 2, the first pass appends the first line's own
    // text; the second takes all the text that remains, not just what fits, and stops. That
    // remainder is too long when there was more to show, which is what makes the elision below add
    // its ellipsis.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A limit of zero or less counts as one line.
        if (lines.size() + 1 >= std::max(1, maxLines)) {
            lines.append(text.mid(line.textStart()).trimmed());
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // The cut applies to whichever line came last, also when the text needed fewer lines than
    // allowed.
    if (!lines.isEmpty())
        lines.last() = metrics.elidedText(lines.last(), Qt::ElideRight, std::max(0.0, width - lastLineRoom));
    return lines;
}

QRgb inkOf(const DeskColors &colors, RailInk ink)
{
    return ink == RailInk::accent ? colors.ink(colors.accent) : colors.text3;
}

} // namespace

/// Where everything of the row goes at its present size.
struct RailRowView::Layout {
    // What the row's end holds; measure picks one of these, with the menu ahead of the icon and
    // the icon ahead of the count.
    enum class Trailing { none, menu, icon, count };

    QRectF tile;
    double columnLeft = 0;
    double columnWidth = 0;
    double titleTop = 0;
    double titleHeight = 0;
    /// The title as it fits before the dot.
    QString title;
    double titleRoom = 0;
    QPointF dotCentre;
    double subtitleTop = 0;
    double subtitleLineHeight = 0;
    QStringList subtitle;
    Trailing trailing = Trailing::none;
    QRectF trailingBox;
    QString count;
};

RailRowView::RailRowView(QWidget *parent)
    : DeskControl(parent), m_height(new Tween(this, heightMs, settleCurve())),
      m_menuButton(new RailRowMenuButton(
          [this] {
              // Built when the menu opens, from the binding held at that time, so a rebinding
              // needs no change to the button.
              QList<DeskMenuAction> entries;
              if (m_binding.menu)
                  for (const MenuAction &action : m_binding.menu(l10n::l10n(this)))
                      entries.append({.icon = action.icon,
                                      .label = action.label,
                                      .onSelected = action.onSelected,
                                      .color = {}});
              return entries;
          },
          this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_menuButton->hide();
    // Each step of the tween sets the real height, which brings a resizeEvent and so places the
    // children again along the way.
    connect(m_height->animation(), &QVariantAnimation::valueChanged, this,
            [this] { setFixedHeight(qRound(m_height->value())); });
}

RailRowView::~RailRowView() = default;

void RailRowView::setBinding(RailRowBinding binding)
{
    // The binding is stored first because answerFor below must ask the new one, not the one being
    // replaced.
    m_binding = std::move(binding);
    setObjectName(library_keys::railRow(m_binding.railId));
    setAcceptDrops(bool(m_binding.dropAnswer));
    // The drag over the row may no longer be one it takes.
    if (m_hoveringDrag && answerFor(*m_hoveringDrag) == RailDropAnswer::refuse)
        m_hoveringDrag.reset();
    refresh();
}

QRectF RailRowView::tileRect() const
{
    return measure().tile;
}

RailDropAnswer RailRowView::answerFor(const RailDrag &drag) const
{
    return m_binding.dropAnswer ? m_binding.dropAnswer(drag) : RailDropAnswer::refuse;
}

void RailRowView::setHoveringDrag(std::optional<RailDrag> drag)
{
    // The look is told just whether a drag is over the row, so a refresh is due when that flips
    // and not at each move of the same drag.
    const bool changed = drag.has_value() != m_hoveringDrag.has_value();
    m_hoveringDrag = std::move(drag);
    if (changed)
        refresh();
}

// Order matters here: the look comes first because everything after reads it, and the dot and
// thinking text must exist before placeChildren, which moves them and measures the title by the
// thinking text's size hint.
void RailRowView::refresh()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_look = m_binding.look ? m_binding.look(texts, dropHighlighted()) : RailRowLook{};
    // The menu is built here merely to learn whether it has entries; the button asks for it again
    // when it opens.
    m_hasMenu = m_binding.menu && !m_binding.menu(texts).isEmpty();
    m_height->setTarget(m_look.height);
    // Applies the tween's present value at once, without waiting for its next step.
    setFixedHeight(qRound(m_height->value()));
    syncDot();
    syncThinkingText();
    syncOpacity();
    placeChildren();
    update();
}

bool RailRowView::showsMenuButton() const
{
    // A highlighted drag hides the button even under the pointer, so the trailing icon or count
    // takes its place meanwhile.
    return m_hasMenu && isHovered() && !dropHighlighted();
}

// Works inwards from both ends: the tile fixes the column's left edge, the trailing part its right
// edge, and the title and subtitle share what lies between. In a row 240 wide the column starts at
// 10 + 30 + 11 = 51. With the menu button, its box starts at 240 - 8 - 24 = 208 and the column
// ends at 202, so it is 151 wide; a dot takes 13 of that and leaves the title 138.
RailRowView::Layout RailRowView::measure() const
{
    const RowType &type = rowType(font());
    const double rowHeight = height();
    Layout at;
    at.tile = QRectF(startPadding, (rowHeight - RailTile::size) / 2, RailTile::size, RailTile::size);
    at.columnLeft = at.tile.right() + tileGap;

    double trailingWidth = 0;
    double trailingHeight = 0;
    if (showsMenuButton()) {
        at.trailing = Layout::Trailing::menu;
        trailingWidth = trailingHeight = RailRowMenuButton::size;
    } else if (m_look.trailingIcon) {
        at.trailing = Layout::Trailing::icon;
        // A count below 1 falls through all the cases and leaves the end of the row empty.
        trailingWidth = trailingHeight = m_look.trailingIcon->size;
    } else if (m_look.count >= 1) {
        at.trailing = Layout::Trailing::count;
        at.count = QString::number(m_look.count);
        const QFontMetricsF metrics(type.count);
        trailingWidth = metrics.horizontalAdvance(at.count);
        trailingHeight = metrics.height();
    }
    const double trailingRight = width() - endPadding;
    at.trailingBox = QRectF(trailingRight - trailingWidth, (rowHeight - trailingHeight) / 2, trailingWidth,
                            trailingHeight);
    const double columnRight = at.trailing == Layout::Trailing::none ? trailingRight
                                                                     : at.trailingBox.left() - trailingGap;
    // Held at zero, since a very narrow row would give a negative width.
    at.columnWidth = std::max(0.0, columnRight - at.columnLeft);

    const QFontMetricsF titleMetrics(type.title);
    const QFontMetricsF subtitleMetrics(type.subtitle);
    at.titleRoom = std::max(0.0, at.columnWidth - (m_look.dot == RailDot::none ? 0 : dotGap + dotSize));
    at.title = titleMetrics.elidedText(m_look.title, Qt::ElideRight, at.titleRoom);
    at.titleHeight = titleMetrics.height();
    if (!m_look.subtitle.isEmpty()) {
        // The tag shares the subtitle's last line, so its width and gap are kept free there.
        const double tagRoom = m_look.tag.isEmpty()
            ? 0
            : tagGap + QFontMetricsF(type.tag).horizontalAdvance(m_look.tag);
        at.subtitle = wrappedLines(m_look.subtitle, type.subtitle, at.columnWidth, m_look.subtitleLines,
                                   tagRoom);
    }
    at.subtitleLineHeight = subtitleMetrics.lineSpacing();
    // Title and subtitle are centred as one block; without a subtitle neither its lines nor the
    // gap count, and the title alone is centred.
    const double columnHeight = at.titleHeight
        + (at.subtitle.isEmpty() ? 0 : subtitleGap + at.subtitle.size() * at.subtitleLineHeight);
    at.titleTop = (rowHeight - columnHeight) / 2;
    at.subtitleTop = at.titleTop + at.titleHeight + subtitleGap;
    // The dot follows the title as it is really shown: the thinking text's own width, held to the
    // room there is, or the width of the elided title.
    const double titleWidth = m_look.thinking && m_thinking
        ? std::min(at.titleRoom, double(m_thinking->sizeHint().width()))
        : titleMetrics.horizontalAdvance(at.title);
    // Level with the middle of the title's capitals, not of its line box.
    at.dotCentre = QPointF(at.columnLeft + titleWidth + dotGap + dotSize / 2,
                           at.titleTop + titleMetrics.ascent() - titleMetrics.capHeight() / 2);
    return at;
}

// Measures afresh at each call, so it may run after any change of size, hover or look. The
// button's visibility follows from the measured trailing part, which keeps it from showing over an
// icon or count.
void RailRowView::placeChildren()
{
    const Layout at = measure();
    m_menuButton->setVisible(at.trailing == Layout::Trailing::menu);
    if (at.trailing == Layout::Trailing::menu)
        m_menuButton->move(at.trailingBox.topLeft().toPoint());
    if (m_dot)
        m_dot->move(qRound(at.dotCentre.x() - dotSize / 2), qRound(at.dotCentre.y() - dotSize / 2));
    if (m_thinking)
        m_thinking->setGeometry(QRectF(at.columnLeft, at.titleTop, at.titleRoom, at.titleHeight).toRect());
}

// Creates the dot when a look first needs one, recolours it while it stays, and deletes it when
// the look has none. The QPointer turns null on deletion, so a later look makes a new dot, and
// deleting a null one does nothing.
void RailRowView::syncDot()
{
    if (m_look.dot == RailDot::none) {
        delete m_dot;
        return;
    }
    const DeskColors &colors = desk(this);
    const bool pulsing = m_look.dot == RailDot::pulsing;
    if (!m_dot) {
        m_dot = new StatusDot(0, dotSize, true, this);
        // Pointer events pass through to the row, so a tap on the dot still counts as a tap on the
        // row.
        m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dot->setFixedSize(m_dot->sizeHint());
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_dot->show();
    }
    // Accent while pulsing, green when live, and the faint text colour for what remains.
    m_dot->setColor(pulsing ? colors.accent : m_look.dot == RailDot::live ? liveGreen : colors.text3);
    // With reduced motion the dot keeps its accent colour but stands still.
    m_dot->pulse()->setActive(pulsing && !KestrovaleMotion::reduced());
}

void RailRowView::syncThinkingText()
{
    if (!m_look.thinking) {
        delete m_thinking;
        return;
    }
    const DeskColors &colors = desk(this);
    const QRgb base = colors.text3;
    const QRgb shine = colors.ink(colors.accent);
    // Title and both colours joined into one string; a difference in any of them means a new
    // widget.
    const QString key = m_look.title + u'|' + QString::number(base) + u'|' + QString::number(shine);
    // An unchanged key keeps the present widget, so a refresh for another reason, such as a drag
    // entering, does not replace it.
    if (m_thinking && m_thinkingKey == key)
        return;
    // Its words and colours are fixed when it is made.
    delete m_thinking;
    m_thinking = new KestrovaleThinkingText(m_look.title, rowType(font()).title, base, shine, this);
    m_thinkingKey = key;
    m_thinking->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_thinking->show();
}

void RailRowView::syncOpacity()
{
    // At full opacity the effect is removed, not set to 1, so the row paints without the detour
    // through an effect. Setting a null effect also deletes the one installed, which the widget
    // owns.
    if (m_look.opacity >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    // An effect already in place is reused and just given the new value. It covers the child
    // widgets along with the painted parts.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(m_look.opacity);
}

void RailRowView::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    const RowType &type = rowType(font());
    const Layout at = measure();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = QRectF(rect());
    // One wash at most, by rank: a drag over the row hides the selection's wash, and the selection
    // hides the hover's.
    std::optional<QColor> wash;
    if (dropHighlighted()) {
        QColor accent = QColor::fromRgba(colors.accent);
        accent.setAlphaF(float(dropWashOpacity));
        wash = accent;
    } else if (m_binding.selected) {
        wash = QColor::fromRgba(colors.selected);
    } else if (isHovered()) {
        wash = QColor::fromRgba(colors.hover);
    }
    if (wash) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*wash);
        painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    }
    if (dropHighlighted()) {
        // A pen straddles its path, so the border moves in by half its width to stay inside the
        // row. At 1.5 that is 0.75, and the radius drops from 9 to 8.25 to keep the corners
        // concentric with the wash.
        const double inset = dropBorder / 2;
        painter.setPen(QPen(QColor::fromRgba(colors.accent), dropBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                                cornerRadius - inset);
    } else if (const auto edge = deskSelectionEdge(colors, m_binding.selected, cornerRadius)) {
        paintDeskSelectionEdge(painter, box, *edge, layoutDirection());
    }

    // A look without a tint of its own gets the accent.
    RailTile{.tint = m_look.tint.value_or(colors.accent),
             .glyph = m_look.glyph,
             .editingBadge = m_look.editingBadge}
        .paint(painter, at.tile.topLeft(), colors);

    // While thinking, the child widget draws the words in this place; painting the title too would
    // double them.
    if (!m_look.thinking)
        paintCardLine(painter, at.title, type.title, colors.text, QPointF(at.columnLeft, at.titleTop),
                      at.titleRoom + 1);
    const QRgb subtitleInk = inkOf(colors, m_look.subtitleInk);
    double lineTop = at.subtitleTop;
    for (qsizetype index = 0; index < at.subtitle.size(); ++index) {
        // The returned value is taken as the width the line used and places the tag after it.
        const double used = paintCardLine(painter, at.subtitle[index], type.subtitle, subtitleInk,
                                          QPointF(at.columnLeft, lineTop), at.columnWidth + 1);
        // The tag belongs to the last subtitle line, so a row with no subtitle draws no tag.
        if (index + 1 == at.subtitle.size() && !m_look.tag.isEmpty()) {
            // The tag sits on the last line's baseline.
            const double baseline = lineTop + QFontMetricsF(type.subtitle).ascent();
            paintCardLine(painter, m_look.tag, type.tag, colors.ink(guestOrange),
                          QPointF(at.columnLeft + used + tagGap, baseline - QFontMetricsF(type.tag).ascent()),
                          std::max(0.0, at.columnWidth - used - tagGap) + 1);
        }
        lineTop += at.subtitleLineHeight;
    }

    // The icon is set whenever measure chose this case. Nothing is drawn for the menu case, as the
    // button is a child and paints itself.
    if (at.trailing == Layout::Trailing::icon) {
        const RailTrailingIcon &icon = *m_look.trailingIcon;
        paintCardIcon(painter, icon.icon, at.trailingBox.topLeft(), icon.size,
                      icon.ink == RailInk::accent ? colors.accent : colors.text3);
    } else if (at.trailing == Layout::Trailing::count) {
        paintCardLine(painter, at.count, type.count, colors.text3, at.trailingBox.topLeft(),
                      at.trailingBox.width() + 1);
    }
}

void RailRowView::resizeEvent(QResizeEvent *event)
{
    DeskControl::resizeEvent(event);
    placeChildren();
}

void RailRowView::changeEvent(QEvent *event)
{
    DeskControl::changeEvent(event);
    // A new palette reaches the dot and the thinking text, which keep their
    // colours; a new font changes every measure.
    const bool restyled = event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange;
    // A refresh needs a look to ask for, a palette and texts. Style events can arrive before the
    // row has these, and are then left alone; setBinding refreshes later in any case.
    if (restyled && m_binding.look && hasPalette() && l10n::AppLocalizations::of(this))
        refresh();
}

void RailRowView::tapped(QPointF)
{
    // Runs from a local copy, because the handler may give the row a new binding and so destroy
    // the function stored in it during the call.
    if (const std::function<void()> onTap = m_binding.onTap)
        onTap();
}

// Hover changes what stands at the row's end, and with it the width left to the title and
// subtitle. The look does not depend on hover, so it is not asked for again.
void RailRowView::interactionChanged()
{
    placeChildren();
    update();
}

void RailRowView::dragEnterEvent(QDragEnterEvent *event)
{
    std::optional<RailDrag> drag = railDragOf(event->mimeData());
    // A drag without rail data and one the binding refuses are treated alike, and neither sets the
    // highlight.
    if (!drag || answerFor(*drag) == RailDropAnswer::refuse) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHoveringDrag(std::move(drag));
}

void RailRowView::dragMoveEvent(QDragMoveEvent *event)
{
    // The answer is asked for again at each move, since the binding may have changed while the
    // drag was over the row. A refusal takes the highlight away, and a later move that is accepted
    // brings it back.
    std::optional<RailDrag> drag = railDragOf(event->mimeData());
    if (!drag || answerFor(*drag) == RailDropAnswer::refuse) {
        setHoveringDrag(std::nullopt);
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHoveringDrag(std::move(drag));
}

void RailRowView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setHoveringDrag(std::nullopt);
    DeskControl::dragLeaveEvent(event);
}

void RailRowView::dropEvent(QDropEvent *event)
{
    const std::optional<RailDrag> drag = railDragOf(event->mimeData());
    // Missing rail data counts as a refusal, so past the check below `drag` is known to hold a
    // value.
    const RailDropAnswer answer = drag ? answerFor(*drag) : RailDropAnswer::refuse;
    // The highlight goes before the handler runs, as the row may no longer exist afterwards.
    setHoveringDrag(std::nullopt);
    if (answer == RailDropAnswer::refuse || !m_binding.onDrop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The handler may rebuild the rail or the screen and delete this row:
    // it runs last, on copies.
    const auto onDrop = m_binding.onDrop;
    onDrop(answer, *drag);
}

} // namespace kestrovale
