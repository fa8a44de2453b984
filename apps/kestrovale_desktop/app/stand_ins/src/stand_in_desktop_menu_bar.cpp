/*
 * Builds the main window's content: a title bar with caption buttons above a stack that holds the
 * library and the editor. The shared app state decides which of the two shows; its change signal
 * leads to followPlace, and the breadcrumb's way back goes through the state as well instead of
 * switching pages itself. The breadcrumb's title is looked up in the library's list of scripts, so
 * it is refreshed both when the place changes to the editor and when the library has shown a new
 * list. Window commands go to the engine's window manager, which may be absent; the buttons then
 * do nothing.
 */
#include "kestrovale/stand_ins/stand_in_desktop_menu_bar.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/stand_ins/key_geometry_writer.h"
#include "kestrovale/stand_ins/stand_in_breadcrumb.h"
#include "kestrovale/stand_ins/stand_in_editor_host.h"
#include "kestrovale/stand_ins/stand_in_library_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int titleBarHeight = 48;

} // namespace

StandInDesktopMenuBar::StandInDesktopMenuBar(AppEngine &engine, OpenScript open, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_open(std::move(open))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(titleBarHeight);
    // Dragging and double clicks on the bar are handled in eventFilter.
    m_titleBar->installEventFilter(this);
    auto *bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(20, 0, 10, 0);
    bar->setSpacing(4);
    auto *name = new QLabel(u"Kestrovale"_s, m_titleBar);
    QFont nameFont = name->font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    // Presses on the name pass through to the title bar, so the window can be dragged by it too.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->addWidget(name);
    bar->addStretch(1);
    WindowManagement *window = engine.plugins().windowManager;
    const DeskIconButtonOptions caption{.iconSize = 15, .boxSize = 32};
    m_minimize = new DeskIconButton(
        u"minus"_s,
        [window] {
            if (window)
                window->minimize();
        },
        caption, m_titleBar);
    m_maximize = new DeskIconButton(
        u"window_maximize"_s,
        [window] {
            if (!window)
                return;
            if (window->isMaximized().value_or(false))
                window->restore();
            else
                window->maximize();
        },
        caption, m_titleBar);
    m_close = new DeskIconButton(
        u"close"_s,
        [window] {
            if (window)
                window->close();
        },
        caption, m_titleBar);
    bar->addWidget(m_minimize);
    bar->addWidget(m_maximize);
    bar->addWidget(m_close);
    if (window) {
        // A double click on the bar changes the state as well as the button does, so icon and
        // tooltip follow the window's own signals.
        connect(window, &WindowManagement::maximized, this, &StandInDesktopMenuBar::syncMaximizeButton);
        connect(window, &WindowManagement::unmaximized, this, &StandInDesktopMenuBar::syncMaximizeButton);
    }
    column->addWidget(m_titleBar);

    // The library and the editor share the place under the title bar; a read
    // opened from either is shown over them while they stay alive underneath.
    // Both are made under the window's root, where their texts and palette are.
    m_pages = new QStackedWidget(this);
    m_library = new StandInLibraryScreen(engine, m_open, m_pages);
    m_pages->addWidget(m_library);
    auto *editorPage = new QWidget(m_pages);
    auto *editorColumn = new QVBoxLayout(editorPage);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(0);
    m_editorCrumb = new StandInBreadcrumb([this] { showLibrary(); }, editorPage);
    editorColumn->addWidget(m_editorCrumb);
    m_editor = new StandInEditorHost(engine, editorPage);
    editorColumn->addWidget(m_editor, 1);
    m_pages->addWidget(editorPage);
    connect(m_library, &StandInLibraryScreen::scriptsShown, this, &StandInDesktopMenuBar::nameOpenScript);
    column->addWidget(new MainWindowReadHost(MainWindowRead::of(engine), m_pages, this), 1);
    m_state = engine.services().find<DesktopAppState>();
    KeyGeometryWriter::startIfAsked(this);
    // followPlace is connected only when there is a state, as it reads m_state without a check.
    if (m_state)
        connect(m_state.get(), &Observable::changed, this, &StandInDesktopMenuBar::followPlace);
    // Needs the buttons, the breadcrumb and the library, so it comes after all of them are made.
    retranslate();
}

StandInDesktopMenuBar::~StandInDesktopMenuBar() = default;

void StandInDesktopMenuBar::showLibrary()
{
    if (m_state)
        m_state->openLibrary();
}

void StandInDesktopMenuBar::followPlace()
{
    const ShellPlace &place = m_state->place();
    // An editor place without a script id counts as the library.
    const bool editing = place.view == ShellView::editor && !place.scriptId.isEmpty();
    if (editing) {
        m_editor->showScript(place.scriptId);
        // The stack holds the page around the breadcrumb and the editor, not the editor itself.
        m_pages->setCurrentWidget(m_editor->parentWidget());
        nameOpenScript();
    } else {
        m_editor->closeScreen();
        m_pages->setCurrentWidget(m_library);
    }
}

void StandInDesktopMenuBar::nameOpenScript()
{
    const QString id = m_state ? m_state->editorScriptId() : QString();
    const auto open = std::find_if(scripts().cbegin(), scripts().cend(),
                                   [&id](const Script &script) { return script.id() == id; });
    const QString title = open == scripts().cend() ? QString() : open->title();
    // A script that is not in the list, or whose title is only spaces, gets the untitled text.
    // Trimming serves this test alone; a title with spaces around it is shown as it is.
    m_editorCrumb->setTitle(title.trimmed().isEmpty() ? l10n::l10n(this).handoffUntitledScript() : title);
}

const QList<Script> &StandInDesktopMenuBar::scripts() const
{
    return m_library->scripts();
}

void StandInDesktopMenuBar::retranslate()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_editorCrumb->setBackLabel(texts.navLibrary());
    nameOpenScript();
    m_minimize->setTooltip(texts.tipMinimizeWindow());
    m_close->setTooltip(texts.windowClose());
    syncMaximizeButton();
}

void StandInDesktopMenuBar::syncMaximizeButton()
{
    WindowManagement *window = m_engine.plugins().windowManager;
    // A missing window manager or an unknown state counts as not maximized, which offers the
    // maximize icon.
    const bool maximized = window && window->isMaximized().value_or(false);
    m_maximize->setIcon(maximized ? u"window_restore"_s : u"window_maximize"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_maximize->setTooltip(maximized ? texts.tipRestoreWindow() : texts.tipMaximizeWindow());
}

void StandInDesktopMenuBar::changeEvent(QEvent *event)
{
    // Texts set by hand in retranslate do not follow a language switch by themselves.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

bool StandInDesktopMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    WindowManagement *window = m_engine.plugins().windowManager;
    if (watched == m_titleBar && window) {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // The move is handed to the window system, and true keeps the press from being handled
            // further.
            window->startSystemMove();
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (window->isMaximized().value_or(false))
                window->restore();
            else
                window->maximize();
            return true;
        }
    }
    // Other events, and all of them without a window manager, take the default path.
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
