/*
 * Builds the settings page where shortcuts are listed, searched, rebound and reset. The bindings
 * live in the hotkey registry; the panel keeps the search query and builds its rows anew from the
 * registry when either of them changes. A tap on a row starts a coroutine that suspends
 * registration, asks for a chord, asks again if another action holds it, rebinds, and resumes
 * registration. The panel may be deleted while a dialog is open, so the coroutine shares ownership
 * of the registry and checks the panel before touching it again. A small template turns a modal
 * card into something that can be awaited.
 */
#include "kestrovale/settings_window/keymap_settings_panel.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/tokens/upper_case.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/hotkeys/hotkey_registry.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/settings_window/settings_row.h"
#include "kestrovale/settings_window/shortcut_dialogs.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The top byte of a QRgb is its alpha, so the leading FF keeps the icon opaque.
constexpr QRgb kWarnAmber = 0xFFFF9F0A;
// The order here is the order on the page, and a category left out has its actions shown nowhere.
// Categories of one scope must stay side by side: rebuild() compares a scope only with the
// previous one, so a global category among the editor ones would repeat both headings.
constexpr HotkeyCategory kCategories[] = {
    HotkeyCategory::playback,   HotkeyCategory::navigation,      HotkeyCategory::speed,
    HotkeyCategory::window,     HotkeyCategory::editorTransport, HotkeyCategory::editorMarking,
    HotkeyCategory::editorView,
};

// A category not named in the switch counts as global, so a new editor category needs its own case
// here as well as a place in kCategories.
HotkeyScope scopeOfCategory(HotkeyCategory category)
{
    switch (category) {
    case HotkeyCategory::editorTransport:
    case HotkeyCategory::editorMarking:
    case HotkeyCategory::editorView:
        return HotkeyScope::editor;
    default:
        return HotkeyScope::global;
    }
}

/// Tells once that a modal closed, or went without closing.
class ModalEnd : public QObject
{
    Q_OBJECT

public:
    // Reached from the modal's answer and from the overlay's destruction, in either order. The
    // flag is set before the signal goes out, so a second call, even one made by a listener, emits
    // nothing.
    void finish()
    {
        if (std::exchange(m_done, true))
            return;
        Q_EMIT ended();
    }
    bool done() const { return m_done; }

Q_SIGNALS:
    void ended();

private:
    bool m_done = false;
};

/// Shows a modal card and waits for what it closed with; none when it was
/// dismissed or went without an answer.
template <typename T>
QCoro::Task<std::optional<T>> askModal(
    QWidget *context, double width,
    std::function<QWidget *(const DeskModalRoute<T> &, QWidget *host)> content)
{
    // Shared with the answer callback, which the overlay may keep longer than this coroutine's
    // frame lives. It stays empty if the overlay is destroyed without an answer.
    auto answer = std::make_shared<std::optional<T>>();
    const auto end = std::make_unique<ModalEnd>();
    // The callback must not keep the ModalEnd alive or call a dead one, so it holds a guarded
    // pointer and skips finish() once the coroutine is gone.
    QPointer<ModalEnd> ending(end.get());
    DeskModalOverlay *overlay = showDeskModal<T>(
        context,
        [context, width, content = std::move(content)](const DeskModalRoute<T> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            return new DeskModalCard(content(route, host), width, std::nullopt, host);
        },
        [answer, ending](std::optional<T> value) {
            *answer = std::move(value);
            if (ending)
                ending->finish();
        });
    // Covers an overlay that is deleted with its window and never answers; without this the
    // coroutine would wait for ever. ModalEnd is the receiver, so Qt drops the connection when it
    // is destroyed first.
    QObject::connect(overlay, &QObject::destroyed, end.get(), &ModalEnd::finish);
    // A signal sent before anyone waits for it is lost. If the modal has already ended by now,
    // waiting would never finish, so the answer is returned at once.
    if (!end->done()) {
        const auto waiting = qCoro(end.get(), &ModalEnd::ended);
        co_await waiting;
    }
    co_return *answer;
}

} // namespace

