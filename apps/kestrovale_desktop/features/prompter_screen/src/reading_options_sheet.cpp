/*
 * Draws the reading options as a column of rows and turns each tap, switch or slider move into a
 * changed copy of the display settings. The rows hold no settings of their own: a change goes out
 * through the sheet's callbacks, and when the holder signals `changed`, `rebuild` throws the rows
 * away and makes new ones from the holder's value. Only the lead slot outlives a rebuild, so its
 * opening and closing can run on across it. `showReadingOptionsSheet` puts the sheet in a top
 * sheet, and `storeEachChange` makes a change handler that updates the holder first and then saves
 * in the background.
 */
#include "kestrovale/prompter_screen/reading_options_sheet.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/reading_surface_theme.h"
#include "kestrovale/prompter/sheet/edge_fade_scroll.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/theme/reading_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace kestrovale {

/// A painted tap target: a rounded box with an icon and a text, coloured from
/// the sheet's theme at paint time, so a re-themed sheet needs no rebuild to
/// look right. Assistive tools see a button, or a radio button with its
/// state for a choice among several.
class ReadingSheetButton : public QWidget
{
    Q_OBJECT

public:
    // The look decides more than the painting: it also sets the size, the size policy and the
    // accessible role. There is no setter, so a selection changes by making a new button with the
    // other look.
    enum class Look { step, chip, chipSelected, pill, swatch, swatchSelected, segment, segmentSelected };

    ReadingSheetButton(QString text, Look look, std::function<void()> onTap, QString icon = {},
                       QWidget *parent = nullptr)
        : QWidget(parent), m_text(std::move(text)), m_look(look), m_onTap(std::move(onTap)),
          m_icon(std::move(icon))
    {
        setCursor(Qt::PointingHandCursor);
        // Reads the member because the parameter `text` has already been moved from.
        setAccessibleName(m_text);
        // Rows taller than a button centre it; it never stretches to them.
        setSizePolicy(m_look == Look::pill ? QSizePolicy::Maximum : QSizePolicy::Preferred,
                      QSizePolicy::Fixed);
    }
    // Stores the theme without asking for a repaint, so call it before the button is first shown,
    // as `rebuild` does.
    void setSwatch(const ReadingTheme &theme) { m_theme = theme; }
    Look look() const { return m_look; }
    QString iconName() const { return m_icon; }
    // Step and pill buttons perform an action; each other look stands for one option of a group
    // and is announced as a radio button.
    bool isChoice() const { return m_look != Look::step && m_look != Look::pill; }
    bool isChosen() const
    {
        return m_look == Look::chipSelected || m_look == Look::swatchSelected
            || m_look == Look::segmentSelected;
    }
    // Shared by the mouse and by assistive tools. An empty handler makes the tap do nothing.
    void tap()
    {
        if (m_onTap) {
            // The handler may rebuild the sheet this button sits in, so a local copy keeps the
            // callable and its captures alive until the call returns.
            const auto onTap = m_onTap;
            onTap();
        }
    }

    // Must agree with `paintEvent`, which uses the same paddings and fonts. A chip with an icon
    // and a 50 pixel label asks for 24 + 22 + 50 + 2 = 98 pixels of width.
    QSize sizeHint() const override
    {
        switch (m_look) {
        case Look::step:
            return {34, 30};
        case Look::swatch:
        case Look::swatchSelected: {
            // A name wider than the tile widens it, in the selected weight, so
            // no language's name is cut; the row scrolls.
            QFont caption = captionFont();
            caption.setWeight(QFont::DemiBold);
            const QFontMetrics metrics(caption);
            // The tile takes 44 pixels and the gap 4, so the caption starts at 48, where
            // `paintEvent` draws it. A 40 pixel name leaves the width at 56; a 70 pixel one makes
            // it 76.
            return {std::max(56, metrics.horizontalAdvance(m_text) + 6), 44 + 4 + metrics.height()};
        }
        case Look::segment:
        case Look::segmentSelected:
            // A label 20 pixels high keeps the 48 pixel floor, since 20 + 16 is only 36; one of 40
            // pixels raises the height to 56.
            return {80, std::max(48, QFontMetrics(labelFont()).height() + 16)};
        default: {
            // Measured in the selected weight, the widest, so no state cuts the label.
            QFont widest = labelFont();
            widest.setWeight(QFont::DemiBold);
            const QFontMetrics metrics(widest);
            return {chipPadding() * 2 + iconRoom() + metrics.horizontalAdvance(m_text) + 2,
                    std::max(32, metrics.height() + 12)};
        }
        }
    }
    // For a pill with an icon this gives 24 + 22 = 46 pixels of width; the other looks never go
    // below their full hint.
    QSize minimumSizeHint() const override
    {
        // A pill may shrink to its icon; its label is cut with an ellipsis then.
        if (m_look == Look::pill)
            return {chipPadding() * 2 + iconRoom(), sizeHint().height()};
        return sizeHint();
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a release inside the bounds counts, so sliding off the button before letting go
        // cancels the tap.
        if (rect().contains(event->position().toPoint()))
            tap();
    }

