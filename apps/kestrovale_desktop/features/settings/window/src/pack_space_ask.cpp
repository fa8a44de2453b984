/*
 * Asks in a modal whether the old pack should be removed before an update, and gives the answer to
 * a waiting coroutine. The content widget holds the choice while the modal is open; confirming
 * closes the route with that choice, cancelling dismisses it. Both the modal's answer and the
 * destruction of its overlay complete the same one-shot, so the wait also ends when the modal
 * disappears without an answer. The caller receives true or false for a confirmed update and
 * nullopt for none.
 */
#include "kestrovale/settings_window/pack_space_ask.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include "themed.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

/// The square of the remove-first choice: accent with a check when on.
class ChoiceBox : public QWidget
{
public:
    static constexpr int side = 16;

    explicit ChoiceBox(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(side, side);
        // Mouse events pass through to what lies beneath, so a click on the box counts as a tap on
        // the row that toggles the choice.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setChecked(bool checked)
    {
        m_checked = checked;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the centre of the 1 px border on pixel centres, 0.5 to 15.5
        // for a side of 16, so the border fills whole pixels and is not cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_checked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(colors.accent));
            painter.drawRoundedRect(box, 4, 4);
            QPen tick(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(tick);
            painter.setBrush(Qt::NoBrush);
            QPainterPath path;
            // With the box from 0.5 to 15.5 the tick runs from (4, 8) through (7, 11.5) to (12,
            // 4.5).
            path.moveTo(box.left() + 3.5, box.center().y());
            path.lineTo(box.left() + 6.5, box.bottom() - 4);
            path.lineTo(box.right() - 3.5, box.top() + 4);
            painter.drawPath(path);
        } else {
            painter.setPen(QPen(QColor::fromRgba(colors.line), 1));
            painter.setBrush(QColor::fromRgba(colors.fill2));
            painter.drawRoundedRect(box, 4, 4);
        }
    }

private:
    // Has to start equal to SpaceAskContent::m_deleteFirst, because the box is told the value only
    // when it is toggled.
    bool m_checked = true;
};

/// The ask's content: its title, the remove-first choice with its note, and
/// the two answers. The choice lives while the ask is open.
class SpaceAskContent : public QWidget
{
public:
    SpaceAskContent(QWidget *context, qint64 sizeMb, const QString &title, const DeskModalRoute<bool> &route)
    {
        // Looked up from context, since this widget has no parent yet while its constructor runs.
        const l10n::AppLocalizations &texts = l10n::l10n(context);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(22, 20, 22, 18);
        column->setSpacing(12);
        column->addWidget(themedText(
            title, 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));

        auto *line = new QWidget;
        auto *lineRow = new QHBoxLayout(line);
        lineRow->setContentsMargins(0, 0, 0, 0);
        lineRow->setSpacing(8);
        m_box = new ChoiceBox(line);
        lineRow->addWidget(m_box, 0, Qt::AlignVCenter);
        lineRow->addWidget(themedText(
                               texts.voiceUpdateRemoveOldFirst(), 13, QFont::Normal,
                               [](const DeskColors &c) { return c.text; }, line),
                           0, Qt::AlignVCenter);
        auto *help = new DeskIconButton(
            u"help"_s, [this] { toggleNote(); }, {}, line);
        help->setObjectName(u"pack-update-delete-first-help"_s);
        lineRow->addWidget(help, 0, Qt::AlignVCenter);
        lineRow->addStretch(1);
        m_row = new HoverRow(line,
                             {.onTap = [this] { toggle(); }, .height = 32, .insets = QMargins(6, 0, 6, 0)},
                             this);
        m_row->setObjectName(u"pack-update-delete-first"_s);
        m_row->setAccessibleName(texts.voiceUpdateRemoveOldFirst());
        column->addWidget(m_row);

        m_note = themedText(
            texts.voiceUpdateRemoveOldFirstHelp(), 12, QFont::Normal,
            [](const DeskColors &c) { return c.text2; }, this);
        m_note->setObjectName(u"pack-update-delete-first-note"_s);
        m_note->setContentsMargins(6, 0, 6, 0);
        m_note->hide();
        column->addWidget(m_note);

        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        // The route is captured by value because the handlers run long after the constructor's
        // reference parameter is gone.
        auto *cancel = new DeskButton(
            texts.cancel(), [route] { route.dismiss(); }, {.kind = DeskButtonKind::gray}, this);
        cancel->setObjectName(u"pack-update-cancel"_s);
        buttons->addWidget(cancel);
        // Reads m_deleteFirst at the click, not when the button is built, so the last toggle
        // counts.
        auto *confirm = new DeskButton(
            texts.voiceUpdateAction(sizeMb), [this, route] { route.close(m_deleteFirst); },
            {.kind = DeskButtonKind::filled, .icon = u"download"_s}, this);
        confirm->setObjectName(u"pack-update-confirm"_s);
        buttons->addWidget(confirm);
        column->addLayout(buttons);
    }

    bool deleteFirst() const { return m_deleteFirst; }

private:
    void toggle()
    {
        m_deleteFirst = !m_deleteFirst;
        m_box->setChecked(m_deleteFirst);
    }

    void toggleNote()
    {
        // isHidden reports the note's own hidden flag whatever its parents' visibility, so it
        // works as the toggle's state without a separate field.
        m_note->setVisible(m_note->isHidden());
        if (!m_note->isHidden()) {
            // Sent only when the note appears, so that assistive technology learns of the text
            // that has just been revealed.
            QAccessibleEvent shown(m_note, QAccessible::Alert);
            QAccessible::updateAccessibility(&shown);
        }
    }

    bool m_deleteFirst = true;
    ChoiceBox *m_box = nullptr;
    HoverRow *m_row = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace

// The title is taken by value so that the coroutine's frame owns it across the suspension; screen
// is a plain pointer and is used before the wait.
QCoro::Task<std::optional<bool>> showPackUpdateSpaceAsk(QWidget *screen, qint64 sizeMb, QString title)
{
    // Answered from the event loop once the button has finished its press;
    // a layer that goes without closing (its window went) is a cancel.
    const auto answer = QueuedOneShot<std::optional<bool>>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        screen,
        [screen, sizeMb, title](const DeskModalRoute<bool> &route) {
            auto *card = new DeskModalCard(new SpaceAskContent(screen, sizeMb, title, route), 420);
            card->setObjectName(u"pack-update-space-ask"_s);
            return card;
        },
        [answer](std::optional<bool> deleteFirst) { answer->complete(deleteFirst); });
    // An overlay that closed normally is destroyed later too, so complete can be called a second
    // time with nullopt; the first answer is the one that must count. The handler holds its own
    // copy of the one-shot handle and does not rely on the coroutine's locals.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
