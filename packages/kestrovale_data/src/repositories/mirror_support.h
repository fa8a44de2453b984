#pragma once

#include "kestrovale/data/script_repository.h"

#include <QList>
#include <QString>

#include <QCoroTask>

namespace kestrovale::mirror {

/// The cover colour of a mirrored script: the new-script palette, chosen by
/// a stable hash of the id, so a copy keeps its colour across runs.
qint64 coverColorFor(const QString &scriptId);

/// The cache's first list: the stream is read until it answers once (an
/// empty list when it fails). The answer resumes from the event loop, never
/// inside the stream's own signal, which this coroutine destroys.
QCoro::Task<QList<Script>> firstListOf(ScriptRepository &store);

/// A mirrored title: "Untitled" for an empty or blank name.
QString titleOrUntitled(const QString &name);

} // namespace kestrovale::mirror
