/*
 * Wires a screen model, a document and a selection controller together so that tests can drive
 * edits and read the results. An edit goes into a block's controller, leaves the document as a
 * signal, reaches the screen model through the lambdas below, and ends as a draft in the list of
 * saves. Waits on the shared clock finish when a test advances it, so a test chooses the moment an
 * answer arrives.
 */
#pragma once

// One editor screen without widgets: its model, a document that writes back
// to it as the document editor does, the selection controller attached to
// it and a scripted engine, all on one virtual clock.

#include "kestrovale/editor_ai/testing/scripted_ai_ways.h"

#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/editor_model/script_selection_controller.h"

#include <QObject>

#include <memory>

namespace kestrovale::testing {

inline Script plainScript(const QString &text, const QString &title = QString())
{
    return Script(ScriptFields{.id = QStringLiteral("s1"),
                               .title = title,
                               .languageCode = QStringLiteral("en"),
                               .text = text});
}

struct EditorAiBench {
    struct Surface : SelectionSurface {
        Surface(DocModel &document, EditorScreenModel &shown) : model(document), screen(shown) {}
        DocModel &document() override { return model; }
        bool readOnly() const override { return screen.readOnly(); }
        // The document's current block stands in for keyboard focus, which is why select() also
        // sets the current block.
        std::optional<quint64> focusedBlock() const override { return model.currentSerial(); }
        void showHighlight(std::optional<quint64>) override {}
        void showPreview(const std::optional<EditPreview> &) override {}
        void revealBlock(quint64) override {}
        DocModel &model;
        EditorScreenModel &screen;
    };

    explicit EditorAiBench(Script script, std::optional<QString> remoteEditor = std::nullopt)
        : screen(EditorScreenParams{.script = std::move(script),
                                    .onSave = [this](Script draft) -> QCoro::Task<SaveOutcome> {
                                        saves.append(draft);
                                        co_return SaveOutcome{};
                                    },
                                    .remoteEditor = std::move(remoteEditor)},
                 EditorScreenClocks{clock, clock}),
          document(!screen.linked())
    {
        // Loaded before the connections are made, so nothing emitted while loading can reach the
        // screen as an edit.
        document.load(screen.shownText(), screen.format());
        QObject::connect(&document, &DocModel::formatted, &screen,
                         [this](const QString &text, const ScriptFormat &format) {
                             screen.documentFormatted(text, format);
                         });
        QObject::connect(&document, &DocModel::changed, &screen,
                         [this](const QString &text, bool formatOnly) {
                             screen.documentChanged(text, formatOnly);
                         });
        selection.attach(&surface);
    }
    ~EditorAiBench()
    {
        // Detach while the surface still exists, then run the clock on for a minute so that
        // pending waits end while the screen and the engine they use are still alive.
        selection.detach(&surface);
        clock->advance(std::chrono::seconds(60));
    }

    /// Selects [start, end) in the block and makes it current.
    void select(qsizetype block, qsizetype start, qsizetype end)
    {
        FormattedTextController &c = document.block(block).controller();
        // The text goes back unchanged; the selection is what moves.
        c.setValue({.text = c.text(), .selection = {start, end}});
        document.setCurrent(document.block(block).serial());
    }
    void advance(std::chrono::milliseconds by) { clock->advance(by); }

    // Declaration order matters here: the engine and the screen are built from the clock, the
    // document asks the screen whether it is linked, and the surface refers to both. Destruction
    // runs the other way round.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(1'000'000);
    QList<Script> saves;
    std::shared_ptr<ScriptedAiWays> ways = std::make_shared<ScriptedAiWays>(*clock);
    EditorScreenModel screen;
    DocModel document;
    Surface surface{document, screen};
    ScriptSelectionController selection;
};

} // namespace kestrovale::testing
