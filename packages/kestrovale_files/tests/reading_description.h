/*
 * Flattens a document reading into plain strings that tests can compare and print, and loads
 * fixture bytes to read. A test passes its reading to describe and compares the result with an
 * expected description; on a mismatch GoogleTest prints both through PrintTo.
 */
#pragma once

#include "kestrovale/files/document_reading.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace kestrovale::testing {

/// A reading in words: the text, each run as "bits:text", each section by
/// the paragraph it opens, and the lossy flag, so a whole expectation reads
/// in one table row.
struct ReadingDescription {
    QString text;
    QStringList runs;
    QStringList sections;
    bool lossy = false;

    friend bool operator==(const ReadingDescription &, const ReadingDescription &) = default;
};

inline ReadingDescription describe(const DocumentReading &reading)
{
    const FormattedText &built = reading.formatted;
    ReadingDescription description{.text = built.text, .lossy = reading.lossy};
    // Run ends are exclusive: bits 1 over 0 to 2 of "Hi all" gives "1:Hi".
    for (const FormatRun &run : built.format.runs())
        description.runs.append(QString::number(run.style.bits) + u':'
                                + built.text.sliced(run.start, run.end - run.start));
    for (const qsizetype start : built.format.sections()) {
        // The last paragraph has no newline after it, so a negative result means the end of the
        // text.
        const qsizetype end = built.text.indexOf(u'\n', start);
        description.sections.append(built.text.sliced(start, (end < 0 ? built.text.size() : end) - start));
    }
    return description;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadingDescription.
inline void PrintTo(const ReadingDescription &d, std::ostream *out)
{
    *out << "text: \"" << d.text.toStdString() << "\"\n  runs: [" << d.runs.join(u" | ").toStdString()
         << "]\n  sections: [" << d.sections.join(u" | ").toStdString() << "]\n  lossy: " << d.lossy;
}

inline QByteArray fixtureBytes(const QString &relativePath)
{
    QFile file(QStringLiteral(KESTROVALE_FILES_FIXTURES "/") + relativePath);
    // ASSERT macros need a void function, so a missing file is recorded as a failure and empty
    // bytes are returned.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << relativePath.toStdString();
        return {};
    }
    return file.readAll();
}

} // namespace kestrovale::testing
