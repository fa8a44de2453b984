/*
 * Builds a pill from one on/off flag that picks both label and tone; the label is looked up
 * through the parent, as the base needs it first.
 */
#include "kestrovale/settings_window/desk_internet_pill.h"

#include "kestrovale/l10n/localization_scope.h"

namespace kestrovale {

namespace {

QString pillLabel(bool on, const QWidget *parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    return on ? texts.sharingInternetPillOn() : texts.sharingInternetPillOff();
}

} // namespace

DeskInternetPill::DeskInternetPill(bool on, QWidget *parent)
    : DeskPill(pillLabel(on, parent), on ? PillTone::blue : PillTone::gray, {}, parent), m_on(on)
{
}

} // namespace kestrovale
