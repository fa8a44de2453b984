/*
 * Paints a script's card from its options and turns pointer and drag events into the callbacks
 * those options hold. A left press is remembered; a release inside the card opens the script,
 * while moving far enough first starts a drag instead. Drags coming in are decoded, matched to a
 * zone of the card and reported through showZone until they leave or drop. Hover decides the
 * lifted look, the size of the prompter button and whether the menu button shows, and the header
 * is laid out around that button.
 */
#include "kestrovale/library_view/script_card.h"

#include "kestrovale/desk/components/card_menu_button.h"
#include "drag_feedback.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/domain/script_cue.h"
#include "kestrovale/l10n/format_relative_long.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/library_model/card_grid_geometry.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/script_drag_mime.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double padding = 16;
constexpr double stripeHeight = 3;
// Counted from the top of the painted box: the stripe's 3 and a gap of 14 make 17.
constexpr double headerTop = stripeHeight + 14;
constexpr double badgeHeight = 20;
constexpr double promptSize = 30;
constexpr QRgb warningAmber = 0xFFFF9F0A;

/// The prompter button of a card: an accent circle with a white "play".
class PromptButton final : public QWidget
{
public:
    PromptButton(std::function<void()> onPrompt, QWidget *parent)
        : QWidget(parent), m_onPrompt(std::move(onPrompt))
    {
        setObjectName(library_keys::cardPrompt.toString());
        setFixedSize(int(promptSize), int(promptSize));
        setCursor(Qt::PointingHandCursor);
    }
    /// Grows to 1.06 while the pointer is over the card.
    void setGrown(bool grown)
    {
        // Repaints only when the state really changes.
        if (m_grown == grown)
            return;
        m_grown = grown;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double scale = m_grown ? 1.06 : 1.0;
        // The widget is as large as the grown circle, so growing needs no resize and is not
        // clipped: 30 / 1.06 is about 28.3 at rest, and 30 when grown.
        const double size = promptSize / 1.06 * scale;
        const QRectF circle((promptSize - size) / 2, (promptSize - size) / 2, size, size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accentFill()));
        painter.drawEllipse(circle);
        paintCardIcon(painter, u"play"_s, circle.center() - QPointF(7, 7), 14, 0xFFFFFFFF);
    }
    // Accepted here so that the press does not travel on to the card, which would take it for the
    // start of a click or a drag.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Counts as a click only if the left button is let go inside the widget, so sliding off
        // cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPrompt)
            m_onPrompt();
        event->accept();
    }

private:
    std::function<void()> m_onPrompt;
    bool m_grown = false;
};

QString sourceName(const l10n::AppLocalizations &texts, const LibrarySource &source)
{
    return source.isThisMac ? l10n::PlatformStrings(texts).railThisComputer() : source.name;
}

/// The card's type, made once per base font: every card of a page paints
/// with the same five.
struct CardType {
    QFont badge;
    QFont title;
    QFont edited;
    QFont mono;
    QFont foot;
};

// Fonts are cached by the base font's key and kept for the life of the process. The reference
// points into the hash and may go stale at a later insertion, so do not store it. The `mono` font
// is the same for all bases.
const CardType &cardType(const QFont &base)
{
    static QHash<QString, CardType> made;
    const QString key = base.key();
    auto found = made.find(key);
    if (found == made.end())
        found = made.insert(key,
                            CardType{.badge = cardFont(base, 11.5, QFont::DemiBold),
                                     .title = cardFont(base, 15, QFont::DemiBold),
                                     .edited = cardFont(base, 12),
                                     .mono = DeskType::mono(0, 11.5).font,
                                     .foot = cardFont(base, 11.5, QFont::DemiBold)});
    return *found;
}

QDateTime toQDateTime(const DateTime &time)
{
    // Kept in UTC, to match the current time it is compared with in paintEvent.
    return QDateTime::fromMSecsSinceEpoch(time.millisecondsSinceEpoch(), Qt::UTC);
}

} // namespace

