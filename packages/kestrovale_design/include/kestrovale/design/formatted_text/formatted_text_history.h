#pragma once

#include <QtGlobal>

#include <memory>

namespace kestrovale {

struct FormattedTextHistoryData;

/// The undo and redo lists of a `FormattedTextController`, taken out as one
/// value so that a caller who replaces the controller's text (joining or
/// splitting blocks) can give the old steps back when that replacement is
/// undone. Opaque and immutable; copies share their steps.
class FormattedTextHistory
{
public:
    /// No steps.
    FormattedTextHistory();

    qsizetype undoSteps() const;
    qsizetype redoSteps() const;
    bool isEmpty() const { return undoSteps() == 0 && redoSteps() == 0; }

private:
    friend class FormattedTextController;
    explicit FormattedTextHistory(std::shared_ptr<const FormattedTextHistoryData> data) : d(std::move(data))
    {
    }
    std::shared_ptr<const FormattedTextHistoryData> d;
};

} // namespace kestrovale
