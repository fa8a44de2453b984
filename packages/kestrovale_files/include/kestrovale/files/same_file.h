#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/files/file_models.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace kestrovale {

/// What tells the file behind a bookmark: the platform's bookmark service.
class LinkedFileIdentifier
{
public:
    virtual ~LinkedFileIdentifier() = default;
    /// The identity text of the file at the bookmark, or none.
    virtual QCoro::Task<std::optional<QString>> identify(QString location) = 0;
};

/// How long a bookmark's identity may take before it counts as none.
inline constexpr std::chrono::seconds identifyTimeLimit{5};

/// True when `candidate` is the name Dropbox or OneDrive gives a conflicted
/// copy of the file `name`: "Plan (Laptop's conflicted copy 2024-05-01).txt"
/// or "Plan-DESKTOP-4F2K.txt" for "Plan.txt".
bool isConflictedCopyName(QStringView name, QStringView candidate);

/// "content://host/document/id" for a document URI of another device, or
/// none for anything that is not a content URI with a host and a document.
std::optional<QString> androidDocumentIdentity(QStringView uri);

/// The identity of a link's file: a content URI's document, the service's
/// answer for a bookmark (none after `identifyTimeLimit` on `timers`), a
/// path as it stands.
QCoro::Task<std::optional<QString>> linkedFileIdentity(LinkedFileIdentifier &service, TimerSource &timers,
                                                       LinkedFileKind kind, QString location);

/// The first of `refs` that points at the file of `identity`, all
/// identities asked at once; a link whose file became a conflicted copy
/// matches by the name of the file it copies. None for an empty identity,
/// without asking the service.
QCoro::Task<std::optional<LinkedFileRef>> linkOfSameFile(std::optional<QString> identity,
                                                         LinkedFileIdentifier &service, TimerSource &timers,
                                                         QList<LinkedFileRef> refs);

} // namespace kestrovale