    void paintEvent(QPaintEvent *) override
    {
        const KestrovaleColors &c = KestrovaleColors::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of one pixel on each side leaves room for the outline, whose pen is centred on
        // the edge and would otherwise be clipped by the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        switch (m_look) {
        case Look::step: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(c.fill3));
            p.drawRoundedRect(r, 8, 8);
            paintIcon(p, QPointF(r.center().x() - 9, r.center().y() - 9), 18, c.label);
            break;
        }
        case Look::chip:
        case Look::chipSelected:
        case Look::pill: {
            const bool on = m_look == Look::chipSelected;
            QColor soft = QColor::fromRgba(c.accent());
            soft.setAlphaF(0.14);
            p.setBrush(on ? soft : QColor::fromRgba(c.fill3));
            QPen pen(QColor::fromRgba(on ? c.accent() : c.separatorOpaque));
            pen.setWidthF(on ? 1.6 : 1.0);
            p.setPen(pen);
            // Half the height as radius gives the pill fully round ends at any text size.
            const double radius = m_look == Look::pill ? r.height() / 2 : 12;
            p.drawRoundedRect(r, radius, radius);
            const QRgb ink = on ? c.accent() : c.label2;
            QFont font = labelFont();
            font.setWeight(on ? QFont::DemiBold : QFont::Medium);
            const QFontMetrics metrics(font);
            // Icon and label centred together; a label that does not fit is cut.
            const double room = r.width() - 2 * (chipPadding() - 1) - iconRoom();
            // At the hinted width of 98, `r` is 96 wide and the room is 96 - 22 - 22 = 52, so a 50
            // pixel label stays whole. Below zero room is raised to 0, as a squeezed pill has none
            // left.
            const QString label = metrics.elidedText(m_text, Qt::ElideRight, int(std::max(0.0, room)));
            const double content = iconRoom() + metrics.horizontalAdvance(label);
            // Centres what is left after eliding, not the full text. With a 22 pixel icon room and
            // a 50 pixel label the content is 72, so in a 98 pixel chip it starts at 49 - 36 = 13.
            const double left = r.center().x() - content / 2;
            paintIcon(p, QPointF(left, r.center().y() - 8), 16, ink);
            p.setFont(font);
            p.setPen(QColor::fromRgba(ink));
            p.drawText(QRectF(left + iconRoom(), r.top(), r.right() - left - iconRoom(), r.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
            break;
        }
        case Look::swatch:
        case Look::swatchSelected: {
            const bool on = m_look == Look::swatchSelected;
            // The 44 pixel tile is centred in a widget that a long name may have widened, and the
            // box is inset by one pixel for its outline. At a width of 56 it runs from 7 to 49.
            const QRectF box(QPointF((width() - 44) / 2.0 + 1, 1), QSizeF(42, 42));
            p.setBrush(QColor::fromRgba(m_theme.bg));
            QPen pen(QColor::fromRgba(on ? c.accent() : c.separatorOpaque));
            pen.setWidthF(on ? 2.5 : 1.0);
            p.setPen(pen);
            p.drawRoundedRect(box, 10, 10);
            // "Aa" keeps its size whatever the user's text scale.
            QFont aa = font();
            // Integer arithmetic gives 21 pixels, as `setPixelSize` takes whole pixels.
            aa.setPixelSize(16 * 4 / 3);
            aa.setBold(true);
            p.setFont(aa);
            p.setPen(QColor::fromRgba(m_theme.fg));
            p.drawText(box, Qt::AlignCenter, QStringLiteral("Aa"));
            QFont caption = captionFont();
            caption.setWeight(on ? QFont::DemiBold : QFont::Normal);
            p.setFont(caption);
            p.setPen(QColor::fromRgba(on ? c.accent() : c.label3));
            p.drawText(QRectF(0, 48, width(), height() - 48), Qt::AlignHCenter | Qt::AlignTop, m_text);
            break;
        }
        case Look::segment:
        case Look::segmentSelected: {
            const bool on = m_look == Look::segmentSelected;
            // An unselected segment paints no background, so whatever lies behind it shows
            // through.
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(c.surface));
                p.drawRoundedRect(r, 11, 11);
            }
            QFont font = this->font();
            setLogicalPixelSize(font, 14 * 4.0 / 3.0);
            font.setWeight(on ? QFont::DemiBold : QFont::Normal);
            p.setFont(font);
            p.setPen(QColor::fromRgba(c.label));
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                       QFontMetrics(font).elidedText(m_text, Qt::ElideRight, int(r.width()) - 8));
            break;
        }
        }
    }

