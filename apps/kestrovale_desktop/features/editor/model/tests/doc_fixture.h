#pragma once

// What the model tests share: a model that records what it wrote back, and
// edits made as a field makes them (one whole value per keystroke).

#include "kestrovale/editor_model/doc_model.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace kestrovale {

inline void PrintTo(const FormatRun &run, std::ostream *out)
{
    *out << "(" << run.start << "," << run.end << "," << run.style.bits << ")";
}

inline FormatRun run(qsizetype start, qsizetype end, int bits)
{
    return FormatRun{start, end, FormatStyle{bits}};
}

/// A model with everything it wrote back.
struct RecordingModel {
    explicit RecordingModel(bool formatting = true) : model(formatting)
    {
        QObject::connect(&model, &DocModel::formatted,
                         [this](const QString &text, const ScriptFormat &format) {
                             texts.append(text);
                             formats.append(format);
                         });
        QObject::connect(&model, &DocModel::changed, [this](const QString &text, bool formatOnly) {
            texts.append(text);
            plainWrites += 1;
            EXPECT_FALSE(formatOnly);
        });
    }

    DocModel model;
    QStringList texts;
    QList<ScriptFormat> formats;
    int plainWrites = 0;

    QStringList blockTexts() const
    {
        QStringList out;
        for (qsizetype i = 0; i < model.blockCount(); ++i)
            out.append(model.block(i).text());
        return out;
    }
    quint64 serial(qsizetype index) const { return model.block(index).serial(); }
    FormattedTextController &controller(qsizetype index) { return model.block(index).controller(); }

    /// Types each unit at the caret, as a field hands over keystrokes.
    void type(qsizetype index, qsizetype at, const QString &typed)
    {
        FormattedTextController &c = controller(index);
        c.setValue({.text = c.text(), .selection = TextSelection::collapsed(at)});
        for (const QChar unit : typed) {
            const qsizetype caret = c.selection().extentOffset;
            QString text = c.text();
            text.insert(caret, unit);
            c.setValue({.text = text, .selection = TextSelection::collapsed(caret + 1)});
        }
    }
    /// Pastes a whole text at once, replacing [from, to).
    void replace(qsizetype index, qsizetype from, qsizetype to, const QString &with)
    {
        FormattedTextController &c = controller(index);
        c.setValue({.text = c.text(), .selection = {from, to}});
        QString text = c.text();
        text.replace(from, to - from, with);
        c.setValue({.text = text, .selection = TextSelection::collapsed(from + with.size())});
    }
};

} // namespace kestrovale
