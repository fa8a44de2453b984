/*
 * Reads and changes the look, overlay and place of this computer's strip. Changes run as detached
 * StripDesk tasks, so a setter gives no result back and the work need not be finished when it
 * returns. The state is read from the hub's live value, and the look from the stored choices.
 */
#include "kestrovale/show/desktop_this_strip.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/windows/strip_look_store.h"

namespace kestrovale {

DesktopThisStrip::DesktopThisStrip(AppEngine &engine, DesktopWindows &windows,
                                   const LiveValue<std::optional<StripState>> *ownStrip)
    : m_engine(&engine), m_windows(&windows), m_ownStrip(ownStrip)
{
}

StripLook DesktopThisStrip::look() const
{
    return StripLookStore::load(m_engine).look;
}

void DesktopThisStrip::setLook(const StripLook &look)
{
    if (m_engine)
        detach(StripDesk::setLook(*m_engine, m_windows, look), QStringLiteral("this strip's look"));
}

bool DesktopThisStrip::overlay() const
{
    const std::optional<StripState> shown = state();
    // A state with a rect speaks for itself; without one the stored choice counts. A state with
    // overlay true but no rect is thus passed over, and a stored false is the answer.
    if (shown && shown->rect)
        return shown->overlay;
    return StripLookStore::load(m_engine).overlay;
}

void DesktopThisStrip::setOverlay(bool on)
{
    if (m_engine)
        detach(StripDesk::setOverlay(*m_engine, m_windows, on), QStringLiteral("this strip's overlay"));
}

std::optional<StripState> DesktopThisStrip::state() const
{
    return m_ownStrip ? m_ownStrip->value() : std::nullopt;
}

void DesktopThisStrip::place(const StripRect &rect)
{
    if (m_engine)
        detach(StripDesk::place(*m_engine, m_windows, rect), QStringLiteral("this strip's place"));
}

} // namespace kestrovale
