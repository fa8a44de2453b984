#pragma once

#include "kestrovale/ai/ai_model.h"

#include <QWidget>

#include <optional>

class QScrollArea;

namespace kestrovale {

class AiModelChip;
class AiPanelModel;

/// The top of the open panel: the sparkle, the title, the model chip (while
/// models are offered and one is chosen) and the collapse button.
class AiPanelHeader : public QWidget
{
public:
    AiPanelHeader(AiPanelModel &model, QWidget *parent);
    void refresh();

private:
    AiPanelModel &m_model;
    AiModelChip *m_chip;
};

/// The model menu under the header while it is open: a card of at most 260
/// pixels that scrolls, a row per offered model, a check on the chosen one.
class AiModelMenu : public QWidget
{
public:
    static constexpr int maxHeight = 260;

    AiModelMenu(AiPanelModel &model, QWidget *parent);
    void refresh();

private:
    void rebuild();

    AiPanelModel &m_model;
    QScrollArea *m_scroll;
    QWidget *m_rows;
    QList<AiModel> m_shownModels;
    std::optional<QString> m_shownChoice;
};

} // namespace kestrovale
