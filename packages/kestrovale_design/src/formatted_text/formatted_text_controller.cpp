#include "formatted_text_controller_p.h"

#include "format_runs.h"
#include "kept_stretches.h"

#include <QScopedValueRollback>

namespace kestrovale {
namespace {

bool sameText(const QString &a, const QString &b)
{
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

} // namespace

// --- FormattedTextControllerPrivate ---------------------------------------

void FormattedTextControllerPrivate::store(const TextEditingValue &next)
{
    if (next == value)
        return;
    value = next;
    Q_EMIT q->changed();
}

void FormattedTextControllerPrivate::storeApplying(const TextEditingValue &next)
{
    // Restored by the guard even when a listener throws, or every later edit
    // would bypass history and leave runs and sections behind the text.
    const QScopedValueRollback<bool> guard(applying, true);
    intake(next);
}

void FormattedTextControllerPrivate::tellHistoryChanged() const
{
    if (onHistoryChanged)
        onHistoryChanged();
}

void FormattedTextControllerPrivate::push(HistorySnapshot snapshot)
{
    undoHistory.append(std::move(snapshot));
    if (undoHistory.size() > FormattedTextController::maxUndoSteps)
        undoHistory.removeFirst();
    redoHistory.clear();
    tellHistoryChanged();
}

void FormattedTextControllerPrivate::record(const EditRegion &region, const TextEditingValue &before,
                                            QStringView newText)
{
    const QStringView inserted = newText.sliced(region.start, region.newEnd - region.start);
    const bool composing = before.composing.isValid() && !before.composing.isCollapsed();
    const bool insertion = region.start == region.oldEnd && !inserted.isEmpty();
    const bool deletion = inserted.isEmpty() && region.start < region.oldEnd;

    bool joins = false;
    if (group) {
        const bool startsWithSpace = !inserted.isEmpty() && isTypingSpace(inserted.front().unicode());
        joins = composing
            || (insertion && group->typing && region.start == group->position
                && !(startsWithSpace && !group->endsWithSpace))
            || (deletion && group->deleting && region.oldEnd == group->position);
    }
    if (!joins)
        push({before, runs, sections});
    group = EditGroup{
        .typing = insertion || (composing && !deletion),
        .deleting = deletion,
        .position = deletion ? region.start : region.newEnd,
        .endsWithSpace = !inserted.isEmpty() && isTypingSpace(inserted.back().unicode()),
    };
}

void FormattedTextControllerPrivate::intake(const TextEditingValue &next)
{
    if (applying || !formatting) {
        store(next);
        return;
    }
    if (sameText(next.text, value.text)) {
        if (next.selection != value.selection) {
            pendingBits.reset();
            if (next.composing.isCollapsed())
                group.reset();
        }
        store(next);
        return;
    }

    const TextEditingValue before = value;
    const EditRegion region = EditRegion::of(before, next);
    const std::optional<FormattedFragment> paste = std::exchange(expectedPaste, std::nullopt);
    const QStringView inserted = QStringView(next.text).sliced(region.start, region.newEnd - region.start);

    if (paste && inserted == paste->text) {
        group.reset();
        record(region, before, next.text);
        group.reset();
        pendingBits.reset();
        QList<FormatRun> pastedRuns = movedRuns(runs, region, 0, next.text);
        for (const FormatRun &run : paste->runs)
            pastedRuns.append(makeRun(run.start + region.start, run.end + region.start, run.style.bits));
        QList<qsizetype> pastedSections = movedSections(sections, region, next.text);
        for (const qsizetype offset : paste->sections)
            pastedSections.append(offset + region.start);
        runs = normalizeRuns(pastedRuns, next.text.size());
        sections = validSections(pastedSections, next.text);
        store(next);
        return;
    }

    record(region, before, next.text);
    const int bits = pendingBits ? *pendingBits : typingBits(runs, before.text, region);
    pendingBits.reset();
    runs = movedRuns(runs, region, bits, next.text);
    sections = movedSections(sections, region, next.text);
    store(next);
}

void FormattedTextControllerPrivate::restore(const HistorySnapshot &snapshot)
{
    group.reset();
    pendingBits.reset();
    runs = snapshot.runs;
    sections = snapshot.sections;
    TextEditingValue restored = snapshot.value;
    restored.composing = TextRange::none();
    if (restored == value) {
        const QScopedValueRollback<bool> guard(applying, true);
        Q_EMIT q->changed();
    } else {
        storeApplying(restored);
    }
    tellHistoryChanged();
}

// --- FormattedTextHistory -------------------------------------------------

FormattedTextHistory::FormattedTextHistory() = default;

qsizetype FormattedTextHistory::undoSteps() const
{
    return d ? d->undo.size() : 0;
}

qsizetype FormattedTextHistory::redoSteps() const
{
    return d ? d->redo.size() : 0;
}

// --- FormattedTextController ----------------------------------------------

FormattedTextController::FormattedTextController(bool formatting, const FormattedFragment &initial,
                                                 QObject *parent)
    : QObject(parent), d(std::make_unique<FormattedTextControllerPrivate>(this, formatting))
{
    d->value.text = initial.text;
    if (formatting) {
        d->runs = normalizeRuns(initial.runs, initial.text.size());
        d->sections = validSections(initial.sections, initial.text);
    }
}

FormattedTextController::~FormattedTextController() = default;

bool FormattedTextController::formatting() const
{
    return d->formatting;
}
const TextEditingValue &FormattedTextController::value() const
{
    return d->value;
}
const QString &FormattedTextController::text() const
{
    return d->value.text;
}
TextSelection FormattedTextController::selection() const
{
    return d->value.selection;
}
TextRange FormattedTextController::composing() const
{
    return d->value.composing;
}
void FormattedTextController::setValue(const TextEditingValue &value)
{
    d->intake(value);
}
const QList<FormatRun> &FormattedTextController::runs() const
{
    return d->runs;
}
const QList<qsizetype> &FormattedTextController::sections() const
{
    return d->sections;
}
std::optional<int> FormattedTextController::pendingBits() const
{
    return d->pendingBits;
}
std::optional<QColor> FormattedTextController::noteColor() const
{
    return d->noteColor;
}
void FormattedTextController::setNoteColor(std::optional<QColor> color)
{
    d->noteColor = color;
}

const std::function<void()> &FormattedTextController::onHistoryChanged() const
{
    return d->onHistoryChanged;
}

void FormattedTextController::setOnHistoryChanged(std::function<void()> callback)
{
    d->onHistoryChanged = std::move(callback);
}

void FormattedTextController::setFormatted(const TextEditingValue &value, const QList<FormatRun> &runs,
                                           const QList<qsizetype> &sections)
{
    d->group.reset();
    d->pendingBits.reset();
    if (d->formatting) {
        d->runs = normalizeRuns(runs, value.text.size());
        d->sections = validSections(sections, value.text);
    }
    if (value == d->value) {
        Q_EMIT changed();
        return;
    }
    d->storeApplying(value);
}

void FormattedTextController::clearHistory()
{
    d->group.reset();
    if (d->undoHistory.isEmpty() && d->redoHistory.isEmpty())
        return;
    d->undoHistory.clear();
    d->redoHistory.clear();
    d->tellHistoryChanged();
}

bool FormattedTextController::canUndo() const
{
    return !d->undoHistory.isEmpty();
}

bool FormattedTextController::canRedo() const
{
    return !d->redoHistory.isEmpty();
}

bool FormattedTextController::undo()
{
    if (d->undoHistory.isEmpty())
        return false;
    d->redoHistory.append(d->present());
    const HistorySnapshot snapshot = d->undoHistory.takeLast();
    d->restore(snapshot);
    return true;
}

bool FormattedTextController::redo()
{
    if (d->redoHistory.isEmpty())
        return false;
    d->undoHistory.append(d->present());
    const HistorySnapshot snapshot = d->redoHistory.takeLast();
    d->restore(snapshot);
    return true;
}

FormattedTextHistory FormattedTextController::history() const
{
    if (d->undoHistory.isEmpty() && d->redoHistory.isEmpty())
        return {};
    return FormattedTextHistory(std::make_shared<const FormattedTextHistoryData>(
        FormattedTextHistoryData{d->undoHistory, d->redoHistory}));
}

void FormattedTextController::setHistory(const FormattedTextHistory &history)
{
    if (!d->formatting)
        return;
    d->group.reset();
    if (history.d) {
        d->undoHistory = history.d->undo;
        d->redoHistory = history.d->redo;
    } else {
        d->undoHistory.clear();
        d->redoHistory.clear();
    }
    d->tellHistoryChanged();
}

bool FormattedTextController::toggle(int bit)
{
    const TextSelection selection = d->value.selection;
    if (!d->formatting || !selection.isValid())
        return false;
    const qsizetype length = d->value.text.size();
    const qsizetype start = std::min(selection.start(), length);
    const qsizetype end = std::min(selection.end(), length);
    const int have = bitsOver(start, end);
    const bool add = (have & bit) == 0;
    const auto change = [bit, add](int bits) { return add ? bits | bit : bits & ~bit; };

    if (start < end) {
        d->push(d->present());
        d->group.reset();
        d->runs = appliedRuns(d->runs, start, end, change);
        Q_EMIT changed();
        return true;
    }
    d->pendingBits = change(d->pendingBits ? *d->pendingBits : bitsAt(d->runs, start - 1));
    d->group.reset();
    return false;
}

int FormattedTextController::bitsOver(qsizetype start, qsizetype end) const
{
    if (start >= end)
        return d->pendingBits ? *d->pendingBits : bitsAt(d->runs, start - 1);
    int common = 7;
    qsizetype covered = start;
    for (const FormatRun &run : std::as_const(d->runs)) {
        if (run.end <= start)
            continue;
        if (run.start >= end)
            break;
        if (run.start > covered)
            return 0;
        common &= run.style.bits;
        covered = run.end;
    }
    return covered < end ? 0 : common;
}

std::optional<FormattedFragment> FormattedTextController::fragmentOf(TextSelection selection) const
{
    if (!selection.isValid() || selection.isCollapsed())
        return std::nullopt;
    const qsizetype length = d->value.text.size();
    const qsizetype start = std::clamp<qsizetype>(selection.start(), 0, length);
    const qsizetype end = std::clamp<qsizetype>(selection.end(), 0, length);
    if (start >= end)
        return std::nullopt;
    FormattedFragment fragment{.text = d->value.text.sliced(start, end - start)};
    for (const FormatRun &run : std::as_const(d->runs)) {
        if (run.end > start && run.start < end)
            fragment.runs.append(makeRun(std::max(run.start, start) - start, std::min(run.end, end) - start,
                                         run.style.bits));
    }
    for (const qsizetype offset : std::as_const(d->sections)) {
        if (offset > start && offset < end)
            fragment.sections.append(offset - start);
    }
    return fragment;
}

void FormattedTextController::expectPaste(const FormattedFragment &fragment)
{
    if (d->formatting)
        d->expectedPaste = fragment;
}

bool FormattedTextController::replaceStretch(qsizetype start, qsizetype end, const QString &replacement)
{
    const QString &text = d->value.text;
    if (start < 0 || end < start || end > text.size())
        return false;
    const QStringView removed = QStringView(text).sliced(start, end - start);
    const QString newText = text.first(start) + replacement + QStringView(text).sliced(end);
    const TextSelection caret = TextSelection::collapsed(start + replacement.size());
    d->expectedPaste.reset();

    if (!d->formatting) {
        d->intake({.text = newText, .selection = caret});
        return true;
    }
    if (removed == replacement) {
        TextEditingValue moved = d->value;
        moved.selection = caret;
        d->intake(moved);
        return true;
    }

    const QList<KeptStretch> kept = keptStretchesOf(removed, replacement);
    const qsizetype shift = replacement.size() - removed.size();
    const QList<FormatRun> &oldRuns = d->runs;
    QList<FormatRun> newRuns;
    newRuns.reserve(oldRuns.size() + kept.size() + 2);
    for (const FormatRun &run : oldRuns) {
        const int bits = run.style.bits;
        if (run.start < start)
            newRuns.append(makeRun(run.start, std::min(run.end, start), bits));
        if (run.end > end)
            newRuns.append(makeRun(std::max(run.start, end) + shift, run.end + shift, bits));
        if (run.end <= start || run.start >= end)
            continue;
        for (const KeptStretch &k : kept) {
            const qsizetype lo = std::max(run.start - start, k.old);
            const qsizetype hi = std::min(run.end - start, k.old + k.length);
            if (lo < hi)
                newRuns.append(makeRun(start + k.now + lo - k.old, start + k.now + hi - k.old, bits));
        }
    }

    // New text between kept stretches takes the formatting of what it replaced.
    qsizetype previousOld = 0;
    qsizetype previousNow = 0;
    const auto fillGap = [&](qsizetype oldTo, qsizetype nowTo) {
        if (previousNow >= nowTo)
            return;
        int bits = 0;
        if (previousOld < oldTo) {
            bits = oneStyle(oldRuns, start + previousOld, start + oldTo);
        } else {
            const int before = bitsAt(oldRuns, start + previousOld - 1);
            bits = before == bitsAt(oldRuns, start + previousOld) ? before : 0;
        }
        if (bits != 0)
            newRuns.append(makeRun(start + previousNow, start + nowTo, bits));
    };
    for (const KeptStretch &k : kept) {
        fillGap(k.old, k.now);
        previousOld = k.old + k.length;
        previousNow = k.now + k.length;
    }
    fillGap(removed.size(), replacement.size());

    QList<qsizetype> newSections;
    newSections.reserve(d->sections.size());
    for (const qsizetype offset : std::as_const(d->sections)) {
        if (offset <= start) {
            newSections.append(offset);
        } else if (offset >= end) {
            newSections.append(offset + shift);
        } else {
            const qsizetype inside = offset - start;
            for (const KeptStretch &k : kept) {
                if (k.old <= inside && inside < k.old + k.length) {
                    newSections.append(start + k.now + inside - k.old);
                    break;
                }
            }
        }
    }

    d->group.reset();
    d->pendingBits.reset();
    d->push(d->present());
    d->runs = normalizeRuns(newRuns, newText.size());
    d->sections = validSections(newSections, newText);
    d->storeApplying({.text = newText, .selection = caret});
    return true;
}

QList<KeptStretch> FormattedTextController::keptStretches(QStringView old, QStringView now)
{
    return keptStretchesOf(old, now);
}

QList<FormatRun> FormattedTextController::normalize(const QList<FormatRun> &runs,
                                                    std::optional<qsizetype> length)
{
    return normalizeRuns(runs, length);
}

} // namespace kestrovale