private:
    static int chipPadding() { return 12; }
    // 16 pixels of icon and a gap of 6, or nothing without an icon, so that a bare label is
    // centred on its own.
    int iconRoom() const { return m_icon.isEmpty() ? 0 : 16 + 6; }
    QFont labelFont() const
    {
        QFont font = this->font();
        setLogicalPixelSize(font, 13 * 4.0 / 3.0);
        return font;
    }
    QFont captionFont() const
    {
        QFont font = this->font();
        setLogicalPixelSize(font, 11 * 4.0 / 3.0);
        return font;
    }
    // An icon whose path is empty draws nothing, but its room is still reserved, because
    // `iconRoom` looks only at the name.
    void paintIcon(QPainter &p, QPointF topLeft, double size, QRgb color) const
    {
        const QPainterPath &path = deskIconPath(m_icon);
        if (!path.isEmpty())
            paintVectorIcon(p, path, topLeft, size, QColor::fromRgba(color), 1.7, isFilledByDefault(m_icon));
    }

    QString m_text;
    Look m_look;
    std::function<void()> m_onTap;
    QString m_icon;
    // Read only by the two swatch looks; the colours of the others come from the sheet's theme.
    ReadingTheme m_theme;
};

namespace {

// The role can be fixed at construction because a button's look never changes, while the checked
// state is worked out anew at each query.
class SheetButtonAccessible : public QAccessibleWidget
{
public:
    explicit SheetButtonAccessible(ReadingSheetButton *button)
        : QAccessibleWidget(button, button->isChoice() ? QAccessible::RadioButton : QAccessible::Button)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (button()->isChoice()) {
            state.checkable = true;
            state.checked = button()->isChosen();
        }
        return state;
    }
    // Replaces the inherited list, so press is the one action offered, and it takes the same path
    // as a mouse tap.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            button()->tap();
    }

private:
    // The cast holds because the factory makes this object only for widgets whose class name it
    // has matched.
    ReadingSheetButton *button() const { return static_cast<ReadingSheetButton *>(widget()); }
};

QAccessibleInterface *sheetButtonAccessibleFactory(const QString &className, QObject *object)
{
    // The name is the one in the meta-object, namespace included. If the class is renamed or
    // moved, this string has to follow, or the button loses its press action and radio state.
    // Returning null for other classes leaves them to Qt's own handling.
    if (className == QLatin1String("kestrovale::ReadingSheetButton") && object && object->isWidgetType())
        return new SheetButtonAccessible(static_cast<ReadingSheetButton *>(object));
    return nullptr;
}

void installSheetAccessibility()
{
    static bool installed = false;
    // `exchange` returns the old flag while setting it, so only the first sheet made in the
    // process registers the factory.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&sheetButtonAccessibleFactory);
}

using SheetButton = ReadingSheetButton;

/// A label whose colour is a role of the sheet's palette, read at paint time.
class RoleLabel : public QLabel
{
public:
    enum class Role { label, label2, label3, accent };
    // The size is turned into pixels by a factor of 4/3, so 15 becomes 20. The font is fixed here,
    // unlike the colour, which is looked up at each paint.
    RoleLabel(QString text, Role role, double points, bool semiBold, QWidget *parent = nullptr)
        : QLabel(std::move(text), parent), m_role(role)
    {
        QFont f = font();
        setLogicalPixelSize(f, points * 4.0 / 3.0);
        if (semiBold)
            f.setWeight(QFont::DemiBold);
        setFont(f);
        setWordWrap(true);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const KestrovaleColors &c = KestrovaleColors::of(this);
        const QColor wanted = QColor::fromRgba(m_role == Role::label        ? c.label
                                                   : m_role == Role::label2 ? c.label2
                                                   : m_role == Role::label3 ? c.label3
                                                                            : c.accent());
        // Setting a palette sends a change event and can schedule another paint, so it is written
        // only when the colour really differs.
        if (palette().color(QPalette::WindowText) != wanted) {
            // The sheet's theme may have changed since the last paint.
            QPalette pal = palette();
            pal.setColor(QPalette::WindowText, wanted);
            setPalette(pal);
        }
        QLabel::paintEvent(event);
    }

private:
    Role m_role;
};

class Divider : public QWidget
{
public:
    using QWidget::QWidget;
    // The odd height puts the line at 8.5, the exact middle. In a divider 348 pixels wide it runs
    // from 16 to 332, in line with the side margins of the rows.
    QSize sizeHint() const override { return {32, 17}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QPen pen(QColor::fromRgba(KestrovaleColors::of(this).separator));
        pen.setWidthF(0.5);
        p.setPen(pen);
        p.drawLine(QPointF(16, 8.5), QPointF(width() - 16, 8.5));
    }
};

const l10n::AppLocalizations &texts(const QWidget *widget)
{
    return l10n::l10n(widget);
}

// The switch has no default label, so a compiler that checks enum switches can point out a mode
// added without a name. A value outside the enum gives an empty string.
QString modeName(const l10n::AppLocalizations &t, ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::glow:
        return t.prompterModeGlow();
    case ReadingMode::focus:
        return t.prompterModeFocus();
    case ReadingMode::karaoke:
        return t.prompterModeKaraoke();
    case ReadingMode::bionic:
        return t.prompterModeBionic();
    case ReadingMode::plain:
        return t.prompterModePlain();
    }
    return {};
}

