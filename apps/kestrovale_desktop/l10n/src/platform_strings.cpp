/*
 * Gives the screens one method per text whose wording may depend on the operating system, and
 * picks the catalog message behind it. Most methods forward to a single message on every platform.
 * A few choose between two messages with Q_OS_WIN, so that choice is made when the program is
 * built and only one of the calls is compiled in. Translation and the insertion of values are left
 * to the catalog.
 */
#include "kestrovale/l10n/platform_strings.h"

#include <QtGlobal>

namespace kestrovale::l10n {

// Most of these texts say "this computer", which holds on every platform, so they
// forward to the one message the catalog has. Only those that name Windows
// itself (its Settings app, its account) or another system's keys and features
// (the ⌘ key, macOS dictation) have a wording of their own elsewhere.

QString PlatformStrings::launchThisComputer() const
{
    // The launch, devices and rail labels all read this one message, so a change of its text shows
    // in all three places. "Windows" is part of the message's name, not a check of the platform.
    return m_catalog.devicesThisMacWindows();
}

QString PlatformStrings::devicesThisComputer() const
{
    return m_catalog.devicesThisMacWindows();
}

QString PlatformStrings::railThisComputer() const
{
    return m_catalog.devicesThisMacWindows();
}

QString PlatformStrings::sendFromThisComputer() const
{
    return m_catalog.sendFromThisMacWindows();
}

QString PlatformStrings::cardMenuCopyToThisComputer() const
{
    return m_catalog.cardMenuCopyToThisMacWindows();
}

QString PlatformStrings::cardMenuMoveToThisComputer() const
{
    return m_catalog.cardMenuMoveToThisMacWindows();
}

QString PlatformStrings::platformTransferCopiedHere(const QVariant &title) const
{
    // QVariant::toString() gives an empty string for a null variant or one it cannot convert, so
    // such a title reaches the message as an empty value.
    return m_catalog.transferCopiedHereWindows(title.toString());
}

QString PlatformStrings::platformMediaPoolExport() const
{
    return m_catalog.mediaPoolExportWindows();
}

QString PlatformStrings::platformLinkFailedLocally() const
{
    return m_catalog.linkFailedLocallyWindows();
}

QString PlatformStrings::platformDeviceRenameHint() const
{
    return m_catalog.deviceRenameHintWindows();
}

QString PlatformStrings::platformDevicesSubtitle() const
{
    return m_catalog.devicesSubtitleWindows();
}

QString PlatformStrings::platformSharingSubtitle() const
{
    return m_catalog.sharingSubtitleWindows();
}

QString PlatformStrings::platformScreenRigTextSizeHint() const
{
    return m_catalog.screenRigTextSizeHintWindows();
}

QString PlatformStrings::platformRemotePenSuspended() const
{
    return m_catalog.remotePenSuspendedWindows();
}

QString PlatformStrings::platformRemoteMirrorBanner(const QString &device) const
{
    return m_catalog.remoteMirrorBannerWindows(device);
}

QString PlatformStrings::platformRemoteDraftConflict() const
{
    return m_catalog.remoteDraftConflictWindows();
}

QString PlatformStrings::platformEditorExportProxyBody() const
{
    return m_catalog.editorExportProxyBodyWindows();
}

QString PlatformStrings::platformRecordSignpostBody() const
{
    return m_catalog.recordSignpostBodyWindows();
}

QString PlatformStrings::platformOpenSystemSettings() const
{
#if defined(Q_OS_WIN)
    // The two messages are separate catalog entries; a change to one wording does not carry over
    // to the other.
    return m_catalog.prompterOpenSystemSettingsWindows();
#else
    // The #else branch takes every platform that is not Windows, whatever the message's name says.
    return m_catalog.prompterOpenSystemSettingsLinux();
#endif
}

QString PlatformStrings::platformShortcutsSubtitle() const
{
    return m_catalog.shortcutsSubtitleWindows();
}

QString PlatformStrings::platformShortcutsRecordingHint() const
{
    return m_catalog.shortcutsRecordingHintWindows();
}

QString PlatformStrings::platformShortcutsNeedsModifier() const
{
    return m_catalog.shortcutsNeedsModifierWindows();
}

QString PlatformStrings::platformAiOwnKeyDetail() const
{
    return m_catalog.aiOwnKeyDetailWindows();
}

QString PlatformStrings::platformAiSettingsNotice() const
{
#if defined(Q_OS_WIN)
    // Has a second wording, unlike the detail text for an own key above, which reads the same
    // everywhere.
    return m_catalog.aiSettingsNoticeWindows();
#else
    return m_catalog.aiSettingsNoticeLinux();
#endif
}

QString PlatformStrings::platformVoiceModelsWhenUsed() const
{
    return m_catalog.voiceModelsWhenUsedWindows();
}

QString PlatformStrings::platformEngineFooterSolePack() const
{
    return m_catalog.engineFooterSolePackWindows();
}

QString PlatformStrings::platformTipMirror() const
{
#if defined(Q_OS_WIN)
    // For this tip and the dictation text below, the Windows wording is the message without a
    // suffix, and only the other one carries a platform in its name.
    return m_catalog.tipMirror();
#else
    return m_catalog.tipMirrorLinux();
#endif
}

QString PlatformStrings::platformSpeechDictationOff() const
{
#if defined(Q_OS_WIN)
    return m_catalog.speechDictationOff();
#else
    return m_catalog.speechDictationOffLinux();
#endif
}

} // namespace kestrovale::l10n
