#pragma once

#include "kestrovale/connectivity/hub_texts_pen.h"
#include "kestrovale/connectivity/kept_texts.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/data/repository_error.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/preference_store.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// A draft that could not go home because the device's text moved on (or
/// is gone): it is kept here as a new local text.
struct HubDraftConflict {
    QString deviceId;
    QString scriptId;
    /// The new local text holding the draft.
    Script copy;
};

/// How a draft was settled.
enum class DraftSettlement {
    /// The home copy had not moved on: the draft went home under the pen.
    clean,
    /// The home copy already held the same editable text.
    alreadyHome,
    /// The home copy moved on or is gone: the draft became a local text.
    conflict,
};

/// Stores script JSON as a new local text and answers that text.
using ImportScriptJson = std::function<QCoro::Task<RepositoryResult<Script>>(QString json)>;

struct HubTextsSettings {
    /// Where the drafts and the devices' home copies are kept; required.
    std::shared_ptr<KeptTexts> kept;
    /// The pen of the devices' texts; none: nothing is settled, every draft
    /// stays.
    std::shared_ptr<HubTextsPen> pen;
    /// Keeps a conflicting draft as a local text; none: conflicting drafts
    /// stay drafts.
    ImportScriptJson importScript;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// The time of a draft's save.
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    /// Diagnostic lines ("[texts] ..."); none: not written.
    std::function<void(const QString &line)> debugLog;
};

/// The drafts this computer keeps of texts whose home is a linked device,
/// made while it could not hold the device's pen, and their settling once
/// the device is back and has told its library:
///
/// - clean: the home copy is still at the draft's base revision, so the
///   draft goes home under the pen and is dropped;
/// - already home: the home copy holds the same editable text (the source
///   text when there is one, else the text), so the draft is dropped;
/// - conflict: the home copy moved on or is gone, so the draft becomes a
///   new local text here and `conflicts` tells of it.
///
/// A draft saved again while it is being settled is not lost: the clean
/// path sends the newest one, the others leave it in place. A device is
/// settled once at a time. Lives on the event loop; a settlement under way
/// when it goes ends without telling anyone.
class HubTexts final : public QObject
{
    Q_OBJECT

public:
    /// The drafts of the earlier format, moved into the kept texts once.
    static constexpr QStringView legacyDraftsKey = u"editor.remoteDrafts.v1";
    /// After a device's last library report, before its drafts are settled.
    static constexpr std::chrono::milliseconds settleDelay{600};
    /// How long a settlement waits for the device's answer on the pen.
    static constexpr std::chrono::seconds penWait{8};

    explicit HubTexts(HubTextsSettings settings, QObject *parent = nullptr);
    ~HubTexts() override;
    HubTexts(const HubTexts &) = delete;
    HubTexts &operator=(const HubTexts &) = delete;

    /// Keeps the script as the draft of the device's text, started from the
    /// home copy at `baseRevision`; a draft saved again keeps its first base
    /// revision. Ends once it is written.
    QCoro::Task<void> saveDraft(QString deviceId, Script script, qint64 baseRevision);
    QCoro::Task<void> clearDraft(QString deviceId, QString scriptId);
    std::optional<KeptTexts::Draft> draftOf(const QString &deviceId, const QString &scriptId) const;
    /// What the editor shows of the draft: its editable text, the body of a
    /// draft of the earlier format, none without a draft or when its JSON
    /// is no script.
    std::optional<QString> draftText(const QString &deviceId, const QString &scriptId) const;

    /// The device has just reported library changes: its drafts, if any,
    /// are settled `settleDelay` after the last of a burst of reports.
    void homeSaid(const QString &deviceId);
    /// Settles the device's drafts one after the other. Stops, keeping the
    /// rest, once the pen can no longer deliver to the device; skips a text
    /// whose pen this computer holds or asks for (its editor is at work)
    /// and a draft of the earlier format until its home copy is kept. Ends
    /// at once while the device is being settled.
    QCoro::Task<void> settle(QString deviceId);

    /// Moves the drafts kept under `legacyDraftsKey` into the kept texts,
    /// skipping texts that have a draft already, then removes the
    /// preference once the drafts are written, also when it cannot be
    /// read. Answers how many drafts were moved; 0 without the preference.
    QCoro::Task<int> migrateLegacyDrafts(PreferenceStore preferences);

    struct State;

Q_SIGNALS:
    /// A draft was kept here as a new local text.
    void conflicts(const kestrovale::HubDraftConflict &conflict);

private:
    std::shared_ptr<State> d;
};

} // namespace kestrovale