ScriptCard::ScriptCard(ScriptCardOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(library_keys::card(card().key()));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Without a drops object the card takes no drags at all.
    setAcceptDrops(m_options.drops != nullptr);
    m_menu = new CardMenuButton(
        [this] {
            // Reads the options when the menu opens, so actions set later by refresh show up
            // without a new button.
            QList<DeskMenuAction> entries;
            for (const CardAction &action : m_options.actions)
                entries.append({.icon = action.icon,
                                .label = action.label,
                                .onSelected = action.onSelected,
                                .color = {}});
            return entries;
        },
        this);
    m_menu->setObjectName(library_keys::cardMenu.toString());
    // The button is made just for an online source, and this is decided once, at construction.
    // Other methods must therefore allow for a null `m_prompt`.
    if (m_options.source.online) {
        m_prompt = new PromptButton(
            [this] {
                if (m_options.onPrompt)
                    m_options.onPrompt();
            },
            this);
        DeskTooltip::attach(m_prompt, l10n::l10n(this).tipPrompter());
    }
    syncMenuButton();
    placeChildren();
}

ScriptCard::~ScriptCard() = default;

// Replaces the actions and the drops in place; the script, the source and the callbacks stay as
// constructed. Accepting drops and showing the menu button both depend on what is replaced, so
// both are set again.
void ScriptCard::refresh(QList<CardAction> actions, std::shared_ptr<const CardDrops> drops)
{
    m_options.actions = std::move(actions);
    m_options.drops = std::move(drops);
    setAcceptDrops(m_options.drops != nullptr);
    syncMenuButton();
}

// Picks the first name that applies: this device's name if the editor's id matches it, then the
// editor's own label, then the name of the source. An empty device id is never matched, so an
// editor without an id is not mistaken for this device.
QString ScriptCard::editedBy() const
{
    const std::optional<EditorRef> &editor = m_options.script.lastEditedBy();
    if (editor && !m_options.thisDeviceId.isEmpty() && editor->deviceId == m_options.thisDeviceId)
        return m_options.thisDeviceName;
    if (editor && !editor->label.isEmpty())
        return editor->label;
    return sourceName(l10n::l10n(this), m_options.source);
}

// Depends on the online state of the mounted source, a separate flag from the `source.online` that
// decides the card's offline look. Without a mounted source the answer is false.
bool ScriptCard::liveEdited() const
{
    const LibrarySource &source = m_options.source;
    return source.mounted && source.mounted->online
        && source.editingScriptIds.contains(m_options.script.id());
}

std::unique_ptr<ScriptDragMime> ScriptCard::dragPayload() const
{
    // A card without a source id cannot be dragged; null tells startDrag to do nothing.
    if (!m_options.sourceId)
        return nullptr;
    return std::make_unique<ScriptDragMime>(ScriptDragData{.script = m_options.script,
                                                           .sourceId = *m_options.sourceId});
}

void ScriptCard::placeChildren()
{
    // Both children hang from the right edge. In a card of 300 by 180 the prompter button goes to
    // x = 300 - 16 - 30 = 254 and y = 180 - 16 - 30 = 134.
    m_menu->move(int(width() - padding - m_menu->width()), int(headerTop - 1));
    if (m_prompt)
        m_prompt->move(int(width() - padding - promptSize), int(height() - padding - promptSize));
}

void ScriptCard::syncMenuButton()
{
    m_menu->setVisible(m_hovered && !m_options.actions.isEmpty());
}

void ScriptCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ScriptCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    syncMenuButton();
    // The cast holds because the constructor puts nothing but a PromptButton there; a null pointer
    // stays null and is skipped.
    if (auto *prompt = static_cast<PromptButton *>(m_prompt))
        prompt->setGrown(true);
    update();
}

void ScriptCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    syncMenuButton();
    if (auto *prompt = static_cast<PromptButton *>(m_prompt))
        prompt->setGrown(false);
    update();
}

