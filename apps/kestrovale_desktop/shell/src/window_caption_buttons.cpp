/*
 * Puts minimize, maximize and close buttons in a row and passes their presses on to the window
 * manager object. A press does not change the maximize button by itself: its icon and tooltip
 * follow the manager's signals through setMaximized, so they also follow changes made elsewhere.
 * Without a manager the row is still built and its buttons do nothing.
 */
#include "kestrovale/shell/window_caption_buttons.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

WindowCaptionButtons::WindowCaptionButtons(WindowManagement *manager, double boxSize, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(u"window-caption-buttons"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *minimize = new DeskIconButton(
        u"minus"_s,
        [this] {
            if (m_manager)
                m_manager->minimize();
        },
        {.tooltip = texts.tipMinimizeWindow(), .iconSize = 17, .boxSize = boxSize}, this);
    minimize->setObjectName(u"window-minimize"_s);
    m_maximize = new DeskIconButton(
        u"window_maximize"_s, [this] { toggleMaximized(); },
        {.tooltip = texts.tipMaximizeWindow(), .iconSize = 15, .boxSize = boxSize}, this);
    m_maximize->setObjectName(u"window-maximize"_s);
    auto *close = new DeskIconButton(
        u"close"_s,
        [this] {
            if (m_manager)
                m_manager->close();
        },
        {.tooltip = texts.windowClose(), .iconSize = 17, .boxSize = boxSize, .danger = true}, this);
    close->setObjectName(u"window-close"_s);
    row->addWidget(minimize);
    row->addWidget(m_maximize);
    row->addWidget(close);

    if (m_manager) {
        // The signals are connected before the current state is read, so the button starts right
        // and then stays in step. No answer counts as not maximized.
        connect(m_manager, &WindowManagement::maximized, this, [this] { setMaximized(true); });
        connect(m_manager, &WindowManagement::unmaximized, this, [this] { setMaximized(false); });
        setMaximized(m_manager->isMaximized().value_or(false));
    }
}

void WindowCaptionButtons::toggleMaximized()
{
    if (!m_manager)
        return;
    // Ask the window rather than trust the flag: the system may have changed
    // it without telling us yet.
    if (m_manager->isMaximized().value_or(m_maximized))
        m_manager->restore();
    else
        m_manager->maximize();
}

void WindowCaptionButtons::setMaximized(bool maximized)
{
    // Both flag and icon must already match before the work is skipped, so a repeated signal costs
    // nothing while an icon out of step is still put right.
    if (maximized == m_maximized
        && m_maximize->icon() == (maximized ? u"window_restore" : u"window_maximize"))
        return;
    m_maximized = maximized;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The icon shows what the next press does: a maximized window offers restore. The tooltip has
    // to change with it.
    m_maximize->setIcon(maximized ? u"window_restore"_s : u"window_maximize"_s);
    m_maximize->setTooltip(maximized ? texts.tipRestoreWindow() : texts.tipMaximizeWindow());
}

} // namespace kestrovale
