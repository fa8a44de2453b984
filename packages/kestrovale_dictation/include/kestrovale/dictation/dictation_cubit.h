#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/dictation/dictation_exit.h"
#include "kestrovale/dictation/dictation_state.h"
#include "kestrovale/dictation/dictation_view.h"
#include "kestrovale/domain/script_reseed.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

class DictationPen;
class DictationSittingCubit;
class ScriptRepository;

/// The clocks and the language work of a `DictationCubit`; the real ones
/// unless a test hands in its own.
struct DictationCubitSettings {
    /// The pen's renewal and the wait for a stop when leaving.
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// The time in the id and update time of a new text.
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    LanguageWorkSettings languageWork;
};

/// What one dictation panel is dictating into, in one of three modes: a
/// script (its text is written back), a script's title (the words are
/// handed back, the script is never written), or a new text (kept as a new
/// script when the user wants it).
///
/// In script mode it holds the script's pen while open, renewing it every
/// `penRenewal`; a write never goes through while another device holds the
/// pen, and never over a stored script that changed since it was loaded or
/// last written here (then the state turns `stale` for good). Writes run
/// one after another, each comparing against what the one before wrote.
/// `save` and `leave` run one at a time behind `busy` and answer the exit
/// the panel turns into its outcome.
///
/// A state holder: `changed` carries every new `DictationState`; an equal
/// state notifies nobody and nothing is emitted after `close`. Every step
/// after a wait checks whether it was closed meanwhile.
class DictationCubit final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds penRenewal{2};
    /// How long leaving waits for the sitting to stop before going on.
    static constexpr std::chrono::seconds leavingStopLimit{10};
    /// The cover colour of a dictated new text (ARGB).
    static constexpr qint64 newTextCoverColor = 0xFF0A84FF;

    /// `pen` is used only with a script id and may be null; the repository,
    /// the panel, the pen and the sitting outlive the state holder and the
    /// writes it started.
    DictationCubit(DictationPen *pen, ScriptRepository &repository, DictationView &view,
                   std::optional<QString> scriptId, DictationSittingCubit &sitting, bool titleMode = false,
                   DictationCubitSettings settings = {}, QObject *parent = nullptr);
    ~DictationCubit() override;

    const DictationState &state() const;
    bool closed() const;

    /// Loads the script and takes its pen (in script mode). None: the panel
    /// stays and dictates; an exit: it closes at once. Does nothing for a
    /// new text.
    QCoro::Task<std::optional<DictationExit>> load();

    bool mayListen() const;
    /// Hands a toggle to the sitting unless listening is ruled out now.
    bool toggleListening();

    /// Writes the panel's text into the stored script, after the write
    /// before it. A quick write never writes an unchanged text.
    QCoro::Task<DictationWrite> write(bool quick = false);
    /// None: nothing to do, the panel stays.
    QCoro::Task<std::optional<DictationExit>> save();
    QCoro::Task<std::optional<DictationExit>> leave();

    /// The panel may close at once without `leave`.
    bool mayPopNow(const QString &fieldText) const;
    void appStateChanged(DictationAppState appState);

    /// Gives the pen back; nothing is emitted any more.
    void close();

    struct Private;

Q_SIGNALS:
    void changed(const DictationState &state);

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
