#pragma once

#include "kestrovale/design/notices/notice_tone.h"
#include "kestrovale/files/file_text_extractor.h"
#include "kestrovale/library_model/file_import.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

class QWidget;

namespace kestrovale {

namespace l10n {
class AppLocalizations;
}

class AppEngine;
class DesktopAppState;
class LocalMediaLibrary;
class ScriptRepository;

/// Files dropped on the main window, split by where they go: the media
/// library takes the audio and video files, the script import the rest.
struct DroppedFiles {
    QList<ImportFile> media;
    QList<ImportFile> scripts;
};

/// Audio and video files by the extension of their name (lower-cased; a
/// name whose only dot is its first character has none) go to `media` when
/// there is a media library; everything else, in the dropped order, to
/// `scripts`.
DroppedFiles splitDroppedFiles(const QList<ImportFile> &files, bool withMediaLibrary);

/// What a drop on the shells works with, taken when the drop lands: the
/// catalog and the language stay those of that moment.
struct ShellDrop {
    /// The interface language in its current code ("he", never "iw").
    QString language;
    std::shared_ptr<const l10n::AppLocalizations> texts;
    std::shared_ptr<ScriptRepository> scripts;
    /// Null when none is registered: every file is then a script file.
    std::shared_ptr<LocalMediaLibrary> media;
    /// Empty unless the script sources are registered.
    PdfTextExtractor pdf;
    QPointer<DesktopAppState> appState;
    /// Whether a read is shown over the main window.
    std::function<bool()> readShown;
    /// Whether the shells are still there; checked after each wait.
    std::function<bool()> shellsAlive;
    std::function<void(const QString &text, NoticeTone tone)> notify;
};

/// The drop over `shells`: the engine's services, the catalog and the app
/// state of the window, notices posted over the shells.
ShellDrop shellDropOver(AppEngine &engine, QWidget *shells);

/// Imports the media files one after another (one notice of their lines,
/// in the error tone when one failed; the library opened on the first
/// imported file's kind while the studio shows the library), then, unless
/// the shells went meanwhile, the script files (one error notice of their
/// refusals; the one created script opened in the studio's editor when no
/// read is shown). A file's line carries its name only when several came.
QCoro::Task<void> importDroppedFiles(ShellDrop drop, QList<ImportFile> files);

} // namespace kestrovale
