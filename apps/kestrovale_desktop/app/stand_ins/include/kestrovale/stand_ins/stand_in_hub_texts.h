#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>

#include <QCoroTask>

namespace kestrovale {

/// The texts that ride on a session. Drafts of remote editors kept by
/// earlier versions ("editor.remoteDrafts.v1") stay where they are until
/// the kept drafts exist to take them, so none is lost.
struct StandInHubTexts {
    static QCoro::Task<Result<void, QString>> migrateLegacyDrafts(PreferenceStore preferences);
};

} // namespace kestrovale
