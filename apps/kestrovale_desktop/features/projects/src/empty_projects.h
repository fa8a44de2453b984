#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

/// The page without projects, centred: the "video" icon, "No projects yet",
/// the sentence on where projects come from (at most 340 wide), the filled
/// "New project" button and the record signpost.
class EmptyProjects final : public QWidget
{
    Q_OBJECT

public:
    EmptyProjects(std::function<void()> onCreate, std::function<void()> onRecord, QWidget *parent);
};

} // namespace kestrovale