void ScriptCard::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const Script &script = m_options.script;
    const LibrarySource &source = m_options.source;
    const bool online = source.online;
    // An offline card does not rise under the pointer, nor does one that is being dragged.
    const bool lifted = online && m_hovered && !m_dragged;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!online)
        painter.setOpacity(offlineOpacity);
    // Comes second because setOpacity replaces the value instead of multiplying it: a dragged
    // offline card gets the dragged opacity.
    if (m_dragged)
        painter.setOpacity(draggedOpacity);

    // Lifting moves the box up by 2 without changing its height. In a card 180 tall it runs from
    // 2.5 to 179.5 at rest and from 0.5 to 177.5 when lifted, and the space freed below is where
    // the shadow shows.
    const QRectF box = QRectF(rect()).adjusted(0.5, lifted ? 0.5 : 2.5, -0.5, lifted ? -2.5 : -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, cornerRadius, cornerRadius);
    if (lifted) {
        // The raised shadow: a soft rim below the lifted card.
        painter.setPen(Qt::NoPen);
        QColor shade(0, 0, 0, colors.brightness == Brightness::dark ? 90 : 30);
        painter.setBrush(shade);
        // Drawn before the panel, which then covers all of it but the rim of 2 at the bottom.
        painter.drawRoundedRect(box.translated(0, 2), cornerRadius, cornerRadius);
    }
    painter.setPen(QPen(QColor::fromRgba(liveEdited() ? colors.accent : colors.hairline),
                        liveEdited() ? 1.5 : 0.5));
    painter.setBrush(QColor::fromRgba(colors.panel));
    painter.drawPath(outline);

    painter.save();
    // The clip makes the stripe follow the rounded top corners; restoring afterwards frees the
    // rest of the painting from it.
    painter.setClipPath(outline);
    // A cover colour of 0 stands for none and gives the accent.
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), stripeHeight),
                     QColor::fromRgba(QRgb(script.coverColor() ? script.coverColor() : colors.accent)));
    painter.restore();

    const double left = box.left() + padding;
    const double inner = box.width() - 2 * padding;
    const double top = box.top();

    // Header: home badge, lock, incomplete mark; the pin at the end.
    const bool cloudHome = script.home() && script.home()->kind == ScriptHomeKind::cloud;
    const QString badgeIcon = cloudHome ? u"cloud"_s : source.glyph();
    const QString badgeText = cloudHome ? script.home()->label : sourceName(texts, source);
    const bool neutral = source.isThisMac && !cloudHome;
    const CardType &type = cardType(font());
    const QFont &badgeFont = type.badge;
    // Room for the marks at the end of the header: 19 for the pin and 28 for the menu button, each
    // counted only while present.
    const double pinRoom = (script.pinned() ? 19 : 0) + (m_menu->isVisible() ? 28 : 0);
    // Besides the text the badge holds 33: 8 before the icon, 12 for the icon, 5 between and 8 at
    // the end. The 40 kept free after it fits both marks: a gap of 8, the lock's step of 20 and
    // the warning's 12. In a card 300 wide `inner` is 267, so with pin and menu button a long name
    // is held to 267 - 47 - 40 = 180.
    const double badgeWidth = std::min(inner - pinRoom - 40,
                                       QFontMetricsF(badgeFont).horizontalAdvance(badgeText) + 12 + 5 + 16);
    // Never narrower than 40, even when the header has less to give.
    const QRectF badge(left, top + headerTop, std::max(40.0, badgeWidth), badgeHeight);
    const QRgb badgeInk = neutral ? colors.text2 : colors.ink(colors.accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(neutral ? colors.fill2 : colors.accentSoft()));
    painter.drawRoundedRect(badge, 10, 10);
    paintCardIcon(painter, badgeIcon, QPointF(badge.left() + 8, badge.top() + 4), 12, badgeInk);
    paintCardLine(painter, badgeText, badgeFont, badgeInk, QPointF(badge.left() + 25, badge.top() + 2.5),
                  badge.width() - 33);
    double markX = badge.right() + 8;
    if (!online) {
        paintCardIcon(painter, u"lock"_s, QPointF(markX, badge.top() + 4), 12, colors.text3);
        // Moves on past the lock; without a lock the warning takes its place.
        markX += 20;
    }
    if (script.hasUnsupportedContent())
        paintCardIcon(painter, u"warn"_s, QPointF(markX, badge.top() + 4), 12, warningAmber);
    if (script.pinned()) {
        // The pin steps 28 to the left while the menu button is visible, so the two do not
        // overlap.
        const double pinX = box.right() - padding - 13 - (m_menu->isVisible() ? 28 : 0);
        paintCardIcon(painter, u"pin"_s, QPointF(pinX, badge.top() + 3.5), 13, colors.accent);
    }

    // Title and the edited line.
    const QString opening = script.titleOrOpening();
    // A script with neither a title nor opening words still gets a readable name.
    const QString title = opening.isEmpty() ? texts.handoffUntitledScript() : opening;
    const QFont &titleFont = type.title;
    const double titleTop = badge.bottom() + 11;
    paintCardLine(painter, title, titleFont, colors.text, QPointF(left, titleTop), inner);
    // Each row is placed below the one before by real font heights, so a larger base font pushes
    // the edited line down.
    const double editedTop = titleTop + QFontMetricsF(titleFont).height() + 8;
    paintCardIcon(painter, u"clock"_s, QPointF(left, editedTop + 1.5), 12, colors.text3);
    const QString when = formatRelativeLong(texts, toQDateTime(script.updatedAt()),
                                            QDateTime::currentDateTimeUtc());
    paintCardLine(painter, texts.cardEditedBy(editedBy(), when), type.edited, colors.text2,
                  QPointF(left + 18, editedTop), inner - 18);

    // Foot: words and reading time, then the live mark, the snapshot mark or
    // the prompter button (a child).
    const double footCentre = box.bottom() - padding - promptSize / 2;
    const QFont &mono = type.mono;
    const QString counts = texts.cardWordsDuration(script.wordCount(),
                                                   ScriptParagraph::formatAnchor(script.estimatedDuration()));
    const QFontMetricsF monoMetrics(mono);
    // Keeps the counts clear of the prompter button's place: its 30 and a gap of 8.
    const double footRoom = inner - promptSize - 8;
    const double used = paintCardLine(painter, counts, mono, colors.text3,
                                      QPointF(left, footCentre - monoMetrics.height() / 2), footRoom);
    const QFont &footFont = type.foot;
    const QFontMetricsF footMetrics(footFont);
    // The live mark wins over the snapshot mark. An online card that nobody is editing gets
    // neither.
    if (liveEdited()) {
        // Follows the counts by the width they really used: a gap of 8, a dot 6 across, then the
        // text 12 after the dot's start.
        const double x = left + used + 8;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accent));
        painter.drawEllipse(QPointF(x + 3, footCentre), 3, 3);
        paintCardLine(painter, texts.cardEditingOn(sourceName(texts, source)), footFont,
                      colors.ink(colors.accent), QPointF(x + 12, footCentre - footMetrics.height() / 2),
                      box.right() - padding - x - 12);
    } else if (!online) {
        const QString snapshot = texts.cardSnapshot();
        const double width = footMetrics.horizontalAdvance(snapshot);
        // Set from the right edge inwards, with the icon of 13 starting 18 before the text and so
        // leaving 5 between. The corner is free, because an offline card has no prompter button.
        const double x = box.right() - padding - width;
        paintCardIcon(painter, u"history"_s, QPointF(x - 18, footCentre - 6.5), 13, colors.text3);
        paintCardLine(painter, snapshot, footFont, colors.text3,
                      QPointF(x, footCentre - footMetrics.height() / 2), width + 1);
    }
}

