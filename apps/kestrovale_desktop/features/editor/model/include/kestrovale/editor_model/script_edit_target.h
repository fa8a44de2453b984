#pragma once

#include "kestrovale/ai/passage.h"
#include "kestrovale/editor_model/doc_model.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// A range in one block's body, captured from the editor for the assistant
/// or the editor screen, which keep it and hand it back. It names its block
/// by serial: once the block has left its document (removed, joined, or the
/// document rebuilt), the target is stale and every edit through it is
/// refused.
class ScriptEditTarget
{
public:
    ScriptEditTarget(DocModel *document, quint64 serial, qsizetype start, qsizetype end, QString text);

    quint64 serial() const { return m_serial; }
    qsizetype start() const { return m_start; }
    qsizetype end() const { return m_end; }
    /// The text of the range when the target was made (untrimmed).
    const QString &text() const { return m_text; }
    /// None at first; after an apply, the block's whole body right after it.
    const std::optional<QString> &appliedText() const { return m_appliedText; }

    /// The block's body now, or, once the block has left, the body it held
    /// when the target last saw it.
    QString bodyText() const;
    /// The range over the body now (clamped into it).
    Passage passage() const;
    /// The range still holds what was captured.
    bool stands() const { return passage().words() == m_text; }

    /// The last apply changed the body, so that there is a step to undo.
    bool appliedAChange() const { return m_appliedAChange; }

    /// After a successful apply: the range becomes the new text.
    void narrow(qsizetype start, qsizetype end, const QString &appliedBody, bool changed);

private:
    QPointer<DocModel> m_document;
    quint64 m_serial;
    qsizetype m_start;
    qsizetype m_end;
    QString m_text;
    std::optional<QString> m_appliedText;
    bool m_appliedAChange = false;
    /// The body when the target last saw its block.
    mutable QString m_lastBody;
};

using ScriptEditTargetHandle = std::shared_ptr<ScriptEditTarget>;

/// What the assistant panel receives from a capture of the selection.
struct AiSelectionCapture {
    QString text;
    ScriptEditTargetHandle target;

    /// The capture of a target; none without one.
    static std::optional<AiSelectionCapture> of(const ScriptEditTargetHandle &target);
};

} // namespace kestrovale
