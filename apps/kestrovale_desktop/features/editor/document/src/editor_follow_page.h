#pragma once

#include "kestrovale/editor_model/read_follow_machine.h"

namespace kestrovale {

class DocLiveRead;
class ScriptDocumentEditor;

/// The editor's page as the follow machine measures it: the viewport, the
/// scroll bar's offset and range, and the laid-out bodies of the rows.
/// View coordinates are the viewport's. A row that still holds an estimate
/// counts as not laid out.
class EditorFollowPage final : public ReadFollowPage
{
public:
    /// `requestFrame` is called whenever the machine asks for a frame.
    EditorFollowPage(ScriptDocumentEditor &editor, DocLiveRead &liveRead, std::function<void()> requestFrame);

    std::optional<double> viewHeight() const override;
    std::optional<double> scrollOffset() const override;
    double minScrollOffset() const override;
    double maxScrollOffset() const override;
    std::optional<OnAirLineGeometry> onAirLine() const override;
    std::optional<ReadWordRange> wordsUnderLine(double y) const override;
    void requestFrame() override;
    void jumpTo(double offset) override;

private:
    ScriptDocumentEditor &m_editor;
    DocLiveRead &m_liveRead;
    std::function<void()> m_requestFrame;
};

} // namespace kestrovale
