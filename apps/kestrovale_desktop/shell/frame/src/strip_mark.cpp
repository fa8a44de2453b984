/*
 * Shows a pill and a close button while `StripDesk` reports open strips. Changes of the windows
 * and of the reads both lead to `rebuild`, which asks for the whole list again and announces a
 * different one through `openStripsChanged`. Closing goes the other way: `closeAll` only starts
 * the work, and the mark hides when a later `rebuild` finds nothing open.
 */
#include "kestrovale/shell_frame/strip_mark.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/strip_desk.h"

#include <QEvent>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

StripMark::StripMark(AppEngine &engine, DesktopWindows &windows, QWidget *parent)
    : QWidget(parent), m_engine(&engine), m_windows(&windows)
{
    setObjectName(u"titlebar-strip"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_pill = new DeskPill(QString(), PillTone::accent, {.icon = u"pip"_s}, this);
    // The pill shows; presses on it move the window like the rest of the bar.
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_close = new DeskIconButton(
        u"close"_s, [this] { closeAll(); }, {.iconSize = 12, .boxSize = 20}, this);
    m_close->setObjectName(u"titlebar-strip-close"_s);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    retranslate();
    connect(&windows, &DesktopWindows::changed, this, &StripMark::rebuild);
    connect(&engine.scope(), &EngineScope::readsChanged, this, &StripMark::rebuild);
    rebuild();
}

void StripMark::rebuild()
{
    const QStringList open = m_engine ? StripDesk::open(*m_engine, m_windows) : QStringList();
    // Set before the comparison: a first look that finds no strips equals the empty `m_open` and
    // returns early, yet the mark must still be hidden.
    setVisible(!open.isEmpty());
    if (open == m_open)
        return;
    m_open = open;
    Q_EMIT openStripsChanged();
}

void StripMark::closeAll()
{
    // The closing is detached, so the click handler does not wait for it to end.
    if (m_engine && m_windows)
        detach(StripDesk::closeAll(*m_engine, *m_windows), u"StripMark.closeAll"_s);
}

void StripMark::retranslate()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_pill->setLabel(texts.stripTitle());
    m_close->setTooltip(texts.stripClose());
    m_close->setAccessibleName(texts.stripClose());
}

void StripMark::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace kestrovale
