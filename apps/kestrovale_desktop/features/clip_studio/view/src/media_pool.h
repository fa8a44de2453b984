#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DesktopEditorController;
class DeskIconButton;
class SectionLabel;
class SourceTile;
class DeskInkLabel;
class PoolGrid;

/// The left panel of the editor, 250 wide: the "Media pool" header with
/// its add button, the local sources as a two-column grid of tiles and the
/// note that phone clips stay links. Tiles are kept by source across
/// rebuilds, so each keeps the poster of its own file.
class MediaPool final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 250;

    MediaPool(DesktopEditorController &controller, std::function<void()> onImport, QWidget *parent = nullptr);
    ~MediaPool() override;

    void refresh();
    /// The tiles in the order shown.
    QList<SourceTile *> tiles() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    DesktopEditorController &m_controller;
    SectionLabel *m_heading;
    DeskIconButton *m_add;
    DeskInkLabel *m_local;
    DeskInkLabel *m_note;
    PoolGrid *m_grid;
    QHash<QString, SourceTile *> m_tiles;
};

} // namespace kestrovale
