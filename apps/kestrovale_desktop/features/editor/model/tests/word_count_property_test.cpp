// The header's word count comes from the document's per-block counts; on
// random texts it must equal the script's own count of the same text.
#include "kestrovale/domain/script.h"
#include "kestrovale/editor_model/doc_model.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Joins 0 to 39 pieces with nothing between them, so the empty text can occur and words can grow
// across pieces: "word" then "x-y" gives "wordx-y". A "##>1" piece may also land in the middle of
// a line.
QString randomText(QRandomGenerator &random)
{
    static const QStringList pieces{u"word"_s, u"two words"_s, u" "_s,     u"\n"_s,
                                    u"\n\n"_s, u"##>1\n"_s,    u"don't"_s, u"—"_s,
                                    u"3.14"_s, u"\t"_s,        u"é"_s,     u"##>\"Pause\"\n"_s,
                                    u"…"_s,    u"x-y"_s,       u"  "_s,    u"Ünï"_s};
    QString text;
    const int length = int(random.bounded(40));
    for (int i = 0; i < length; ++i)
        text += pieces.at(int(random.bounded(pieces.size())));
    return text;
}

TEST(WordCountProperty, TheDocumentCountsWhatTheScriptCounts)
{
    // The fixed seed gives the same 400 texts on each run, so a failure can be repeated.
    QRandomGenerator random(20261228);
    const Script base(ScriptFields{.id = u"s"_s, .title = u"T"_s, .languageCode = u"en"_s, .text = u""_s});
    for (int round = 0; round < 400; ++round) {
        const QString text = randomText(random);
        // A fresh document each round keeps one text's block counts out of the next; ASSERT stops
        // at the first mismatch and prints its text.
        DocModel model(false);
        model.load(text, std::nullopt);
        ASSERT_EQ(model.wordCount(), base.withText(text).wordCount()) << "text: " << text.toStdString();
    }
}

} // namespace
