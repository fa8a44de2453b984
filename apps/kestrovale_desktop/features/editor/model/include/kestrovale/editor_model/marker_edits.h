#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace kestrovale {

class DocModel;

/// How a time chip's field is read and written: minutes of one or two
/// digits, a colon, seconds of one or two digits from 0 to 59, blanks
/// around; written back as "m:ss" (`ScriptParagraph::formatAnchor`).
struct CueTime {
    static std::optional<std::chrono::seconds> read(const QString &typed);
    static QString written(std::chrono::seconds time);
};

/// What the marker chips of a block do to the document. Every change is a
/// marker change of the document's history (`DocModel::setMarkers`); each
/// function does nothing for a serial that is not in the document.
namespace MarkerEdits {

/// Opens an empty cue (none when the block has one). Writes nothing: an
/// empty cue has no line until something is typed into it.
bool addCue(DocModel &model, quint64 serial);
/// The cue's field changed: the cue is the text as typed (the written line
/// trims it). Consecutive keystrokes are one undo step.
bool typeCue(DocModel &model, quint64 serial, const QString &typed);
/// The cue's field lost the focus: a blank cue goes. True when it went.
bool leaveCue(DocModel &model, quint64 serial, const QString &typed);
bool removeCue(DocModel &model, quint64 serial);

/// Adds the time 0:00 (none when the block has a time).
bool addTime(DocModel &model, quint64 serial);
/// The time's field changed: a text that reads sets the time; one that does
/// not («1:» on the way to «1:30») leaves the last time read, and the
/// marker, as they are until the field loses the focus. The time read, or
/// none.
std::optional<std::chrono::seconds> typeTime(DocModel &model, quint64 serial, const QString &typed);
/// The time's field lost the focus: a text that does not read removes the
/// marker (none returned); one that reads comes back in the "m:ss" form to
/// show, the time itself unchanged.
std::optional<QString> leaveTime(DocModel &model, quint64 serial, const QString &typed);
bool removeTime(DocModel &model, quint64 serial);

/// A reader number comes only from the text; it can only be removed.
bool removeReader(DocModel &model, quint64 serial);
bool toggleOptional(DocModel &model, quint64 serial);

} // namespace MarkerEdits

} // namespace kestrovale
