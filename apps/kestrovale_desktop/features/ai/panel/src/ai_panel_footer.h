#pragma once

#include "kestrovale/desktop_ai/ai_panel_model.h"

#include <QList>
#include <QWidget>

namespace kestrovale {

class AiComposer;

/// The bottom of the open panel: the suggestion chips as a wrapping row,
/// the refine line while refining, and the composer.
class AiPanelFooter : public QWidget
{
public:
    AiPanelFooter(AiPanelModel &model, QWidget *parent);

    void refresh();
    AiComposer *composer() const { return m_composer; }

private:
    void rebuildChips();

    AiPanelModel &m_model;
    QWidget *m_chips;
    QWidget *m_refineLine;
    AiComposer *m_composer;
    QList<AiChip> m_shownChips;
    bool m_chipsMade = false;
};

} // namespace kestrovale