QString modeHint(const l10n::AppLocalizations &t, ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::glow:
        return t.prompterModeGlowHint();
    case ReadingMode::focus:
        return t.prompterModeFocusHint();
    case ReadingMode::karaoke:
        return t.prompterModeKaraokeHint();
    case ReadingMode::bionic:
        return t.prompterModeBionicHint();
    case ReadingMode::plain:
        return t.prompterModePlainHint();
    }
    return {};
}

// Names looked up with `deskIconPath` when the chip is painted; the empty fallback yields a chip
// without an icon or the room for one.
QString modeIcon(ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::glow:
        return QStringLiteral("sparkle");
    case ReadingMode::focus:
        return QStringLiteral("ratio"); // a frame with its corners marked
    case ReadingMode::karaoke:
        return QStringLiteral("pen");
    case ReadingMode::bionic:
        return QStringLiteral("bold");
    case ReadingMode::plain:
        return QStringLiteral("list");
    }
    return {};
}

/// Children side by side, wrapped onto as many lines as the width needs,
/// `gap` apart both ways.
class WrapRow : public QWidget
{
public:
    explicit WrapRow(int gap) : m_gap(gap) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

    // The row has no layout object: it becomes the child's parent and places it in `resizeEvent`.
    // Adding does not trigger a new arrangement, so children go in before the row is laid out.
    void add(QWidget *child)
    {
        child->setParent(this);
        m_children.append(child);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override
    {
        // Until it is placed the row assumes the sheet's usual width.
        const int width = this->width() > 0 ? this->width() : 348;
        return {width, heightForWidth(width)};
    }
    // The zero width lets the column narrow the row freely; it then wraps onto more lines instead
    // of forcing the sheet wider.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(width(), true);
        // The row's height depends on its width, so the layout is asked again only when the new
        // width really changes that height. A first resize may report an old width of -1, which
        // `arrange` copes with by using at least 1.
        if (heightForWidth(event->oldSize().width()) != heightForWidth(width()))
            updateGeometry();
    }

private:
    // Measures and places with the same walk, so the height reported always matches the positions
    // given; without `place` no child is touched. With no children the result is just the vertical
    // margins.
    int arrange(int width, bool place) const
    {
        const QMargins m = contentsMargins();
        // At a width of 348 with side margins of 16, this is 316.
        const int inner = std::max(1, width - m.left() - m.right());
        int x = 0;
        int y = 0;
        int lineHeight = 0;
        for (QWidget *child : m_children) {
            const QSize size = child->sizeHint();
            // With a gap of 8 and chips 98, 110 and 120 wide and 32 high, the third would end at
            // 224 + 120 = 344, past 316, so it moves to y = 40. The test for `x > 0` keeps a child
            // wider than the row on its own fresh line, without an empty one above it; it is then
            // cut to the inner width.
            if (x > 0 && x + size.width() > inner) {
                x = 0;
                y += lineHeight + m_gap;
                lineHeight = 0;
            }
            if (place)
                child->setGeometry(m.left() + x, m.top() + y, std::min(size.width(), inner), size.height());
            x += size.width() + m_gap;
            lineHeight = std::max(lineHeight, size.height());
        }
        return m.top() + y + lineHeight + m.bottom();
    }

    int m_gap;
    QList<QWidget *> m_children;
};

// The modes for which `rebuild` shows the lead row; for the others it closes the slot.
bool hasLead(ReadingMode mode)
{
    return mode == ReadingMode::glow || mode == ReadingMode::focus || mode == ReadingMode::karaoke;
}

/// Where the lead row stands: it opens and closes its height over 150 ms,
/// anchored at the top, so the rows below slide rather than jump. A closing
/// slot keeps the old row, switched off, until it is shut.
class LeadSlot : public QWidget
{
public:
    static constexpr int motionMs = 150;

