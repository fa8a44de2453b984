/*
 * Edits the markers of a script block, such as its cue and its time. Each edit copies the markers,
 * changes one field and hands the copy back through setMarkers, so the model changes in one place.
 * A missing block, or a marker not in the needed state, ends the edit before that call. Typing
 * passes the typed option, and the leave functions end that typing before they decide whether the
 * marker stays.
 */
#include "kestrovale/editor_model/marker_edits.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/script_cue.h"
#include "kestrovale/editor_model/doc_model.h"

namespace kestrovale {

// Takes minutes and seconds with optional space around them: "5:7" gives 307 seconds, while "5:60"
// and "5:" give nothing. The largest time is 99:59, or 5999 seconds.
std::optional<std::chrono::seconds> CueTime::read(const QString &typed)
{
    static const EcmaRegex pattern(uR"(^\s*(\d{1,2}):([0-5]?\d)\s*$)");
    const std::optional<EcmaRegex::Match> match = pattern.match(typed);
    if (!match)
        return std::nullopt;
    const int minutes = match->capturedView(1).toInt();
    const int seconds = match->capturedView(2).toInt();
    return std::chrono::seconds(minutes * 60 + seconds);
}

QString CueTime::written(std::chrono::seconds time)
{
    return ScriptParagraph::formatAnchor(time);
}

namespace MarkerEdits {

namespace {

std::optional<BlockMarkers> markersOf(DocModel &model, quint64 serial)
{
    const DocBlock *block = model.find(serial);
    if (!block)
        return std::nullopt;
    return block->markers();
}

} // namespace

bool addCue(DocModel &model, quint64 serial)
{
    std::optional<BlockMarkers> markers = markersOf(model, serial);
    if (!markers || markers->hint)
        return false;
    // Empty but present: the cue exists and waits for its text, whereas no value means no cue.
    markers->hint = QString();
    return model.setMarkers(serial, *markers, {.emitted = false});
}

bool typeCue(DocModel &model, quint64 serial, const QString &typed)
{
    std::optional<BlockMarkers> markers = markersOf(model, serial);
    if (!markers)
        return false;
    markers->hint = typed;
    return model.setMarkers(serial, *markers, {.typed = true});
}

// True only when the cue was blank and has been removed. Typing is ended in either case, before
// the removal, which is a separate edit without the typed option.
bool leaveCue(DocModel &model, quint64 serial, const QString &typed)
{
    model.endMarkerTyping();
    return isBlankText(typed) && removeCue(model, serial);
}

bool removeCue(DocModel &model, quint64 serial)
{
    std::optional<BlockMarkers> markers = markersOf(model, serial);
    if (!markers || !markers->hint)
        return false;
    markers->hint.reset();
    return model.setMarkers(serial, *markers);
}

bool addTime(DocModel &model, quint64 serial)
{
    std::optional<BlockMarkers> markers = markersOf(model, serial);
    if (!markers || markers->anchor)
        return false;
    markers->anchor = std::chrono::seconds(0);
    return model.setMarkers(serial, *markers);
}

// Text that can't be read, such as a half-typed "1:", leaves the last readable time in the model.
// A block without a time doesn't gain one here; that takes addTime.
std::optional<std::chrono::seconds> typeTime(DocModel &model, quint64 serial, const QString &typed)
{
    std::optional<BlockMarkers> markers = markersOf(model, serial);
    const std::optional<std::chrono::seconds> time = CueTime::read(typed);
    if (!markers || !markers->anchor || !time)
        return std::nullopt;
    markers->anchor = time;
    model.setMarkers(serial, *markers, {.typed = true});
    return time;
}

// Returns the stored time in written form, or nothing when there is no time left: unreadable text
// on leaving removes it.
std::optional<QString> leaveTime(DocModel &model, quint64 serial, const QString &typed)
{
    model.endMarkerTyping();
    const std::optional<BlockMarkers> markers = markersOf(model, serial);
    if (!markers || !markers->anchor)
        return std::nullopt;
    if (!CueTime::read(typed)) {
        removeTime(model, serial);
        return std::nullopt;
    }
    // The time read last is the time: every text that reads set it.
    return CueTime::written(*markers->anchor);
}

bool removeTime(DocModel &model, quint64 serial)
{
    std::optional<BlockMarkers> markers = markersOf(model, serial);
    if (!markers || !markers->anchor)
        return false;
    markers->anchor.reset();
    return model.setMarkers(serial, *markers);
}

bool removeReader(DocModel &model, quint64 serial)
{
    std::optional<BlockMarkers> markers = markersOf(model, serial);
    if (!markers || !markers->reader)
        return false;
    markers->reader.reset();
    return model.setMarkers(serial, *markers);
}

bool toggleOptional(DocModel &model, quint64 serial)
{
    std::optional<BlockMarkers> markers = markersOf(model, serial);
    if (!markers)
        return false;
    markers->optional = !markers->optional;
    return model.setMarkers(serial, *markers);
}

} // namespace MarkerEdits

} // namespace kestrovale
