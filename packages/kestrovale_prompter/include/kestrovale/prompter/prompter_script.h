#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/domain/script_format.h"
#include "kestrovale/rirurozari/reader_tokenization.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kestrovale {

/// The cue marks of one prompter paragraph.
struct ParagraphMarks {
    std::optional<qint64> reader;     ///< the index of the reader who reads it
    std::optional<QString> inlineCue; ///< the cue text shown with it
    bool optional = false;            ///< it may be skipped
    friend bool operator==(const ParagraphMarks &, const ParagraphMarks &) = default;
};

/// The prompter's immutable view of one script: the paragraphs and display
/// words it shows, counts and follows. A position inside a read is a display
/// word index running over all paragraphs in order.
///
/// Copies share one body, derived data included; derived data is filled
/// lazily without locks, so a value stays on the thread that made it.
class PrompterScript
{
public:
    /// No paragraphs, no words.
    PrompterScript();
    /// Marks and formats are kept only when there is one per paragraph.
    explicit PrompterScript(const QStringList &paragraphs,
                            const QList<std::optional<ParagraphFormat>> &formats = {},
                            const QList<ParagraphMarks> &marks = {}, const QStringList &readers = {});

    /// The text cut at blank lines, each piece trimmed, empty ones dropped.
    static PrompterScript fromText(const QString &text);
    /// The script's marks and formats reach the prompter only when its
    /// spoken text splits into exactly its non-empty paragraphs.
    static PrompterScript of(const Script &script);

    const QStringList &paragraphs() const { return m_body->paragraphs; }
    /// For each paragraph, its white-space-separated words.
    const QList<QStringList> &words() const { return m_body->words; }
    const QList<ParagraphMarks> &marks() const { return m_body->marks; }
    const QList<std::optional<ParagraphFormat>> &formats() const { return m_body->formats; }
    const QStringList &readers() const { return m_body->readers; }
    const QList<int> &paragraphStarts() const { return m_body->paragraphStarts; }
    int totalWords() const { return m_body->totalWords; }

    /// What the voice tokenizer reads: a paragraph with a format or a line
    /// break as it is, any other as its words joined by single spaces.
    QList<TokenizerParagraph> tokenizerParagraphs() const;

    bool isSameValue(const PrompterScript &other) const { return m_body == other.m_body; }

    friend const ReaderTokenization &readerTokenizationOf(const PrompterScript &script);

private:
    struct Body {
        QStringList paragraphs;
        QList<QStringList> words;
        QList<ParagraphMarks> marks;
        QList<std::optional<ParagraphFormat>> formats;
        QStringList readers;
        QList<int> paragraphStarts;
        int totalWords = 0;
        mutable std::optional<ReaderTokenization> readerTokenization;
    };
    std::shared_ptr<const Body> m_body;
};

/// The display words and tokens of a script side by side, built on first
/// request and kept as long as the value.
const ReaderTokenization &readerTokenizationOf(const PrompterScript &script);
/// The token to send over the session wire for a display word.
int wirePositionOf(const PrompterScript &script, int word);
/// The display word of a token received over the session wire.
int wordOfWirePosition(const PrompterScript &script, int token);

} // namespace kestrovale