    LeadSlot() : m_open(new Tween(this, motionMs, settleCurve()))
    {
        setObjectName(QStringLiteral("lead-slot"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Each step of the motion makes the layout ask for `sizeHint` again, which scales with the
        // tween's value; this is what moves the rows below.
        connect(m_open->animation(), &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
        connect(m_open->animation(), &QVariantAnimation::finished, this, [this] { settle(); });
    }

    Tween *motion() const { return m_open; }
    QWidget *row() const { return m_row; }

    /// Shows `row` in the slot: at once on the sheet's first build, else
    /// opening from where the slot stands.
    void open(QWidget *row, bool animate)
    {
        // Only the old row goes; the tween keeps its value. A slot reopened halfway through
        // closing therefore grows on from that height, and one already open stays at full height
        // while its row is replaced.
        dropRow();
        m_row = row;
        row->setParent(this);
        // A widget given to a parent that is already visible stays hidden until it is shown
        // explicitly.
        row->show();
        placeRow();
        if (animate)
            m_open->setTarget(1.0);
        else
            m_open->jumpTo(1.0);
        updateGeometry();
    }

    void close(bool animate)
    {
        if (!m_row) {
            // With nothing to close, the value is still set to 0, so that the next row opens from
            // a shut slot.
            m_open->jumpTo(0.0);
            return;
        }
        // The leaving row is no longer the sheet's lead: it takes no input and
        // answers to no name.
        if (!m_row->isEnabled())
            return; // already closing
        // The disabled state doubles as the mark that closing has begun. A further rebuild in the
        // meantime then returns above and does not restart the motion or add the suffix twice.
        m_row->setEnabled(false);
        m_row->setObjectName(QStringLiteral("lead-row-leaving"));
        // The slider becomes "lead-slider-leaving", so `leadSlider` returns null while the slot
        // closes instead of finding a control on its way out.
        for (QWidget *named : m_row->findChildren<QWidget *>())
            if (!named->objectName().isEmpty())
                named->setObjectName(named->objectName() + QStringLiteral("-leaving"));
        if (animate)
            m_open->setTarget(0.0);
        else
            m_open->jumpTo(0.0);
        // After a jump, or if no motion started, there may be no finished signal to wait for, so
        // the row is dropped here. Running `settle` twice does no harm.
        if (!m_open->isRunning())
            settle();
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        if (!m_row)
            return {0, 0};
        const QSize full = m_row->sizeHint();
        // A row 120 pixels high at a value of 0.5 gives the slot 60. The width is not scaled.
        return {full.width(), int(std::lround(full.height() * m_open->value()))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeRow();
    }

private:
    // The row always gets its full height, even in a half-open slot; the slot clips the lower
    // part, so the content is uncovered and not squeezed.
    void placeRow()
    {
        if (m_row)
            m_row->setGeometry(0, 0, width(), m_row->sizeHint().height());
    }
    // Runs at the end of motion in either direction; only a value of 0 means the slot is shut and
    // its row can go.
    void settle()
    {
        updateGeometry();
        if (m_open->value() <= 0.0)
            dropRow();
    }
    void dropRow()
    {
        // The row may be the one whose slider is moving: it goes later.
        if (QWidget *old = std::exchange(m_row, nullptr)) {
            old->hide();
            old->setParent(nullptr);
            // Taking it out of the tree first means that name lookups no longer find the old row
            // during the time it waits for deletion.
            old->deleteLater();
        }
        updateGeometry();
    }

    Tween *m_open;
    // Null while the slot is empty, and disabled while it is closing.
    QWidget *m_row = nullptr;
};

/// The desk palette the reading-line switch draws from: the window's, with its
/// off track in the strong fill of the sheet's own colours.
DeskColors switchColorsFor(const QWidget *sheet)
{
    const KestrovaleColors &colors = KestrovaleColors::of(sheet);
    const KestrovaleThemeScope *scope = KestrovaleThemeScope::of(sheet);
    // Without a theme scope around the sheet the palette falls back to light.
    const bool dark = scope && scope->theme().brightness == Brightness::dark;
    DeskColors desk = DeskColors::forWindow(dark, colors.accentOverride);
    desk.fill = colors.fill;
    return desk;
}

QWidget *padded(QLayout *layout, QMargins margins)
{
    auto *holder = new QWidget;
    layout->setContentsMargins(margins);
    // Setting the layout makes the holder the parent of the widgets in it, nested layouts
    // included, so deleting the holder removes the whole row.
    holder->setLayout(layout);
    return holder;
}

} // namespace

ReadingOptionsSheet::ReadingOptionsSheet(PrompterDisplaySettingsHolder *holder, Options options,
                                         QWidget *parent)
    : QWidget(parent), m_holder(holder), m_options(std::move(options)), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 8);
    m_column->setSpacing(0);
    installSheetAccessibility();
    // Made once, before the first `rebuild`, which uses it without a null check.
    m_leadSlot = new LeadSlot;
    m_leadSlot->setParent(this);
    // The holder is kept as a plain pointer and read at each rebuild and each change, so it has to
    // outlive the sheet.
    connect(holder, &PrompterDisplaySettingsHolder::changed, this, [this] { rebuild(); });
    rebuild();
}

// Null when no such part exists, for example "chrome-row" when that option is off. Apart from the
// lead slot, the parts are replaced at each rebuild, so a pointer must not be kept across a
// change.
QWidget *ReadingOptionsSheet::part(const QString &name) const
{
    return findChild<QWidget *>(name);
}

QWidget *ReadingOptionsSheet::leadSlot() const
{
    return m_leadSlot;
}

QVariantAnimation *ReadingOptionsSheet::leadMotion() const
{
    return static_cast<LeadSlot *>(m_leadSlot)->motion()->animation();
}

// Null in the modes without a lead row, and also while that row is closing, as it has been renamed
// by then.
QSlider *ReadingOptionsSheet::leadSlider() const
{
    return findChild<QSlider *>(QStringLiteral("lead-slider"));
}

void ReadingOptionsSheet::rebuild()
{
    // A row's own tap or slider move lands here: its widget is still on the
    // stack, so the old rows leave the tree now and are deleted later.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // The lead slot is only taken out of the layout, not out of the sheet, so its motion goes
        // on; it is added again further down at its place in the order.
        if (QWidget *old = item->widget(); old && old != m_leadSlot) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        // `takeAt` hands over the layout item, which is separate from the widget it held.
        delete item;
    }
    const l10n::AppLocalizations &t = texts(this);
    const PrompterDisplaySettings s = m_holder->value();
    // Starts from the holder's value at the time of the change, not from the snapshot `s`, so one
    // field changes and the rest stay current. The sheet does not touch the holder here: the rows
    // follow only once the receiver has set the new value and `changed` fires.
    const auto change = [this](const PrompterDisplayChange &c) {
        if (m_options.onChanged)
            m_options.onChanged(m_holder->value().copyWith(c));
    };
    using Look = SheetButton::Look;
    using Role = RoleLabel::Role;

