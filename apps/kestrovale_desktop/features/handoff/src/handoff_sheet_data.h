#pragma once

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/handoff/handoff_sheet_state.h"

#include <QPointer>

namespace kestrovale {

/// The media transfer the import waits on now: how to stop it, and the end
/// the import waits for (completed false when the sheet closes first).
struct HandoffRunningPull {
    std::shared_ptr<MediaPullStop> stop = std::make_shared<MediaPullStop>();
    std::shared_ptr<QueuedOneShot<bool>> ended;
};

struct HandoffSheetState::Data {
    Data(HandoffSheetState &state, HandoffSheetSettings given)
        : q(state), settings(std::move(given)), hub(settings.hub),
          panel(settings.mode == HandoffMode::send ? HandoffPanel::send : HandoffPanel::receive)
    {
    }

    void notify() { Q_EMIT q.changed(); }
    /// Sets the choice and forgets everything about the last one's items.
    void select(std::optional<QString> key);
    void onMembersChanged();
    void startLoading(const QString &key);

    HandoffSheetState &q;
    HandoffSheetSettings settings;
    QPointer<ConnectivityHub> hub;
    bool opened = false;
    QList<QMetaObject::Connection> listening;

    std::optional<QString> selected;
    HandoffPanel panel;
    QList<SessionMediaItem> items;
    bool loading = false;
    QSet<QString> picked;
    QHash<QString, double> progress;
    bool importing = false;
    bool importFailed = false;
    int importedTexts = 0;
    QHash<QString, HandoffPushOutcome> pushOutcomes;
    /// Rises with every choice and every import: a flow of an older run
    /// leaves the state alone.
    int run = 0;
    std::shared_ptr<HandoffRunningPull> runningPull;
};

/// The sheet a flow works for. The state may be deleted while a flow
/// waits, its data with it: the data is reached only through `live`.
class HandoffSheetRef
{
public:
    explicit HandoffSheetRef(HandoffSheetState::Data &d) : m_state(&d.q), m_data(&d) {}
    HandoffSheetState::Data *live() const { return m_state ? m_data : nullptr; }

private:
    QPointer<HandoffSheetState> m_state;
    HandoffSheetState::Data *m_data;
};

/// The flows that wait on the hub; each ends silently once the sheet closed
/// or a newer run took over.
QCoro::Task<void> loadHandoffList(HandoffSheetRef sheet, QString memberKey, int run);
QCoro::Task<void> importHandoffItems(HandoffSheetRef sheet, QString memberKey, QList<SessionMediaItem> items,
                                     int run);

} // namespace kestrovale
