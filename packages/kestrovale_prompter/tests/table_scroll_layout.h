#pragma once

#include "kestrovale/prompter/prompter_scroll_layout.h"
#include "kestrovale/rirurozari/text_normalizer.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kestrovale::testing {

/// The measures of a `TableScrollLayout`.
struct TableGeometry {
    double viewport = 500;
    double readingLine = 0.4;
    int wordsPerLine = 5;
    double lineHeight = 40;
    double pillsHeight = 30; ///< pills and the gap below them
    double sectionGap = 50;
};

/// A column laid out by hand: every paragraph breaks after a fixed number
/// of words per line of fixed height, as a monospaced face would at a
/// known width; cue pills take a fixed block above their paragraph's words.
/// Words own tokens and borrow them as the prompter text does.
class TableScrollLayout final : public PrompterScrollLayout
{
public:
    explicit TableScrollLayout(TokenizedScript script, TableGeometry geometry = {})
        : m_script(std::move(script)), m_geometry(geometry)
    {
        layOut();
    }

    void setLaidOut(int paragraph, bool laidOut) { m_laidOut[paragraph] = laidOut; }
    const TableGeometry &geometry() const { return m_geometry; }
    double contentHeight() const { return m_contentHeight; }
    /// The offset that brings content position y to the reading line.
    double revealOffset(double y) const { return y - m_geometry.readingLine * (m_geometry.viewport - 1); }

    const TokenizedScript &script() const override { return m_script; }
    bool hasViewport() const override { return m_geometry.viewport > 0; }
    double viewportHeight() const override { return m_geometry.viewport; }
    double maxScrollOffset() const override { return std::max(0.0, m_contentHeight - m_geometry.viewport); }
    std::optional<ParagraphPlace> paragraphPlace(int paragraph) const override
    {
        if (!m_laidOut[paragraph])
            return std::nullopt;
        return m_places[paragraph];
    }
    std::optional<double> endMarkTop() const override { return m_endMark; }
    int wordCount(int paragraph) const override { return int(m_wordTokens[paragraph].size()); }
    int wordToken(int paragraph, int word) const override { return m_wordTokens[paragraph][word]; }
    std::optional<double> tokenFraction(int paragraph, int token) const override
    {
        const auto &tokens = m_wordTokens[paragraph];
        const auto at = std::find(tokens.begin(), tokens.end(), token);
        if (at == tokens.end())
            return std::nullopt;
        return fractionAt(paragraph, double(at - tokens.begin()));
    }
    double wordAt(int paragraph, double fraction) const override
    {
        const int n = wordCount(paragraph);
        if (n == 0)
            return 0;
        const int lines = lineCount(paragraph);
        const double y = std::clamp(fraction, 0.0, 1.0) * lines;
        const int line = std::min(int(std::floor(y)), lines - 1);
        const int first = line * m_geometry.wordsPerLine;
        const int onLine = std::min(m_geometry.wordsPerLine, n - first);
        return first + std::clamp(y - line, 0.0, 1.0) * onLine;
    }
    const QList<int> &sentenceStarts() const override { return m_sentenceStarts; }

    double fractionAt(int paragraph, double x) const
    {
        const int n = wordCount(paragraph);
        if (n == 0)
            return 0;
        if (x >= n)
            return 1;
        const int lines = lineCount(paragraph);
        const int line = std::clamp(int(x), 0, n - 1) / m_geometry.wordsPerLine;
        const int first = line * m_geometry.wordsPerLine;
        const int onLine = std::min(m_geometry.wordsPerLine, n - first);
        return (line + (x - first) / onLine) / lines;
    }

private:
    int lineCount(int paragraph) const
    {
        const int n = wordCount(paragraph);
        return std::max(1, (n + m_geometry.wordsPerLine - 1) / m_geometry.wordsPerLine);
    }

    void layOut()
    {
        static const QRegularExpression space(QStringLiteral("\\s+"));
        static const QRegularExpression sentenceEnd(
            QStringLiteral("[.!?\u2026]+[\"\u00bb\u201d\u2019)\\]]*$"));
        const auto &paragraphs = m_script.paragraphs();
        double y = m_geometry.viewport * m_geometry.readingLine;
        for (int p = 0; p < int(paragraphs.size()); ++p) {
            const auto &paragraph = paragraphs[p];
            const QStringList words = paragraph.text.split(space, Qt::SkipEmptyParts);
            QList<int> owned(words.size(), -1);
            int next = paragraph.firstToken;
            for (int w = 0; w < int(words.size()); ++w) {
                if (TextNormalizer::normalize(words[w])
                    && next <= paragraph.firstToken + paragraph.tokenCount - 1)
                    owned[w] = next++;
            }
            QList<int> tokens(words.size());
            for (int w = 0; w < int(words.size()); ++w) {
                int token = owned[w];
                for (int back = w - 1; token < 0 && back >= 0; --back)
                    token = owned[back];
                for (int ahead = w + 1; token < 0 && ahead < int(words.size()); ++ahead)
                    token = owned[ahead];
                if (token < 0)
                    token = paragraph.firstToken == 0 ? 0 : paragraph.firstToken - 1;
                tokens[w] = token;
                if (w == 0 || sentenceEnd.match(words[w - 1]).hasMatch())
                    m_sentenceStarts.append(token);
            }
            m_wordTokens.append(tokens);
            if (p > 0 && paragraph.section)
                y += m_geometry.sectionGap;
            if (paragraph.inlineCue || paragraph.reader)
                y += m_geometry.pillsHeight;
            const int lines = std::max(
                1, int((words.size() + m_geometry.wordsPerLine - 1) / m_geometry.wordsPerLine));
            m_places.append({y, lines * m_geometry.lineHeight});
            m_laidOut.append(true);
            y += lines * m_geometry.lineHeight;
            if (p + 1 == int(paragraphs.size()))
                m_endMark = y;
            y += 28;
        }
        m_contentHeight = y + m_geometry.viewport * (1 - m_geometry.readingLine);
        std::sort(m_sentenceStarts.begin(), m_sentenceStarts.end());
        m_sentenceStarts.erase(std::unique(m_sentenceStarts.begin(), m_sentenceStarts.end()),
                               m_sentenceStarts.end());
    }

    TokenizedScript m_script;
    TableGeometry m_geometry;
    QList<ParagraphPlace> m_places;
    QList<bool> m_laidOut;
    QList<QList<int>> m_wordTokens;
    QList<int> m_sentenceStarts;
    std::optional<double> m_endMark;
    double m_contentHeight = 0;
};

} // namespace kestrovale::testing
