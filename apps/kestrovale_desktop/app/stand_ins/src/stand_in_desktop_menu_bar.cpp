#include "kestrovale/stand_ins/stand_in_desktop_menu_bar.h"

#include "kestrovale/data/script_repository.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/stand_ins/key_geometry_writer.h"
#include "kestrovale/stand_ins/stand_in_editor_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int titleBarHeight = 48;

QString openingOf(const Script &script)
{
    QString text = script.text().simplified();
    if (text.size() > 120)
        text = text.left(119) + u'…';
    return text;
}

} // namespace

StandInDesktopMenuBar::StandInDesktopMenuBar(AppEngine &engine, OpenScript open, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_open(std::move(open))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(titleBarHeight);
    m_titleBar->installEventFilter(this);
    auto *bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(20, 0, 10, 0);
    bar->setSpacing(4);
    auto *name = new QLabel(u"Kestrovale"_s, m_titleBar);
    QFont nameFont = name->font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->addWidget(name);
    bar->addSpacing(12);
    m_libraryButton = new DeskButton(
        QString(), [this] { showLibrary(); },
        DeskButtonOptions{.kind = DeskButtonKind::ghost,
                          .size = DeskButtonSize::sm,
                          .icon = u"chevronLeft"_s},
        m_titleBar);
    m_libraryButton->setObjectName(u"nav-library"_s);
    m_libraryButton->hide();
    bar->addWidget(m_libraryButton);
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
        connect(window, &WindowManagement::maximized, this, &StandInDesktopMenuBar::syncMaximizeButton);
        connect(window, &WindowManagement::unmaximized, this, &StandInDesktopMenuBar::syncMaximizeButton);
    }
    column->addWidget(m_titleBar);

    // The page under the title bar; a read opened from it is shown over it
    // while the page stays alive underneath.
    auto *page = new QWidget;
    auto *body = new QVBoxLayout(page);
    body->setContentsMargins(32, 16, 32, 24);
    body->setSpacing(12);
    auto *headingRow = new QHBoxLayout;
    m_heading = new QLabel(page);
    QFont headingFont = m_heading->font();
    headingFont.setPixelSize(26);
    headingFont.setWeight(QFont::Bold);
    m_heading->setFont(headingFont);
    headingRow->addWidget(m_heading);
    headingRow->addStretch(1);
    m_openButton = new DeskButton(
        QString(), [this] { openSelected(); }, DeskButtonOptions{.icon = u"play"_s}, page);
    headingRow->addWidget(m_openButton);
    body->addLayout(headingRow);

    m_list = new QListWidget(page);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(2);
    m_list->setWordWrap(true);
    m_list->setUniformItemSizes(false);
    QFont rowFont = m_list->font();
    rowFont.setPixelSize(14);
    m_list->setFont(rowFont);
    connect(m_list, &QListWidget::itemActivated, this, [this] { editSelected(); });
    body->addWidget(m_list, 1);
    // The library and the editor share the place under the title bar.
    m_pages = new QStackedWidget;
    m_pages->addWidget(page);
    m_editor = new StandInEditorHost(engine, m_pages);
    m_pages->addWidget(m_editor);
    column->addWidget(new MainWindowReadHost(MainWindowRead::of(engine), m_pages, this), 1);
    m_state = engine.services().find<DesktopAppState>();
    KeyGeometryWriter::startIfAsked(this);
    if (m_state)
        connect(m_state.get(), &Observable::changed, this, &StandInDesktopMenuBar::followPlace);
    retranslate();

    if (const auto repository = engine.services().find<ScriptRepository>()) {
        m_stream = repository->watchScripts();
        connect(m_stream.get(), &ScriptStream::scriptsChanged, this, &StandInDesktopMenuBar::showScripts);
        connect(m_stream.get(), &ScriptStream::failed, this, [this](const RepositoryError &error) {
            m_engine.diagnostic(u"[library] the list of texts could not be read: "_s + error.message);
        });
        m_stream->listen();
    }
}

StandInDesktopMenuBar::~StandInDesktopMenuBar() = default;

bool StandInDesktopMenuBar::editSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_scripts.size())
        return false;
    if (!m_state)
        return openSelected();
    m_state->openInEditor(m_scripts.at(row).id());
    return true;
}

void StandInDesktopMenuBar::showLibrary()
{
    if (m_state)
        m_state->setShellView(QString());
}

void StandInDesktopMenuBar::followPlace()
{
    const ShellPlace &place = m_state->place();
    const bool editing = place.view == DesktopAppState::editorView && !place.scriptId.isEmpty();
    if (editing) {
        m_editor->showScript(place.scriptId);
        m_pages->setCurrentWidget(m_editor);
    } else {
        m_editor->closeScreen();
        m_pages->setCurrentIndex(0);
    }
    m_libraryButton->setVisible(editing);
}

void StandInDesktopMenuBar::showScripts(QList<Script> scripts)
{
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const Script &a, const Script &b) { return b.updatedAt().isBefore(a.updatedAt()); });
    const QString selected = m_list->currentRow() >= 0 && m_list->currentRow() < m_scripts.size()
        ? m_scripts.at(m_list->currentRow()).id()
        : QString();
    m_scripts = std::move(scripts);
    m_list->clear();
    int keep = m_scripts.isEmpty() ? -1 : 0;
    for (int index = 0; index < m_scripts.size(); ++index) {
        const Script &script = m_scripts.at(index);
        const QString opening = openingOf(script);
        m_list->addItem(opening.isEmpty() ? script.titleOrOpening()
                                          : script.titleOrOpening() + u'\n' + opening);
        if (script.id() == selected)
            keep = index;
    }
    m_list->setCurrentRow(keep);
}

bool StandInDesktopMenuBar::openSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_scripts.size() || !m_open)
        return false;
    m_open(this, m_scripts.at(row));
    return true;
}

void StandInDesktopMenuBar::retranslate()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_heading->setText(texts.libraryTypeTexts());
    static_cast<DeskButton *>(m_openButton)->setLabel(texts.actionPrompter());
    m_libraryButton->setLabel(texts.navLibrary());
    m_openButton->setToolTip(texts.tipPrompter());
    m_minimize->setTooltip(texts.tipMinimizeWindow());
    m_close->setTooltip(texts.windowClose());
    syncMaximizeButton();
}

void StandInDesktopMenuBar::syncMaximizeButton()
{
    WindowManagement *window = m_engine.plugins().windowManager;
    const bool maximized = window && window->isMaximized().value_or(false);
    m_maximize->setIcon(maximized ? u"window_restore"_s : u"window_maximize"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_maximize->setTooltip(maximized ? texts.tipRestoreWindow() : texts.tipMaximizeWindow());
}

void StandInDesktopMenuBar::changeEvent(QEvent *event)
{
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
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
