#include "kestrovale/prompter/model_scroll_layout.h"

#include "kestrovale/prompter/prompter_layout_model.h"

#include <limits>

namespace kestrovale {

const TokenizedScript &ModelScrollLayout::script() const
{
    return m_model.script();
}

bool ModelScrollLayout::hasViewport() const
{
    return m_model.geometry().viewSize.height() > 0;
}

double ModelScrollLayout::viewportHeight() const
{
    return m_model.geometry().viewSize.height();
}

double ModelScrollLayout::maxScrollOffset() const
{
    return m_model.maxScrollOffset(viewportHeight()).value_or(std::numeric_limits<double>::infinity());
}

std::optional<ParagraphPlace> ModelScrollLayout::paragraphPlace(int paragraph) const
{
    if (paragraph < 0 || !m_model.isLaidOut(paragraph))
        return std::nullopt;
    const ParagraphLayout &layout = m_model.paragraph(paragraph);
    return ParagraphPlace{layout.textTop(), layout.textHeight};
}

std::optional<double> ModelScrollLayout::endMarkTop() const
{
    return m_model.endMarkTop();
}

int ModelScrollLayout::wordCount(int paragraph) const
{
    return int(m_model.words(paragraph).size());
}

int ModelScrollLayout::wordToken(int paragraph, int word) const
{
    return m_model.words(paragraph)[word].token;
}

std::optional<double> ModelScrollLayout::tokenFraction(int paragraph, int token) const
{
    if (!m_model.linesOf(paragraph))
        return std::nullopt;
    const auto word = m_model.wordOfToken(paragraph, token);
    if (!word)
        return std::nullopt;
    return m_model.fractionAt(paragraph, *word);
}

double ModelScrollLayout::wordAt(int paragraph, double fraction) const
{
    return m_model.wordAt(paragraph, fraction);
}

const QList<int> &ModelScrollLayout::sentenceStarts() const
{
    return m_model.sentenceStarts();
}

} // namespace kestrovale
