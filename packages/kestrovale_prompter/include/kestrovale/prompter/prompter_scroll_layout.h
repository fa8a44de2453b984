#pragma once

#include <QList>

#include <optional>

namespace kestrovale {

class TokenizedScript;

/// Where one paragraph's words lie in the scrolled column, in logical pixels
/// from the top of the column's content (its top space included).
struct ParagraphPlace {
    double textTop = 0;    ///< the top of the paragraph's words, below its cue pills
    double textHeight = 0; ///< the height of its words
};

/// What the scrolling of the prompter text asks of its layout. The prompter
/// text answers from its laid-out paragraphs; tests answer from a table.
/// Paragraph indexes are those of `script().paragraphs()`.
class PrompterScrollLayout
{
public:
    virtual ~PrompterScrollLayout() = default;

    virtual const TokenizedScript &script() const = 0;

    /// False until the text has a viewport to scroll in.
    virtual bool hasViewport() const = 0;
    virtual double viewportHeight() const = 0;
    /// The greatest offset the column scrolls to; the least is 0.
    virtual double maxScrollOffset() const = 0;

    /// Absent while the paragraph is not laid out.
    virtual std::optional<ParagraphPlace> paragraphPlace(int paragraph) const = 0;
    /// The top of the end mark below the last paragraph's words; absent
    /// while it is not laid out.
    virtual std::optional<double> endMarkTop() const = 0;

    /// The paragraph's display words and the token each stands for.
    virtual int wordCount(int paragraph) const = 0;
    virtual int wordToken(int paragraph, int word) const = 0;
    /// Where the first display word standing for `token` begins, as a
    /// fraction of the paragraph's text height; absent without line data or
    /// without such a word.
    virtual std::optional<double> tokenFraction(int paragraph, int token) const = 0;
    /// The word position (fractional) at a fraction of the paragraph's text height.
    virtual double wordAt(int paragraph, double fraction) const = 0;

    /// Sorted tokens that begin a sentence.
    virtual const QList<int> &sentenceStarts() const = 0;
};

} // namespace kestrovale
