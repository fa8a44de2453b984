#pragma once

#include "edit_region.h"

#include "kestrovale/design/formatted_text/formatted_text_controller.h"

#include <QList>

#include <functional>
#include <optional>

namespace kestrovale {

/// One moment of the controller: value, runs and sections. The text and
/// both lists are shared with whoever else holds them, never copied.
struct HistorySnapshot {
    TextEditingValue value;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
};

struct FormattedTextHistoryData {
    QList<HistorySnapshot> undo;
    QList<HistorySnapshot> redo;
};

/// The open undo step that the next edit may join.
struct EditGroup {
    bool typing = false;    ///< a run of insertions
    bool deleting = false;  ///< a run of backward deletions
    qsizetype position = 0; ///< the caret after the last insertion, or the start of the last deletion
    bool endsWithSpace = false;
};

class FormattedTextControllerPrivate
{
public:
    FormattedTextControllerPrivate(FormattedTextController *owner, bool keepsFormatting)
        : q(owner), formatting(keepsFormatting)
    {
    }

    static FormattedTextControllerPrivate *get(FormattedTextController *controller)
    {
        return controller->d.get();
    }
    static const FormattedTextControllerPrivate *get(const FormattedTextController *controller)
    {
        return controller->d.get();
    }

    void intake(const TextEditingValue &value);
    /// Stores the value as a plain field would: listeners are told when it differs.
    void store(const TextEditingValue &value);
    /// Stores the value bypassing history and run moving, even when a listener throws.
    void storeApplying(const TextEditingValue &value);

    void record(const EditRegion &region, const TextEditingValue &before, QStringView newText);
    void push(HistorySnapshot snapshot);
    HistorySnapshot present() const { return {value, runs, sections}; }
    void restore(const HistorySnapshot &snapshot);
    void tellHistoryChanged() const;

    FormattedTextController *q;
    const bool formatting;
    TextEditingValue value;
    std::optional<QColor> noteColor;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    std::optional<int> pendingBits;
    bool applying = false;
    QList<HistorySnapshot> undoHistory;
    QList<HistorySnapshot> redoHistory;
    std::optional<EditGroup> group;
    std::function<void()> onHistoryChanged;
    std::optional<FormattedFragment> expectedPaste;
};

} // namespace kestrovale