void ScriptCard::mousePressEvent(QMouseEvent *event)
{
    // Just the left button arms a click or a drag; other presses are accepted but leave no trace.
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    event->accept();
}

void ScriptCard::mouseMoveEvent(QMouseEvent *event)
{
    // A card that cannot be dragged keeps its pressed point, so a release inside it still counts
    // as a click.
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton) || !m_options.sourceId)
        return;
    // Small movements remain a click. With a start distance of 10, a move by (4, 5) adds up to 9
    // and does nothing, while (6, 4) reaches 10 and starts the drag.
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Forgotten before the drag starts, so neither a later move nor the release can act on the
    // same press.
    m_pressedAt.reset();
    startDrag();
}

void ScriptCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressedAt && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    // Cleared before onOpen runs, so the next release needs a press of its own.
    m_pressedAt.reset();
    if (click && m_options.onOpen)
        m_options.onOpen();
    event->accept();
}

void ScriptCard::startDrag()
{
    std::unique_ptr<ScriptDragMime> payload = dragPayload();
    if (!payload)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the payload, hence the release from the unique_ptr.
    drag->setMimeData(payload.release());
    const QPixmap feedback = renderDragFeedback(this, m_options.script);
    drag->setPixmap(feedback);
    drag->setHotSpot(dragFeedbackHotSpot(feedback));
    // Set before exec, which does not return until the drag ends; the card is repainted with the
    // dragged opacity in the meantime.
    m_dragged = true;
    update();
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_dragged = false;
    update();
}

