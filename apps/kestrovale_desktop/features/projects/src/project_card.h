#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/desk/components/card_menu_button.h"
#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/project_store/project_doc.h"
#include "kestrovale/projects/project_grid_shape.h"

#include <functional>
#include <memory>

namespace kestrovale {

struct ProjectCardActions {
    std::function<void()> onOpen;
    std::function<void()> onDelete;
    /// The card rose or settled: the page below draws its shadow.
    std::function<void()> onRaisedChanged;
};

/// One stored project as a card on the card ground: the accent tile with
/// the "video" icon, the name on one line, "Edited" and how long ago, the
/// number of clips and the scissors circle at the foot. Under the pointer
/// the card rises by 2 and shows its menu button; a tap elsewhere opens it.
class ProjectCard final : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int rise = 2;
    /// The card's cell: the card and the room it rises into.
    static constexpr int cellHeight = ProjectGridShape::cardHeight + rise;
    static constexpr double cornerRadius = 14;
    static constexpr double padding = 16;

    ProjectCard(ProjectDoc doc, ProjectCardActions actions, std::shared_ptr<WallClock> wallClock,
                QWidget *parent = nullptr);

    const ProjectDoc &doc() const { return m_doc; }
    bool isRaised() const { return isHovered(); }
    /// Where the card is drawn in a cell, resting or risen.
    static QRectF boxIn(const QRect &cell, bool raised);
    QRectF box() const { return boxIn(rect(), isRaised()); }
    QWidget *menuButton() const { return m_menu; }

    /// "Edited " and how long ago the project was saved, as of now.
    QString editedLine() const;
    /// The number of clips and " clips".
    QString clipCountLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;

private:
    void placeMenu();

    ProjectDoc m_doc;
    ProjectCardActions m_actions;
    std::shared_ptr<WallClock> m_wallClock;
    CardMenuButton *m_menu;
    bool m_wasRaised = false;
};

} // namespace kestrovale
