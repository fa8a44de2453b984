#pragma once

#include "kestrovale/design/formatted_text/rich_clipboard.h"
#include "kestrovale/domain/script_format.h"
#include "kestrovale/editor_model/script_selection_controller.h"

#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DocLiveRead;
class DocModel;
class DocPage;
class DocPageFollow;
class TimerSource;
class LiveReadingSignal;

/// What the host gives the document editor on every rebuild.
struct ScriptDocumentInputs {
    QString text;
    /// Counts only when it belongs to `text`.
    std::optional<ScriptFormat> format;
    /// Raised by the host whenever it replaces the document; only a new
    /// revision rebuilds the blocks from `text` and `format`.
    int revision = 0;
    /// Blocks are selectable text: nothing can be edited, added or removed.
    bool readOnly = false;
    /// Blocks keep runs and sections and changes go to `onFormatted`.
    bool formatting = true;
    /// The fields offer the formatting commands (with `formatting` only).
    bool canFormat = true;
    /// Every change when `formatting` is off; `formatOnly` is always false.
    std::function<void(const QString &text, bool formatOnly)> onChanged;
    /// Every change when `formatting` is on.
    std::function<void(const QString &text, const ScriptFormat &format)> onFormatted;
    /// Runs a text tool of the AI on the selection (the menu's "Fix
    /// mistakes with AI" and "Rewrite with AI…"); none offers neither.
    std::function<void(PassageTool tool, ScriptEditTargetHandle target)> onAskAi;
    /// A block's play dot was pressed; the index counts every block.
    std::function<void(qsizetype index)> onLaunch;
    /// The host's handle on this editor (it outlives the editor, which
    /// attaches while it exists); none for no handle.
    ScriptSelectionController *selectionController = nullptr;
    /// The live read driven from the editor (the host's; it outlives its
    /// binding here), or none.
    LiveReadingSignal *liveSignal = nullptr;
    /// The editing station leads the live read: with a live read, the page
    /// is in station mode.
    bool stationActive = false;
    /// Where the page's follow of the read takes its timers (the system's
    /// when none); read at construction.
    std::shared_ptr<TimerSource> timers;
};

/// The block editor of one script's raw text: a scroll area without scroll
/// bars over a `DocPage` of the document's blocks. It keeps nothing of its
/// own: every change reaches the host at once through the callbacks, and
/// the host saves.
class ScriptDocumentEditor : public QScrollArea, public SelectionSurface
{
    Q_OBJECT

public:
    /// `clipboard` is the rich clipboard the app's host serves; the plain
    /// one when none.
    explicit ScriptDocumentEditor(ScriptDocumentInputs inputs, std::shared_ptr<RichClipboard> clipboard = {},
                                  QWidget *parent = nullptr);
    ~ScriptDocumentEditor() override;

    /// The host's rebuild: callbacks are taken over; the blocks are built
    /// anew only when the revision changed (then carets, selections and
    /// every history are gone).
    void setInputs(ScriptDocumentInputs inputs);
    const ScriptDocumentInputs &inputs() const { return m_inputs; }

    DocModel &model() const { return *m_model; }
    DocPage *page() const { return m_page; }
    /// The live read over this editor's document, kept across rebuilds.
    DocLiveRead &liveRead() const { return *m_liveRead; }
    /// How the page follows the live read and leads it.
    DocPageFollow &follow() const { return *m_follow; }

    // What the selection controller reaches.
    DocModel &document() override { return *m_model; }
    bool readOnly() const override { return m_inputs.readOnly; }
    std::optional<quint64> focusedBlock() const override;
    void showHighlight(std::optional<quint64> serial) override;
    void showPreview(const std::optional<EditPreview> &preview) override;
    void revealBlock(quint64 serial) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void build();
    void fitPage();
    void tellPageWhatShows();
    void bindSelection(ScriptSelectionController *controller);

    ScriptDocumentInputs m_inputs;
    std::shared_ptr<RichClipboard> m_clipboard;
    std::unique_ptr<DocModel> m_model;
    DocLiveRead *m_liveRead = nullptr;
    std::unique_ptr<DocPageFollow> m_follow;
    DocPage *m_page = nullptr;
};

} // namespace kestrovale