    // Text size.
    auto *font = new QHBoxLayout;
    font->addWidget(new RoleLabel(t.screenRigTextSize(), Role::label, 15, false), 1);
    auto *smaller = new SheetButton(
        t.prompterFontSmaller(), Look::step,
        [this, s] {
            if (m_options.onFontScale)
                m_options.onFontScale(s.fontScale() - 0.1);
        },
        QStringLiteral("minus"));
    smaller->setObjectName(QStringLiteral("font-smaller"));
    smaller->setAccessibleName(t.prompterFontSmaller());
    font->addWidget(smaller, 0, Qt::AlignVCenter);
    // Rounded because steps of 0.1 are not exact in binary: 1.1 * 100 comes out slightly above 110
    // and must still read 110%.
    auto *percent = new RoleLabel(QString::number(std::lround(s.fontScale() * 100)) + u'%', Role::label, 15,
                                  true);
    percent->setObjectName(QStringLiteral("font-percent"));
    percent->setAlignment(Qt::AlignCenter);
    // Keeps the two step buttons from shifting when the number gains or loses a digit, as between
    // 90% and 100%.
    percent->setMinimumWidth(52);
    font->addWidget(percent);
    auto *larger = new SheetButton(
        t.prompterFontLarger(), Look::step,
        [this, s] {
            if (m_options.onFontScale)
                m_options.onFontScale(s.fontScale() + 0.1);
        },
        QStringLiteral("plus"));
    larger->setObjectName(QStringLiteral("font-larger"));
    larger->setAccessibleName(t.prompterFontLarger());
    font->addWidget(larger, 0, Qt::AlignVCenter);
    m_column->addWidget(padded(font, {16, 8, 16, 4}));

    // Theme presets.
    auto *swatches = new QWidget;
    auto *swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(10);
    for (const ReadingTheme &preset : ReadingTheme::presets()) {
        const bool on = preset.id == s.themeId();
        auto *swatch = new SheetButton(readingThemeName(t, preset.id),
                                       on ? Look::swatchSelected : Look::swatch,
                                       [change, id = preset.id] { change({.themeId = id}); });
        swatch->setSwatch(preset);
        swatch->setObjectName(QStringLiteral("reading-theme-") + preset.id);
        swatchRow->addWidget(swatch);
    }
    m_column->addWidget(new EdgeFadeScroll(swatches, QMargins(16, 4, 16, 6)));
    // Goes through `byId`, as the sheet's surface theme does, so the hint describes the theme that
    // is really shown for the stored id.
    auto *themeHint = new RoleLabel(readingThemeHint(t, ReadingTheme::byId(s.themeId()).id), Role::label3, 13,
                                    false);
    themeHint->setObjectName(QStringLiteral("theme-hint"));
    m_column->addWidget(themeHint);
    themeHint->setContentsMargins(16, 0, 16, 4);
    m_column->addWidget(new Divider);

    // Reading style.
    auto *styleLabel = new RoleLabel(t.prompterReadingStyle(), Role::label2, 13, true);
    styleLabel->setContentsMargins(16, 0, 16, 6);
    m_column->addWidget(styleLabel);
    auto *chips = new WrapRow(8);
    for (ReadingMode mode : {ReadingMode::glow, ReadingMode::focus, ReadingMode::karaoke, ReadingMode::bionic,
                             ReadingMode::plain}) {
        auto *chip = new SheetButton(
            modeName(t, mode), mode == s.readingMode() ? Look::chipSelected : Look::chip,
            [change, mode] { change({.readingMode = mode}); }, modeIcon(mode));
        chip->setObjectName(QStringLiteral("reading-mode-") + enumName(mode));
        chips->add(chip);
    }
    // The row has no layout to apply these margins; `arrange` reads them itself when it measures
    // and places the chips.
    chips->setContentsMargins(16, 0, 16, 4);
    m_column->addWidget(chips);
    auto *modeHintLabel = new RoleLabel(modeHint(t, s.readingMode()), Role::label3, 13, false);
    modeHintLabel->setObjectName(QStringLiteral("mode-hint"));
    modeHintLabel->setContentsMargins(16, 0, 16, 4);
    m_column->addWidget(modeHintLabel);

