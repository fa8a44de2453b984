/*
 * Copies a source and overwrites just the fields whose change is set; the test is for presence and
 * not for value, so an online change holding false is applied, while an unset one keeps the old
 * value.
 */
#include "kestrovale/connectivity/mounted_source.h"

namespace kestrovale {

MountedSource MountedSource::copyWith(const MountedSourceChanges &changes) const
{
    MountedSource copy = *this;
    if (changes.online)
        copy.online = *changes.online;
    if (changes.scripts)
        copy.scripts = *changes.scripts;
    if (changes.libraryAnswered)
        copy.libraryAnswered = *changes.libraryAnswered;
    if (changes.tier)
        copy.tier = *changes.tier;
    if (changes.mediaCapable)
        copy.mediaCapable = *changes.mediaCapable;
    if (changes.inItsSession)
        copy.inItsSession = *changes.inItsSession;
    return copy;
}

} // namespace kestrovale
