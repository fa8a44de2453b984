/*
 * Builds tokenized scripts, a fixed-width font and a paint counter for tests. A list of paragraph
 * descriptions is split into parallel lists, which TokenizedScript::fromParagraphs joins into one
 * shared, immutable script. The two font helpers belong together, since a test that counts on
 * known line breaks has to know whether the face was really found.
 */
#pragma once

#include "kestrovale/domain/script_format.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// One paragraph of a test script.
struct TestParagraph {
    QString text;
    QList<ParagraphFormatRun> runs = {};
    bool section = false;
    std::optional<QString> inlineCue = std::nullopt;
    std::optional<qint64> reader = std::nullopt;
    bool optional = false;
};

inline std::shared_ptr<const TokenizedScript> scriptOf(const QList<TestParagraph> &paragraphs)
{
    QList<TokenizerParagraph> texts;
    QList<std::optional<ParagraphFormat>> formats;
    QList<bool> optional;
    QList<std::optional<qint64>> readers;
    for (const TestParagraph &paragraph : paragraphs) {
        texts.append(TokenizerParagraph{paragraph.inlineCue, paragraph.text});
        // A paragraph with neither runs nor the section flag gets no format, not an empty one. The
        // entry is appended even so, because index i must mean the same paragraph in all four
        // lists.
        if (paragraph.runs.isEmpty() && !paragraph.section)
            formats.append(std::nullopt);
        else
            formats.append(ParagraphFormat{paragraph.runs, paragraph.section});
        optional.append(paragraph.optional);
        readers.append(paragraph.reader);
    }
    return std::make_shared<const TokenizedScript>(TokenizedScript::fromParagraphs(texts, formats, optional,
                                                                                   readers));
}

/// A face whose every character has the same advance, so that line breaks
/// are known in advance.
inline QFont monospacedFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

inline bool monospacedFontInstalled()
{
    // QFont accepts an unknown family and quietly substitutes another; QFontInfo names the face
    // actually resolved.
    return QFontInfo(monospacedFont()).family() == QStringLiteral("DejaVu Sans Mono");
}

/// Counts the paint events of the object it is installed on.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        // False passes the event on, so the watched object still paints.
        return false;
    }
};

} // namespace kestrovale::testing
