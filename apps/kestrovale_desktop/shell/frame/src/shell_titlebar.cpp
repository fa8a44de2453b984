/*
 * Builds the window's title bar as one row of controls and keeps it in step with the app state.
 * The constructor makes each control once, in the order it appears; after that `rebuild` only
 * shows, hides and restyles them. It runs on the state's changes, when the strip mark's list
 * changes, when a read comes or goes, and on a language change. The toggles write to the state and
 * leave the widgets alone, so their new look comes back through `rebuild`. Presses that reach the
 * bar itself are offered to the window's drag helpers.
 */
#include "kestrovale/shell_frame/shell_titlebar.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/kestrovale_mark.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell/window_caption_buttons.h"
#include "kestrovale/shell/window_drag.h"
#include "kestrovale/shell_frame/strip_mark.h"
#include "kestrovale/shell_frame/voice_downloads_button.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/update/desk_update_host.h"
#include "kestrovale/update/desk_update_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double iconSize = 18;
constexpr double boxSize = 30;
constexpr int dividerHeight = 18;

/// A thin upright line between groups of the bar.
class TitlebarDivider final : public QWidget
{
public:
    explicit TitlebarDivider(QWidget *parent) : QWidget(parent)
    {
        // The line is drawn at 9 / 2 = 4, which leaves four clear pixels on each side of it.
        setFixedSize(9, dividerHeight);
        // Presses fall through to the bar, so the window can be dragged by a divider too.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(width() / 2, 0, 1, height()), QColor::fromRgba(desk(this).line));
    }
};

DeskIconButton *iconButton(const QString &icon, const QString &name, std::function<void()> onPressed,
                           QWidget *parent)
{
    auto *button = new DeskIconButton(icon, std::move(onPressed), {.iconSize = iconSize, .boxSize = boxSize},
                                      parent);
    button->setObjectName(name);
    return button;
}

/// Calls a callback the shell page may have left empty.
std::function<void()> calling(const std::function<void()> &callback)
{
    // The wrapper holds its own copy and tests it at the tap, so a button with an empty callback
    // still shows and its tap does nothing.
    return [callback] {
        if (callback)
            callback();
    };
}

} // namespace

// `inputs` has been moved into `m_inputs` before the body runs, so the body must read `m_inputs`
// and not the parameter.
ShellTitlebar::ShellTitlebar(AppEngine &engine, ShellTitlebarInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_window(engine.plugins().windowManager)
{
    setObjectName(u"shell-titlebar"_s);
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 7, 1); // the bottom pixel is the hairline
    row->setSpacing(4);

    // 1-3: the sidebar toggle, the wordmark, the space that pushes the rest
    // to the end.
    m_sidebar = iconButton(
        u"sidebar"_s, u"titlebar-sidebar"_s,
        [this] {
            // The state is looked up at the tap rather than captured, so the lambda holds no
            // reference that could go stale.
            DesktopAppState &state = AppStateScope::read(this);
            state.setSidebarOpen(!state.sidebarOpen());
        },
        this);
    row->addWidget(m_sidebar);
    row->addSpacing(4);
    auto *wordmark = new Wordmark({.size = 16, .name = u"Kestrovale"_s}, this);
    wordmark->setObjectName(u"titlebar-wordmark"_s);
    // Lets the bar receive presses on the wordmark, which would otherwise be a hole in the drag
    // area.
    wordmark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(wordmark);
    row->addStretch(1);

    // 4-7: what belongs to the view, the strip mark.
    m_ai = iconButton(
        u"sparkle"_s, u"titlebar-ai"_s,
        [this] {
            DesktopAppState &state = AppStateScope::read(this);
            state.setAiOpen(!state.aiOpen());
        },
        this);
    row->addWidget(m_ai);
    m_aiDivider = new TitlebarDivider(this);
    m_aiDivider->setObjectName(u"titlebar-divider-ai"_s);
    row->addWidget(m_aiDivider);
    if (m_inputs.castIcon) {
        // From here the bar is the icon's Qt parent and deletes it with itself. Its visibility
        // stays its own: `rebuild` does not touch it.
        m_inputs.castIcon->setParent(this);
        row->addWidget(m_inputs.castIcon);
    }
    m_phone = iconButton(u"phone"_s, u"titlebar-phone"_s, calling(m_inputs.onReceive), this);
    row->addWidget(m_phone);
    if (m_inputs.desktopWindows) {
        m_strip = new StripMark(engine, *m_inputs.desktopWindows, this);
        // The divider after the assistant depends on the strips, so their change has to run
        // `rebuild`. The mark already took its first look in its constructor, before this
        // connection; the `rebuild` at the end of this constructor picks that result up.
        connect(m_strip, &StripMark::openStripsChanged, this, &ShellTitlebar::rebuild);
        row->addWidget(m_strip);
    }

    // 8-12: the app's own controls.
    auto *appDivider = new TitlebarDivider(this);
    appDivider->setObjectName(u"titlebar-divider"_s);
    row->addWidget(appDivider);
    if (m_inputs.updateGate) {
        m_update = new DeskUpdateIcon(*m_inputs.updateGate, DeskUpdateWindowShowing::of(engine),
                                      DeskUpdateHost::hostLaunch(engine), this);
        m_update->setObjectName(u"titlebar-update"_s);
        row->addWidget(m_update);
    }
    m_theme = iconButton(
        u"moon"_s, u"titlebar-theme"_s,
        [this] {
            DesktopAppState &state = AppStateScope::read(this);
            state.setDark(!state.dark());
        },
        this);
    row->addWidget(m_theme);
    // The manager is looked up once, here, so it must be registered before the bar is made. The
    // button gets a plain pointer and watches it through a `QPointer`; a null one leaves it hidden
    // for good.
    const auto speech = engine.services().find<SpeechModelManager>();
    m_voiceDownloads = new VoiceDownloadsButton(speech.get(), calling(m_inputs.onVoiceDownloads), this);
    row->addWidget(m_voiceDownloads);
    m_settings = iconButton(u"gear"_s, u"titlebar-settings"_s, calling(m_inputs.onSettings), this);
    row->addWidget(m_settings);

    // 13: the caption buttons.
    auto *captionDivider = new TitlebarDivider(this);
    captionDivider->setObjectName(u"titlebar-divider-caption"_s);
    row->addWidget(captionDivider);
    // The same box size as the icon buttons, so the whole row keeps one rhythm.
    m_caption = new WindowCaptionButtons(m_window, boxSize, this);
    row->addWidget(m_caption);

    // These three come last because `retranslate` and `rebuild` use the buttons without null
    // checks; only the strip mark may be missing.
    retranslate();
    AppStateScope::of(this, &ShellTitlebar::rebuild);
    rebuild();
}

