#pragma once

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/rirurozari/engine_preset.h"
#include "kestrovale/speech/speech_model_spec.h"
#include "kestrovale/speech/voice_focus_core.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

class DesktopVoiceEngines;
class DesktopVoiceSettings;
class PrompterSession;
class SpeechModelManager;

/// The language the reading voice sheet is about: the next word's while the
/// read reaches a paragraph in another language than the one listened in,
/// else the listening language.
QString readingVoiceLanguage(const PrompterSession &session);

/// The language's own name ("Deutsch"); a base language without one is its
/// code in capitals ("SR").
QString readingVoiceLanguageName(const QString &language);

/// The packs that can follow the language, most preferred first, except that
/// the three large packs come after all others; none when no pack serves it.
QList<SpeechModelSpec> readingVoicePacks(const QString &language);

/// What the end of a pack's row says about the pack.
enum class EngineRowStatusKind {
    bundled,      ///< comes with the app: a green pill
    upgrading,    ///< installed while a newer release downloads: its per cent
    installed,    ///< a green pill with a check
    downloading,  ///< its per cent
    failed,       ///< the failure in amber
    notInstalled, ///< a download icon and the size
};

struct EngineRowStatus {
    EngineRowStatusKind kind = EngineRowStatusKind::notInstalled;
    QString text; ///< "Ready offline", "42%", "1,234 MB"...
    friend bool operator==(const EngineRowStatus &, const EngineRowStatus &) = default;
};

/// One pack's row of the sheet, as shown.
struct EngineRowContent {
    QString packId;
    QString title;         ///< the pack's option name
    QString subtitle;      ///< its descriptor
    bool selected = false; ///< the pack the read's engines choose for the language
    EngineRowStatus status;
    /// The download or upgrade under way (0 or less: not measured yet).
    std::optional<double> progress;
    /// A tap makes the pack the language's engine (only with voice settings).
    bool tappable = false;
    friend bool operator==(const EngineRowContent &, const EngineRowContent &) = default;
};

/// The row of `pack` from the manager's state; without a manager every
/// pack shows its size.
EngineRowContent engineRowContentOf(const l10n::AppLocalizations &texts, const SpeechModelSpec &pack,
                                    const QString &language, const DesktopVoiceEngines *engines,
                                    const SpeechModelManager *manager, bool tappable);

/// Everything the sheet shows for a read, so that it is built again only
/// when some of it changed, not on every word the read moves on.
struct ReadingVoiceContent {
    QString language;
    QString languageName;
    /// Nothing covers the language and no pack could: the no-engine text.
    bool noEngine = false;
    QList<EngineRowContent> rows;
    VoiceFocusStatus vezizAvorStatus = VoiceFocusStatus::off;
    std::optional<QString> vezizAvorPausedOn; ///< the pack's option name
    /// The preset the voice settings hold; none without voice settings.
    std::optional<EnginePreset> preset;
    friend bool operator==(const ReadingVoiceContent &, const ReadingVoiceContent &) = default;
};

ReadingVoiceContent readingVoiceContentOf(const l10n::AppLocalizations &texts, const PrompterSession &session,
                                          const DesktopVoiceSettings *settings);

} // namespace kestrovale