    if (hasLead(s.readingMode())) {
        auto *lead = new QVBoxLayout;
        auto *leadLine = new QHBoxLayout;
        leadLine->addWidget(new RoleLabel(t.prompterHighlightLead(), Role::label, 15, false), 1);
        // A lead of 3 reads "+3", while zero carries no sign.
        const QString value = s.highlightLead() == 0 ? QStringLiteral("0")
                                                     : u'+' + QString::number(s.highlightLead());
        auto *leadValue = new RoleLabel(value, Role::accent, 15, true);
        leadValue->setObjectName(QStringLiteral("lead-value"));
        leadLine->addWidget(leadValue);
        lead->addLayout(leadLine);
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("lead-slider"));
        slider->setRange(0, PrompterDisplaySettings::maxHighlightLead);
        slider->setPageStep(1);
        // The range and the value are set before the signal is connected. The other way round,
        // building the row would itself report a change and start a rebuild inside this one.
        slider->setValue(s.highlightLead());
        connect(slider, &QSlider::valueChanged, this,
                [change](int words) { change({.highlightLead = words}); });
        lead->addWidget(slider);
        lead->addWidget(new RoleLabel(t.prompterHighlightLeadHint(), Role::label3, 13, false));
        QWidget *row = padded(lead, {16, 4, 16, 4});
        row->setObjectName(QStringLiteral("lead-row"));
        // `m_built` is set at the end of a build, so the row stands open at once in a new sheet
        // and later mode changes are animated.
        static_cast<LeadSlot *>(m_leadSlot)->open(row, m_built);
    } else {
        static_cast<LeadSlot *>(m_leadSlot)->close(m_built);
    }
    m_column->addWidget(m_leadSlot);
    m_column->addWidget(new Divider);

    // Reading line: the texts beside the chip and the switch, or above them at
    // an accessibility text size, where the row would be too narrow.
    const bool large = isAccessibilityTextSize();
    auto *lineText = new QVBoxLayout;
    lineText->setSpacing(2);
    lineText->addWidget(new RoleLabel(t.prompterReadingLine(), Role::label, 15, false));
    lineText->addWidget(new RoleLabel(t.prompterReadingLineHint(), Role::label3, 13, false));
    auto *controls = new QHBoxLayout;
    controls->setSpacing(10);
    // Centring makes sense only for a visible line, so the pill comes and goes with the switch.
    if (s.readingLineVisible()) {
        auto *centre = new SheetButton(
            t.prompterReadingLineCenter(), Look::pill, [change] { change({.readingLine = 0.5}); },
            QStringLiteral("target"));
        centre->setObjectName(QStringLiteral("reading-line-center"));
        controls->addWidget(centre, large ? 1 : 0, Qt::AlignVCenter | Qt::AlignLeft);
    } else if (large) {
        // Takes the pill's share of the width, so the switch stays at the right edge.
        controls->addStretch(1);
    }
    // The switch draws from a desk palette of the sheet's own colours.
    auto *switchHolder = new QWidget;
    DeskThemeScope::install(switchHolder, switchColorsFor(this));
    auto *switchBox = new QHBoxLayout(switchHolder);
    switchBox->setContentsMargins(0, 0, 0, 0);
    auto *visible = new DeskToggle(s.readingLineVisible(),
                                   [change](bool on) { change({.readingLineVisible = on}); });
    visible->setObjectName(QStringLiteral("reading-line-switch"));
    visible->setAccessibleName(t.prompterReadingLine());
    switchBox->addWidget(visible);
    switchHolder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    controls->addWidget(switchHolder, 0, Qt::AlignVCenter | Qt::AlignRight);
    QLayout *line = nullptr;
    if (large) {
        auto *stacked = new QVBoxLayout;
        stacked->setSpacing(8);
        stacked->addLayout(lineText);
        stacked->addLayout(controls);
        line = stacked;
    } else {
        auto *beside = new QHBoxLayout;
        beside->setSpacing(10);
        beside->addLayout(lineText, 1);
        beside->addLayout(controls);
        line = beside;
    }
    QWidget *lineRow = padded(line, {16, 4, 16, 4});
    lineRow->setObjectName(QStringLiteral("reading-line-row"));
    m_column->addWidget(lineRow);

    if (m_options.showChromeHiding) {
        m_column->addWidget(new Divider);
        auto *chrome = new QVBoxLayout;
        chrome->addWidget(new RoleLabel(t.prompterChromeHiding(), Role::label, 15, false));
        auto *segments = new QHBoxLayout;
        segments->setSpacing(0);
        const std::pair<ChromeHiding, QString> choices[] = {
            {ChromeHiding::show, t.prompterChromeShow()},
            {ChromeHiding::minimal, t.prompterChromeMinimal()},
            {ChromeHiding::textOnly, t.prompterChromeTextOnly()}};
        for (const auto &[value, label] : choices) {
            // A named copy: not every compiler of the tree captures a structured binding.
            const ChromeHiding choice = value;
            auto *segment = new SheetButton(label,
                                            choice == s.chromeHiding() ? Look::segmentSelected
                                                                       : Look::segment,
                                            [change, choice] { change({.chromeHiding = choice}); });
            segment->setObjectName(QStringLiteral("chrome-hiding-") + enumName(choice));
            // Equal stretch shares the spare width out evenly among the segments, which touch
            // because the spacing is 0.
            segments->addWidget(segment, 1);
        }
        chrome->addLayout(segments);
        chrome->addWidget(new RoleLabel(t.prompterChromeHint(), Role::label3, 13, false));
        QWidget *row = padded(chrome, {16, 4, 16, 4});
        row->setObjectName(QStringLiteral("chrome-row"));
        m_column->addWidget(row);
    }

    if (m_options.showControlOpacity) {
        m_column->addWidget(new Divider);
        auto *opacity = new QVBoxLayout;
        opacity->addWidget(new RoleLabel(t.prompterControlOpacity(), Role::label, 15, false));
        opacity->addWidget(new RoleLabel(t.prompterControlOpacityHint(), Role::label3, 13, false));
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("opacity-slider"));
        slider->setRange(0, 20);
        // The slider has whole steps of 0.05: an opacity of 0.85 stands at step 17, and step 17
        // gives back 17 / 20.0 = 0.85. Rounding keeps a product just under 17 from falling to 16.
        // As with the lead slider, this comes before the connection.
        slider->setValue(int(std::lround(s.controlOpacity() * 20)));
        connect(slider, &QSlider::valueChanged, this,
                [change](int step) { change({.controlOpacity = step / 20.0}); });
        opacity->addWidget(slider);
        QWidget *row = padded(opacity, {16, 4, 16, 4});
        row->setObjectName(QStringLiteral("opacity-row"));
        m_column->addWidget(row);
    }
    // Shown now, not when the layout gets round to it: a panel measured in
    // between would see an empty sheet and shut for a frame.
    for (int i = 0; i < m_column->count(); ++i)
        if (QWidget *row = m_column->itemAt(i)->widget(); row && isVisible())
            row->show();
    // From here on, the lead slot animates instead of jumping.
    m_built = true;
    updateGeometry();
}

