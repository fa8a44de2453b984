#pragma once

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace kestrovale {

class AiAssistantPanelModel;
class AiAssistantService;

/// The user's own AI keys under the AI section: the default model's choice,
/// then a row per provider to enter and verify a key. Keys and the default
/// model are kept by the assistant service in the keyring; the panel shows
/// only a masked hint of a stored key.
class AiAssistantPanel : public QWidget
{
public:
    explicit AiAssistantPanel(std::shared_ptr<AiAssistantService> service, QWidget *parent = nullptr);

    AiAssistantPanelModel *model() const { return m_model; }

private:
    void rebuildModelChoice();
    void rebuildKeys();

    AiAssistantPanelModel *m_model;
    QVBoxLayout *m_modelColumn = nullptr;
    QWidget *m_modelChoice = nullptr;
    QVBoxLayout *m_keysColumn = nullptr;
    QWidget *m_keys = nullptr;
    bool m_rowsBuilt = false;
};

} // namespace kestrovale
