/*
 * Ties a stretch of one block's text to its document and keeps the last body seen, so a passage
 * can still be given once the block is gone. The range stays as captured until narrow moves it to
 * the applied text.
 */
#include "kestrovale/editor_model/script_edit_target.h"

#include "kestrovale/editor_model/doc_model.h"

namespace kestrovale {

ScriptEditTarget::ScriptEditTarget(DocModel *document, quint64 serial, qsizetype start, qsizetype end,
                                   QString text)
    : m_document(document), m_serial(serial), m_start(start), m_end(end), m_text(std::move(text))
{
    // Called for its side effect: it fills m_lastBody while the block can still be found.
    bodyText();
}

QString ScriptEditTarget::bodyText() const
{
    if (m_document) {
        if (const DocBlock *block = m_document->find(m_serial))
            m_lastBody = block->text();
    }
    return m_lastBody;
}

Passage ScriptEditTarget::passage() const
{
    return Passage::of(bodyText(), m_start, m_end);
}

void ScriptEditTarget::narrow(qsizetype start, qsizetype end, const QString &appliedBody, bool changed)
{
    m_appliedAChange = changed;
    m_start = start;
    m_end = end;
    // The range is into the new body: 6 to 9 in "Hello you" gives "you".
    m_text = appliedBody.mid(start, end - start);
    m_appliedText = appliedBody;
    m_lastBody = appliedBody;
}

std::optional<AiSelectionCapture> AiSelectionCapture::of(const ScriptEditTargetHandle &target)
{
    if (!target)
        return std::nullopt;
    return AiSelectionCapture{.text = target->text(), .target = target};
}

} // namespace kestrovale
