#pragma once

#include "kestrovale/l10n/app_localizations.h"

#include <QString>
#include <QVariant>

namespace kestrovale::l10n {

/// The texts that speak of this computer, its system settings, its keys or its
/// account, worded for the platform the app is built for. Screens ask for these
/// neutral names, never for the catalog's `…Windows` messages nor for the base
/// texts that name another system: a Windows build answers with those, a Linux
/// build with the Linux wording (the same message where the Windows text holds
/// there, "this computer", and a `…Linux` message where it names Windows, macOS
/// or their keys). The choice is made when the app is compiled; each member
/// speaks the language of the catalog it was made with and cannot fail.
///
///     label->setText(PlatformStrings(l10n(this)).platformOpenSystemSettings());
class PlatformStrings
{
public:
    explicit PlatformStrings(const AppLocalizations &catalog) : m_catalog(catalog) {}

    /// This computer as the place that reads and listens (launch targets, the
    /// this-device row of a show, the station help).
    QString launchThisComputer() const;
    /// This computer on the add-device card and the devices settings panel.
    QString devicesThisComputer() const;
    /// This computer in the library rail, the media grid and a card's last editor.
    QString railThisComputer() const;
    QString sendFromThisComputer() const;
    QString cardMenuCopyToThisComputer() const;
    QString cardMenuMoveToThisComputer() const;
    /// The notice after a text was copied here; `title` is shown by its text form.
    QString platformTransferCopiedHere(const QVariant &title) const;
    QString platformMediaPoolExport() const;
    QString platformLinkFailedLocally() const;
    QString platformDeviceRenameHint() const;
    QString platformDevicesSubtitle() const;
    QString platformSharingSubtitle() const;
    QString platformScreenRigTextSizeHint() const;
    QString platformRemotePenSuspended() const;
    /// The remote editor's banner; `device` is the name of the device the text lives on.
    QString platformRemoteMirrorBanner(const QString &device) const;
    QString platformRemoteDraftConflict() const;
    QString platformEditorExportProxyBody() const;
    QString platformRecordSignpostBody() const;
    /// The label of the button that opens the system's own settings.
    QString platformOpenSystemSettings() const;
    QString platformShortcutsSubtitle() const;
    QString platformShortcutsRecordingHint() const;
    QString platformShortcutsNeedsModifier() const;
    QString platformAiOwnKeyDetail() const;
    /// Where the AI keys are kept, and that requests go straight to the provider.
    QString platformAiSettingsNotice() const;
    QString platformVoiceModelsWhenUsed() const;
    QString platformEngineFooterSolePack() const;
    /// The mirror button's tip with its key (Ctrl+M on Linux).
    QString platformTipMirror() const;
    /// Why voice following stopped when the system turned speech recognition
    /// off. Only a system's own recogniser does that; on Linux, whose
    /// recognisers are the speech packs on this computer, the text says what
    /// the reader can do instead.
    QString platformSpeechDictationOff() const;

private:
    const AppLocalizations &m_catalog;
};

} // namespace kestrovale::l10n