ShellTitlebar::~ShellTitlebar() = default;

void ShellTitlebar::setReadShown(bool shown)
{
    if (shown == m_inputs.readShown)
        return;
    m_inputs.readShown = shown;
    rebuild();
}

void ShellTitlebar::rebuild()
{
    const DesktopAppState &state = AppStateScope::read(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const ShellView view = state.view();

    m_sidebar->setVisible(view == ShellView::library);
    m_sidebar->setOn(state.sidebarOpen());
    // This text depends on the state as well as the language, so it is set here and not in
    // `retranslate`.
    const QString sidebarTip = state.sidebarOpen() ? texts.tipHideSidebar() : texts.tipShowSidebar();
    m_sidebar->setTooltip(sidebarTip);
    m_sidebar->setAccessibleName(sidebarTip);

    const bool assistant = view == ShellView::editor && !m_inputs.readShown;
    m_ai->setVisible(assistant);
    // The editor has no phone button, so the divider after the assistant
    // stands only before a strip mark: alone it would double the next one.
    const bool stripShown = m_strip && !m_strip->openStrips().isEmpty();
    // `stripShown` comes from the mark's list and not from `isVisible()`, which is false for every
    // child until the window itself is shown. In the editor with one strip open the divider shows;
    // once a read covers the window it goes together with the assistant button.
    m_aiDivider->setVisible(assistant && stripShown);
    m_ai->setOn(state.aiOpen());

    m_phone->setVisible(view != ShellView::editor);
    // The icon stands for the theme a tap leads to: a sun while dark, a moon while light.
    m_theme->setIcon(state.dark() ? u"sun"_s : u"moon"_s);
}

void ShellTitlebar::retranslate()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_ai->setTooltip(texts.tipAiAssistant());
    m_phone->setTooltip(texts.tipPullFromPhone());
    m_theme->setTooltip(texts.settingsTheme());
    m_settings->setTooltip(texts.tipSettings());
    // The names are read back from the tooltips just set, so a button added to this list needs its
    // tooltip set above first.
    for (DeskIconButton *button : {m_ai, m_phone, m_theme, m_settings})
        button->setAccessibleName(*button->options().tooltip);
}

void ShellTitlebar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Both are needed: `retranslate` covers the fixed texts, `rebuild` the sidebar toggle's.
        retranslate();
        rebuild();
    }
}

void ShellTitlebar::mousePressEvent(QMouseEvent *event)
{
    // A press the helper does not take goes to the base class, which ignores it and so lets it
    // travel on to the parent.
    if (!pressMovesWindow(m_window, event))
        QWidget::mousePressEvent(event);
}

void ShellTitlebar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!doubleClickMaximizes(m_window, event))
        QWidget::mouseDoubleClickEvent(event);
}

void ShellTitlebar::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(colors.titlebar));
    // Painted over the ground on the last row, y = 43 of 44, which the layout's bottom margin
    // keeps free of controls.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(colors.line));
}

} // namespace kestrovale