TopSheet *showReadingOptionsSheet(QWidget *window, PrompterDisplaySettingsHolder *holder,
                                  ReadingOptionsSheet::Options options)
{
    // Built in the window, where its texts are found; the top sheet then takes it.
    auto *sheet = new ReadingOptionsSheet(holder, std::move(options), window);
    // The theme is passed as a function, so each refresh works it out again from the holder's
    // current theme id. The function keeps a plain pointer, so the holder has to outlive the top
    // sheet as well.
    TopSheet *top = TopSheet::show(
        window, sheet,
        [holder] { return readingSurfaceTheme(ReadingTheme::byId(holder->value().themeId())); },
        l10n::l10n(window).prompterReadingOptions());
    // With the top sheet as context, the connection ends when the sheet is destroyed.
    QObject::connect(holder, &PrompterDisplaySettingsHolder::changed, top, [top] { top->refreshTheme(); });
    return top;
}

namespace {

// The parameters are taken by value because the coroutine runs on after its caller has returned;
// references would be left dangling at the first suspension.
QCoro::Task<void> saveLook(PrompterDisplayStore store, PrompterDisplaySettings value,
                           QPointer<AppEngine> engine)
{
    const auto saving = store.save(std::move(value));
    const DisplaySaveOutcome outcome = co_await saving;
    // The engine is checked after the wait, since it may have been destroyed while the save was
    // running; the failure then goes unreported.
    if ((outcome == DisplaySaveOutcome::writeFailed || outcome == DisplaySaveOutcome::relayFailed) && engine)
        engine->diagnostic(QStringLiteral("[prompter] reading options not saved: ") + enumName(outcome));
}

} // namespace

std::function<void(PrompterDisplaySettings)> storeEachChange(PrompterDisplaySettingsHolder *holder,
                                                             AppEngine *engine, std::optional<QString> scope)
{
    // One store for the sheet: its saves share one queue, so they land in the
    // order made, each whole.
    return [holder, store = PrompterDisplayStore(engine, std::move(scope)),
            engine = QPointer<AppEngine>(engine)](PrompterDisplaySettings value) {
        // The holder comes first, so the sheet shows the choice without waiting for the save. It
        // also has to come before the next line, which moves `value` away.
        holder->setValue(value);
        // Runs on without being waited for. Each call hands the coroutine its own copy of the
        // store, so a save does not depend on this function object staying alive.
        detach(saveLook(store, std::move(value), engine), QStringLiteral("ReadingOptionsSheet.save"));
    };
}

} // namespace kestrovale

#include "reading_options_sheet.moc"
