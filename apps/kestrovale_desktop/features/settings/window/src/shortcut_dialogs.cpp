/*
 * Provides two modal dialogs for editing shortcuts: one records a chord, the other asks whether to
 * take a chord from another action. In the first, event() feeds raw key events to m_capture, and
 * refresh() copies its state to the caps, the hint and the Save button. Both dialogs report
 * through their route and change no binding themselves, so applying the result is up to whoever
 * opened them.
 */
#include "kestrovale/settings_window/shortcut_dialogs.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/settings_window/keymap_settings_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The chord box: the caps centred on a frame in the accent.
class ChordFrame : public QWidget
{
public:
    // Equal stretches on both sides keep the caps centred as their width changes. Adding the caps
    // to this layout also makes the frame their parent.
    explicit ChordFrame(QWidget *caps, QWidget *parent) : QWidget(parent)
    {
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(12, 14, 12, 14);
        line->addStretch(1);
        line->addWidget(caps);
        line->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgba(colors.accent));
        pen.setWidthF(1.5);
        painter.setPen(pen);
        painter.setBrush(QColor::fromRgba(colors.fill3));
        // The inset is half the pen's width, 1.5 / 2 = 0.75, so the edge is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
    }
};

// The leading stretch pushes the buttons to the right. The 6 pixels add to the column's own
// spacing, so with a spacing of 10 the buttons sit 16 below the content.
QHBoxLayout *buttonLine(QVBoxLayout *column)
{
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    column->addSpacing(6);
    column->addLayout(buttons);
    return buttons;
}

} // namespace

// Both the dialog and its capture take the action's scope. The widgets are created without chord
// or hint text, and refresh() fills them at the end, once m_box, m_hint and m_save all exist.
ShortcutCaptureDialog::ShortcutCaptureDialog(const HotkeyAction &action, DeskModalRoute<HotkeyBinding> route,
                                             QWidget *parent)
    : QWidget(parent), m_scope(action.scope), m_route(route), m_capture(action.scope)
{
    setObjectName(u"shortcut-capture"_s);
    setFocusPolicy(Qt::StrongFocus);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(10);
    column->addWidget(themedText(
        action.labelIn(texts), 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    column->addWidget(themedText(
        texts.shortcutsRecordingTitle(), 12.5, QFont::Normal, [](const DeskColors &c) { return c.text2; },
        this));
    m_box = new HotkeyCapsView(std::nullopt, this);
    m_box->setObjectName(u"shortcut-capture-chord"_s);
    column->addWidget(new ChordFrame(m_box, this));
    m_hint = themedText(
        QString(), 12, QFont::Normal,
        [this](const DeskColors &c) { return m_capture.hintWarns() ? amber : c.text3; }, this);
    m_hint->setObjectName(u"shortcut-capture-hint"_s);
    column->addWidget(m_hint);
    QHBoxLayout *buttons = buttonLine(column);
    auto *cancel = new DeskButton(
        texts.shortcutsCancel(), [this] { m_route.dismiss(); }, {.kind = DeskButtonKind::ghost}, this);
    cancel->setObjectName(u"shortcut-capture-cancel"_s);
    // Neither button takes the focus, so after a click on one the keys still reach the dialog, and
    // Space or Enter can be recorded instead of pressing a button.
    cancel->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(cancel);
    m_save = new DeskButton(
        texts.shortcutsSave(),
        [this] {
            // The check comes before the dereference, because captured() may hold no chord yet.
            if (m_capture.canSave())
                m_route.close(*m_capture.captured());
        },
        {.kind = DeskButtonKind::filled}, this);
    m_save->setObjectName(u"shortcut-capture-save"_s);
    m_save->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(m_save);
    refresh();
}

void ShortcutCaptureDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Key events go to the focused widget, so the dialog takes the focus as soon as it appears and
    // recording needs no click first.
    setFocus(Qt::OtherFocusReason);
}

// Keys are taken here rather than in keyPressEvent() because QWidget::event() would use Tab and
// Backtab to move the focus first.
bool ShortcutCaptureDialog::event(QEvent *event)
{
    const auto type = event->type();
    // Accepting the override makes Qt deliver the same key as an ordinary KeyPress, and only that
    // second event is recorded.
    if (type == QEvent::ShortcutOverride) {
        // Every key is the capture's, before any shortcut of the window.
        event->accept();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::event(event);
    const auto *key = static_cast<QKeyEvent *>(event);
    using Kind = ChordKeyEvent::Kind;
    // Auto-repeat is tested first because some platforms send repeated releases as well as presses
    // for a held key. Such a release becomes a repeat, not an up, so the key does not seem to be
    // let go.
    const Kind kind = key->isAutoRepeat() ? Kind::repeat : type == QEvent::KeyPress ? Kind::down : Kind::up;
    const bool cancels = m_capture.handle({kind, key->key(), key->nativeScanCode()});
    event->accept();
    // A cancelling key closes the route and skips refresh(), as there is nothing left to show.
    if (cancels) {
        m_route.dismiss();
        return true;
    }
    refresh();
    return true;
}

// Brings the widgets in line with m_capture. It has to run after each handled key, since the
// widgets are not told of changes there.
void ShortcutCaptureDialog::refresh()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const l10n::PlatformStrings platform(texts);
    m_box->setCaps(m_capture.boxCaps());
    switch (m_capture.hint()) {
    case ChordHint::unsupportedKey:
        m_hint->setText(texts.shortcutsUnsupportedKey());
        break;
    case ChordHint::needsModifier:
        m_hint->setText(platform.platformShortcutsNeedsModifier());
        break;
    case ChordHint::editor:
        m_hint->setText(texts.shortcutsRecordingHintEditor());
        break;
    case ChordHint::global:
        m_hint->setText(platform.platformShortcutsRecordingHint());
        break;
    }
    // The warning colour can change while the text stays the same, and setting an equal text does
    // not repaint the label.
    m_hint->update();
    m_save->setDisabledState(!m_capture.canSave());
}

// Answers through the route with true to reassign the chord and false to keep things as they are.
// The handlers hold copies of the route and need nothing from the dialog.
ShortcutConflictDialog::ShortcutConflictDialog(const QString &chord, const QString &otherAction,
                                               DeskModalRoute<bool> route, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"shortcut-conflict"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(10);
    column->addWidget(themedText(
        texts.shortcutsConflictTitle(), 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; },
        this));
    column->addWidget(themedText(
        texts.shortcutsConflictBody(chord, otherAction), 12.5, QFont::Normal,
        [](const DeskColors &c) { return c.text2; }, this));
    QHBoxLayout *buttons = buttonLine(column);
    auto *cancel = new DeskButton(
        texts.shortcutsCancel(), [route] { route.close(false); }, {.kind = DeskButtonKind::ghost}, this);
    cancel->setObjectName(u"shortcut-conflict-cancel"_s);
    buttons->addWidget(cancel);
    auto *reassign = new DeskButton(
        texts.shortcutsReassign(), [route] { route.close(true); }, {.kind = DeskButtonKind::filled}, this);
    reassign->setObjectName(u"shortcut-conflict-reassign"_s);
    buttons->addWidget(reassign);
}

} // namespace kestrovale
