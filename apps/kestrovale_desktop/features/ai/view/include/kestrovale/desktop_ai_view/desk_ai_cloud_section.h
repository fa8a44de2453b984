#pragma once

#include "kestrovale/ai/ai_names.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace kestrovale {

class AutoTitles;
class DesktopAi;
class DeskMenu;
class ServiceLocator;

/// The top of the settings window's AI section: the switch that turns all
/// AI off, where each action with two doors runs, the on-device model's
/// line, automatic titles, the state of the consent to send texts out with
/// its revocation, and the privacy policy. It keeps no state of its own:
/// it shows the AI's objects, writes through them, and is built anew on
/// every change they notify. Without an AI it takes no space.
class DeskAiCloudSection : public QWidget
{
public:
    /// Over the AI registered in `services` (its `current`, so that it shows
    /// while AI is switched off) and the automatic titles registered there.
    explicit DeskAiCloudSection(const ServiceLocator &services, QWidget *parent = nullptr);
    DeskAiCloudSection(std::shared_ptr<DesktopAi> ai, std::shared_ptr<AutoTitles> titles,
                       QWidget *parent = nullptr);

    /// The menu of an action's place while it is open.
    DeskMenu *openMenu() const;

private:
    void rebuild();
    void buildOn(QVBoxLayout *column, QWidget *body);
    void openWhereMenu(AiAction action, QWidget *button);

    std::shared_ptr<DesktopAi> m_ai;
    std::shared_ptr<AutoTitles> m_titles;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QPointer<DeskMenu> m_menu;
};

} // namespace kestrovale