bool ScriptCard::isSelf(const ScriptDragData &dragged) const
{
    // Both ids must match, so a script of the same id from another source is not taken for this
    // card.
    return dragged.sourceId == m_options.source.id && dragged.script.id() == m_options.script.id();
}

// Gives no zone when the card takes no drops or the drag is its own. Otherwise the horizontal
// position decides, with the layout direction and the kinds of drop allowed; the height plays no
// part.
std::optional<CardDropZone> ScriptCard::zoneAt(QPointF at, const ScriptDragData &dragged) const
{
    if (!m_options.drops || isSelf(dragged))
        return std::nullopt;
    return cardZoneAt(at.x(), width(), layoutDirection(), m_options.drops->reorder, m_options.drops->group);
}

void ScriptCard::showZone(std::optional<CardDropZone> zone)
{
    // Drag moves arrive in quick succession, so the listener hears only of changes. Losing the
    // zone is a change too and is reported as an empty value.
    if (zone == m_zone)
        return;
    m_zone = zone;
    if (m_options.onZoneShown)
        m_options.onZoneShown(zone);
}

void ScriptCard::dragEnterEvent(QDragEnterEvent *event)
{
    const std::optional<ScriptDragData> dragged = ScriptDragMime::of(event->mimeData());
    if (!dragged || !m_options.drops || isSelf(*dragged)) {
        event->ignore();
        return;
    }
    // Accepted even where the pointer is over no zone, because Qt sends moves only after an
    // accepted entry; dragMoveEvent then decides point by point.
    event->acceptProposedAction();
    showZone(zoneAt(event->position(), *dragged));
}

void ScriptCard::dragMoveEvent(QDragMoveEvent *event)
{
    const std::optional<ScriptDragData> dragged = ScriptDragMime::of(event->mimeData());
    if (!dragged) {
        event->ignore();
        return;
    }
    const std::optional<CardDropZone> zone = zoneAt(event->position(), *dragged);
    showZone(zone);
    // The answer may differ from one move to the next, as the pointer passes in and out of the
    // zones.
    if (zone)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ScriptCard::dragLeaveEvent(QDragLeaveEvent *event)
{
    showZone(std::nullopt);
    QWidget::dragLeaveEvent(event);
}

void ScriptCard::dropEvent(QDropEvent *event)
{
    const std::optional<ScriptDragData> dragged = ScriptDragMime::of(event->mimeData());
    // Worked out again from the drop's own position, not taken from the zone last shown.
    const std::optional<CardDropZone> zone = dragged ? zoneAt(event->position(), *dragged) : std::nullopt;
    // Clears the shown zone on every path, whether or not the drop is taken, and before the
    // handler can replace the card.
    showZone(std::nullopt);
    if (!zone || !m_options.drops || !m_options.drops->onDrop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The handler may rebuild the page and delete this card: it runs last,
    // on copies.
    const std::shared_ptr<const CardDrops> drops = m_options.drops;
    const LibraryCard target = card();
    drops->onDrop(*dragged, target, *zone);
}

} // namespace kestrovale