// An unknown id is shown as it stands, so a caller always has some text to put in a sentence, as
// the conflict dialog does.
QString hotkeyActionLabel(const l10n::AppLocalizations &catalog, QStringView id)
{
    const HotkeyAction *action = hotkeyActionById(id);
    return action ? action->labelIn(catalog) : id.toString();
}

// Empty for an unknown id, unlike the label, which falls back to the id.
QString hotkeyActionHint(const l10n::AppLocalizations &catalog, QStringView id)
{
    const HotkeyAction *action = hotkeyActionById(id);
    return action ? action->hintIn(catalog) : QString();
}

// Shows one key cap for each part of the chord, or a single "unassigned" text when there is no
// binding. The layout must be set first, since setCaps() and clear() work through layout().
HotkeyCapsView::HotkeyCapsView(std::optional<HotkeyBinding> binding, QWidget *parent) : QWidget(parent)
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    if (binding) {
        setCaps(binding->keyCaps());
        return;
    }
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    line->addWidget(themedText(
        texts.shortcutsUnassigned(), 12, QFont::Normal, [](const DeskColors &c) { return c.text3; }, this));
}

void HotkeyCapsView::clear()
{
    // Taking index 0 moves the rest up, so the loop runs until the layout is empty. A layout item
    // does not own its widget, so both are deleted; for an item without a widget the first delete
    // does nothing.
    while (QLayoutItem *item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Replaces whatever is shown, the "unassigned" text included. An empty list leaves the view blank
// and does not bring that text back.
void HotkeyCapsView::setCaps(const QStringList &caps)
{
    clear();
    for (const QString &text : caps) {
        auto *cap = new Kbd(text, this);
        cap->setMinimumWidth(minimumCapWidth);
        layout()->addWidget(cap);
    }
}

// Reads the texts back from the widgets in layout order, so it reports what is on screen: caps
// such as "Ctrl" and "K" as two entries, or the one text of an unassigned view.
QStringList HotkeyCapsView::shownTexts() const
{
    QStringList shown;
    for (int index = 0; index < layout()->count(); ++index) {
        QWidget *widget = layout()->itemAt(index)->widget();
        if (const auto *cap = dynamic_cast<Kbd *>(widget))
            shown.append(cap->label());
        else if (const auto *text = qobject_cast<QLabel *>(widget))
            shown.append(text->text());
    }
    return shown;
}

KeymapSettingsPanel::KeymapSettingsPanel(std::shared_ptr<HotkeyRegistry> registry, QWidget *parent)
    : QWidget(parent), m_registry(std::move(registry))
{
    setObjectName(u"settings-shortcuts"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    QVBoxLayout *column = settingsPanelColumn(this, texts.shortcutsTitle());
    column->addWidget(themedText(
        l10n::PlatformStrings(texts).platformShortcutsSubtitle(), 12.5, QFont::Normal,
        [](const DeskColors &c) { return c.text2; }, this));
    column->addSpacing(6);
    auto *tools = new QHBoxLayout;
    tools->setSpacing(8);
    // The field sits beside the block of rows, not inside it, so the rebuild that each edit sets
    // off leaves the field and its cursor alone.
    m_search = new DeskField({.icon = u"search"_s,
                              .placeholder = texts.shortcutsSearchPlaceholder(),
                              .onChanged = [this](const QString &text) { setQuery(text); },
                              .compact = true},
                             this);
    m_search->setObjectName(u"shortcuts-search"_s);
    tools->addWidget(m_search, 1);
    auto *resetAll = new DeskButton(
        texts.shortcutsResetAll(),
        [this] {
            // Without a registry the button does nothing. The rows are not touched here: they
            // follow when the registry reports its change.
            if (m_registry)
                detach(m_registry->resetAll());
        },
        {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"undo"_s}, this);
    resetAll->setObjectName(u"shortcuts-reset-all"_s);
    tools->addWidget(resetAll);
    column->addLayout(tools);
    column->addSpacing(4);
    if (m_registry)
        connect(m_registry.get(), &HotkeyRegistry::changed, this, &KeymapSettingsPanel::rebuild);
    rebuild();
}

// The query is kept as typed, and matches() lowers its case when comparing. An unchanged text is
// dropped early to spare a full rebuild.
void KeymapSettingsPanel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

// Looks for the query, ignoring case, in the label, then the hint, then the chord. Caps "Ctrl" and
// "K" are compared as "ctrl+k", so "l+k" finds them while "ctrl k" does not. A query that is not
// empty needs a registry, which rebuild() checks before calling.
bool KeymapSettingsPanel::matches(const HotkeyAction &action, const l10n::AppLocalizations &texts) const
{
    if (m_query.isEmpty())
        return true;
    const QString query = m_query.toLower();
    if (action.labelIn(texts).toLower().contains(query) || action.hintIn(texts).toLower().contains(query))
        return true;
    const std::optional<HotkeyBinding> binding = m_registry->bindingFor(action.id);
    return binding && binding->keyCaps().join(u'+').toLower().contains(query);
}

// Throws the old block of rows away and builds a new one for the current query and bindings.
// Categories with nothing to show get no label, and a scope gets its heading with its first
// category that has rows.
void KeymapSettingsPanel::rebuild()
{
    // Taken out of the window, the panel only waits to be deleted.
    if (!l10n::LocalizationScope::of(this) || !m_registry)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // A reset button inside the old block can be what set off this rebuild, so the block is handed
    // to retire() and not deleted on the spot.
    retire(m_blocks);
    m_blocks = new QWidget(this);
    m_blocks->setObjectName(u"shortcuts-blocks"_s);
    auto *column = new QVBoxLayout(m_blocks);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const QSet<QString> refused = m_registry->refused();
    std::optional<HotkeyScope> lastScope;
    for (const HotkeyCategory category : kCategories) {
        QList<HotkeyAction> shown;
        for (const HotkeyAction &action : m_registry->actions())
            if (action.category == category && m_registry->isEnabled(action) && matches(action, texts))
                shown.append(action);
        if (shown.isEmpty())
            continue;
        const HotkeyScope scope = scopeOfCategory(category);
        // An empty optional differs from every scope, so the first category shown gets a heading.
        // If just playback and editorView have rows, the global heading comes first with 6 pixels
        // above it, then the editor heading with 14, because lastScope is set after the spacing is
        // chosen.
        if (lastScope != scope) {
            auto *heading = themedText(
                upperCaseIn(m_blocks,
                            scope == HotkeyScope::global ? texts.shortcutsScopeGlobal()
                                                         : texts.shortcutsScopeEditor()),
                11.5, QFont::Bold, [](const DeskColors &c) { return c.ink(c.accent); }, m_blocks);
            heading->setObjectName(u"shortcuts-scope-"_s + enumName(scope));
            column->addSpacing(lastScope ? 14 : 6);
            column->addWidget(heading);
            lastScope = scope;
        }
        auto *label = new SectionLabel(categoryLabelIn(category, texts), nullptr, m_blocks);
        label->setObjectName(u"shortcuts-category-"_s + enumName(category));
        column->addSpacing(6);
        column->addWidget(label);
        for (const HotkeyAction &action : shown) {
            auto *content = new QWidget(m_blocks);
            auto *line = new QHBoxLayout(content);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto *words = new QVBoxLayout;
            words->setSpacing(1);
            // A label without a hint stands in the row's middle, as the chord does.
            words->addStretch(1);
            words->addWidget(themedText(
                action.labelIn(texts), 13, QFont::Medium, [](const DeskColors &c) { return c.text; },
                content));
            if (const QString hint = action.hintIn(texts); !hint.isEmpty())
                words->addWidget(themedText(
                    hint, 11.5, QFont::Normal, [](const DeskColors &c) { return c.text3; }, content));
            words->addStretch(1);
            line->addLayout(words, 1);
            // The registry's refused set was read once before the loops, so the rows of one
            // rebuild agree with each other.
            if (refused.contains(action.id)) {
                auto *warn = new ThemedIcon(
                    u"warn"_s, 14, [](const DeskColors &) { return kWarnAmber; }, content);
                warn->setObjectName(u"shortcut-refused"_s);
                warn->setToolTip(texts.shortcutsOsRefused());
                line->addWidget(warn, 0, Qt::AlignVCenter);
            }
            auto *caps = new HotkeyCapsView(m_registry->bindingFor(action.id), content);
            caps->setObjectName(u"shortcut-caps"_s);
            line->addWidget(caps, 0, Qt::AlignVCenter);
            // The handlers below run long after the local list of actions is gone, so they capture
            // their own copy of the id.
            const QString id = action.id;
            if (m_registry->hasOverride(id)) {
                auto *reset = new DeskIconButton(
                    u"undo"_s,
                    [this, id] {
                        if (m_registry)
                            detach(m_registry->resetAction(id));
                    },
                    {.tooltip = texts.shortcutsResetOne(), .iconSize = 14, .boxSize = 24}, content);
                reset->setObjectName(u"shortcut-reset"_s);
                line->addWidget(reset, 0, Qt::AlignVCenter);
            } else {
                line->addSpacing(24);
            }
            auto *row = new HoverRow(content, {.onTap = [this, id] { detach(capture(id)); }, .height = 46},
                                     m_blocks);
            row->setObjectName(u"shortcut-row-"_s + id);
            row->setToolTip(texts.shortcutsClickToEdit());
            row->setFixedHeight(46);
            column->addWidget(row);
        }
    }
    layout()->addWidget(m_blocks);
}

// The id is taken by value because it must outlive the tap handler that passes it. After the
// suspension, no path returns early: a dismissed dialog, a refused conflict and a deleted panel
// all fall through to the resume at the end.
QCoro::Task<void> KeymapSettingsPanel::capture(QString id)
{
    // A share of its own keeps the registry alive to the last step, even if the panel and its
    // m_registry are destroyed while a dialog is open.
    const std::shared_ptr<HotkeyRegistry> registry = m_registry;
    const HotkeyAction *action = hotkeyActionById(id);
    // Checked before anything is suspended, so this early return owes no resume.
    if (!registry || !action)
        co_return;
    QPointer<KeymapSettingsPanel> self(this);
    {
        const auto suspending = registry->suspendRegistration();
        co_await suspending;
    }
    std::optional<HotkeyBinding> binding;
    // The panel may have been deleted during the wait above; then no dialog is shown and binding
    // stays empty.
    if (self) {
        const auto asking = askModal<HotkeyBinding>(
            this, ShortcutCaptureDialog::cardWidth,
            [action](const DeskModalRoute<HotkeyBinding> &route, QWidget *host) -> QWidget * {
                return new ShortcutCaptureDialog(*action, route, host);
            });
        binding = co_await asking;
    }
    // Nothing is rebound for a panel that left the screen meanwhile.
    if (binding && self && self->isVisible()) {
        bool reassign = false;
        bool proceed = true;
        // A second dialog appears just when another action holds the chord. Without a conflict,
        // proceed stays true and reassign false, so rebind() is not told to take the chord from
        // anyone.
        if (const std::optional<QString> other = registry->conflictingAction(id, *binding)) {
            const QString chord = binding->keyCaps().join(u'+');
            const QString otherLabel = hotkeyActionLabel(l10n::l10n(this), *other);
            const auto asking = askModal<bool>(
                this, ShortcutConflictDialog::cardWidth,
                [chord, otherLabel](const DeskModalRoute<bool> &route, QWidget *host) -> QWidget * {
                    return new ShortcutConflictDialog(chord, otherLabel, route, host);
                });
            const std::optional<bool> answer = co_await asking;
            // Dismissing the question counts as a no. The panel is checked once more because it
            // may have gone during this second wait, and then nothing is rebound.
            reassign = answer.value_or(false);
            proceed = reassign && self;
        }
        if (proceed) {
            const auto rebinding = registry->rebind(id, *binding, reassign);
            co_await rebinding;
        }
    }
    // Pairs with the suspension above and uses the local registry, since the panel may no longer
    // exist here.
    const auto resuming = registry->resumeRegistration();
    co_await resuming;
}

} // namespace kestrovale

#include "keymap_settings_panel.moc"
