#pragma once

#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/edit_preview.h"
#include "kestrovale/editor_model/script_edit_target.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// What the document editor lends the selection controller while it is
/// attached: its document, its read-only state and focus, and the two
/// things the controller asks it to show.
class SelectionSurface
{
public:
    virtual ~SelectionSurface() = default;
    virtual DocModel &document() = 0;
    virtual bool readOnly() const = 0;
    /// The block whose field holds the focus, or none.
    virtual std::optional<quint64> focusedBlock() const = 0;
    /// Show the frame on this block (none: no frame); only called on a change.
    virtual void showHighlight(std::optional<quint64> serial) = 0;
    /// Show this preview (none: no preview); only called on a change.
    virtual void showPreview(const std::optional<EditPreview> &preview) = 0;
    /// Bring the block into view.
    virtual void revealBlock(quint64 serial) = 0;
};

/// The handle through which the editor screen and the assistant reach the
/// document editor without knowing its blocks: capture the selection or the
/// paragraphs, preview and apply an edit, frame a block, undo an applied
/// edit, place the caret. Owned by the editor screen, it outlives editors:
/// an editor attaches when made and detaches when it goes; while none is
/// attached, queries give none, false or an empty list, and the highlight
/// and preview are kept for the next editor (shown only where it has the
/// block).
class ScriptSelectionController
{
public:
    ScriptSelectionController() = default;
    ScriptSelectionController(const ScriptSelectionController &) = delete;
    ScriptSelectionController &operator=(const ScriptSelectionController &) = delete;

    /// The editor takes the kept highlight and preview as its own.
    void attach(SelectionSurface *surface);
    /// Forgets the editor only when it is the one attached.
    void detach(SelectionSurface *surface);
    SelectionSurface *attached() const { return m_surface; }

    /// The selection of the focused block, else of the current block (a
    /// selection survives while the focus is in the assistant panel); none
    /// when read-only, collapsed, out of the body, or blank.
    ScriptEditTargetHandle captureTarget();
    /// One whole-body target per block whose body is not blank, in order;
    /// empty when read-only.
    QList<ScriptEditTargetHandle> captureParagraphs();
    /// Replaces the target's range with the trimmed text as one step of the
    /// block's own history, narrows the target to the new text and keeps the
    /// block's new body as its `appliedText`. True without a change when the
    /// range already holds that text; false when read-only, stale or out of
    /// the body.
    bool applyTarget(ScriptEditTarget &target, const QString &text);
    /// Takes back an applied target while its block still holds exactly the
    /// applied body (the user has not typed there since).
    bool undoTarget(const ScriptEditTarget &target);

    void previewTarget(const ScriptEditTarget &target, const QString &before, const QString &after);
    /// In the first block whose body contains the trimmed paragraph text
    /// (case-sensitive); none found clears the preview.
    void previewContaining(const QString &paragraph, const QString &before, const QString &after);
    void clearPreview();
    const std::optional<EditPreview> &preview() const { return m_preview; }

    /// Frames the target's block; none removes the frame.
    void highlightTarget(const ScriptEditTarget *target);
    /// Frames the first block whose body contains the trimmed text; a blank
    /// text removes the frame.
    void highlightContaining(const QString &text);
    std::optional<quint64> highlighted() const { return m_highlighted; }

    void placeCaret(qsizetype rawOffset);
    std::optional<QString> raw() const;
    std::optional<RawCaret> caretInRaw() const;
    /// Reveals the n-th block whose body is not blank, counted from 0.
    void revealBlock(qsizetype n);

private:
    /// The attached, writable document holding the block, or null.
    DocBlock *writableBlock(quint64 serial) const;
    std::optional<quint64> firstContaining(const QString &text) const;
    void setPreview(std::optional<EditPreview> preview);
    void setHighlight(std::optional<quint64> serial);

    SelectionSurface *m_surface = nullptr;
    std::optional<quint64> m_highlighted;
    std::optional<EditPreview> m_preview;
};

} // namespace kestrovale
