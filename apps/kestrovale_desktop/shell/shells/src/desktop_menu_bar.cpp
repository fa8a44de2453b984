/*
 * Catches two keys for the whole window, Ctrl+N for a new script and F1 for the site guides,
 * before the focused widget gets them. The constructor puts a filter on the application, and
 * menuBarKeyOf judges the key events of this window's widgets, first as a shortcut override and
 * then as the key press; only the press acts. Ctrl+N goes through startNewScript to the
 * createAndOpen coroutine, which makes the script and then opens it in the studio's editor.
 */
#include "kestrovale/shells/desktop_menu_bar.h"

#include "kestrovale/data/script_repository.h"
#include "kestrovale/desk/tokens/upper_case.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/settings/site_guides.h"
#include "kestrovale/shell/app_state_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr Qt::KeyboardModifiers otherThanControl = Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

/// The key that types "n": its key code in Latin layouts, else its text
/// (a layout whose N key types another letter still gives Key_N with Ctrl
/// held on most systems; the text covers those that give the letter).
bool typesN(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_N)
        return true;
    const QString text = event.text();
    return text.size() == 1 && (text.front() == u'n' || text.front() == u'N');
}

// The arguments come by value because the coroutine can outlive the startNewScript call that
// starts it. The engine is a bare pointer, used only after the bar is found alive.
QCoro::Task<void> createAndOpen(QPointer<DesktopMenuBar> bar, std::shared_ptr<ScriptRepository> scripts,
                                QPointer<DesktopAppState> state, QString language, AppEngine *engine)
{
    const auto creating = scripts->createScript(language);
    const RepositoryResult<Script> created = co_await creating;
    // The bar or the state may have gone during the wait; the script may exist by then, but
    // nothing is opened.
    if (!bar || !state)
        co_return;
    if (!created) {
        engine->diagnostic(u"[shell] a new script could not be made: "_s + created.error().message);
        co_return;
    }
    state->setShellMode(ShellMode::studio);
    state->openEditor(created->id());
}

} // namespace

MenuBarKey menuBarKeyOf(const QKeyEvent &event)
{
    // A repeat counts as no key, so holding Ctrl+N makes one script and not one per repeat.
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return MenuBarKey::none;
    const Qt::KeyboardModifiers held = event.modifiers();
    if (event.key() == Qt::Key_F1)
        return held & (otherThanControl | Qt::ControlModifier) ? MenuBarKey::none : MenuBarKey::guides;
    // The keypad modifier is in neither mask, so it does not spoil the chord, while Ctrl+Shift+N
    // is refused for its Shift.
    if (typesN(event) && (held & Qt::ControlModifier) && !(held & otherThanControl))
        return MenuBarKey::newScript;
    return MenuBarKey::none;
}

DesktopMenuBar::DesktopMenuBar(AppEngine &engine, QWidget *child, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    qApp->installEventFilter(this);
}

DesktopMenuBar::~DesktopMenuBar()
{
    qApp->removeEventFilter(this);
}

bool DesktopMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    // Keys of this window only: another window's focus is its own.
    auto *widget = qobject_cast<QWidget *>(watched);
    // Qt also passes keys through the QWindow, which is no QWidget, so one key press is not acted
    // on twice.
    if (!widget || widget->window() != window())
        return false;
    auto &key = *static_cast<QKeyEvent *>(event);
    if (type == QEvent::ShortcutOverride) {
        // Claimed here, so that no shortcut of a control takes the key
        // before its key-down reaches this filter.
        QKeyEvent asPress(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), key.isAutoRepeat());
        // menuBarKeyOf refuses whatever is not a KeyPress, so the override is retold as one and
        // both events follow the same rule.
        if (menuBarKeyOf(asPress) == MenuBarKey::none)
            return false;
        key.accept();
        return true;
    }
    switch (menuBarKeyOf(key)) {
    case MenuBarKey::none:
        return false;
    case MenuBarKey::guides:
        openSiteGuides(m_engine);
        break;
    case MenuBarKey::newScript:
        startNewScript();
        break;
    }
    // An ignored key would be offered to the parent widget next, so the key is accepted as well as
    // filtered out.
    key.accept();
    return true;
}

void DesktopMenuBar::startNewScript()
{
    const auto scripts = m_engine.services().find<ScriptRepository>();
    if (!scripts) {
        m_engine.diagnostic(u"[shell] no script repository for a new script"_s);
        return;
    }
    const QString language = displayLanguageOf(this);
    detach(createAndOpen(this, scripts, &AppStateScope::read(this), language.isEmpty() ? u"en"_s : language,
                         &m_engine),
           u"new script"_s);
}

} // namespace kestrovale
