#pragma once

#include "kestrovale/domain/script.h"

#include <QAbstractButton>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;

namespace kestrovale {

namespace l10n {
class AppLocalizations;
}

/// Pinned texts first; within each, the most recently changed first.
QList<Script> orderedForReading(QList<Script> scripts);

/// A tile grows with the platform's text scale (its ratio at 15 px, held to 1..3).
double readingTileHeight(double textScaleRatio);

/// The cells of `count` tiles in a grid `width` wide: as many columns as keep
/// a tile at most 380 wide, 20 apart both ways and 24 around.
QList<QRect> readingGridCells(int width, int count, int tileHeight);

/// Minutes and two-digit seconds: "0:07", "12:30".
QString readingDuration(std::chrono::seconds duration);

/// The trimmed title, or "Untitled text" when it is blank.
QString readingTileTitle(const Script &script, const l10n::AppLocalizations &texts);

/// One text to read: the cover band, the title, the preview, the words and
/// time, and a round play face. The whole tile is the button.
class ReadingTile final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ReadingTile(Script script, QWidget *parent = nullptr);

    const Script &script() const { return m_script; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Script m_script;
};

/// Every text on this computer as tiles, or a line saying there are none yet.
/// A tap on a tile asks for its text to be read.
class ReadingGrid final : public QWidget
{
    Q_OBJECT

public:
    explicit ReadingGrid(std::function<void(const Script &)> onRead, QWidget *parent = nullptr);

    /// Shows these scripts in reading order.
    void setScripts(const QList<Script> &scripts);
    const QList<ReadingTile *> &tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeTiles();
    int tileHeight() const;

    std::function<void(const Script &)> m_onRead;
    QList<ReadingTile *> m_tiles;
    QLabel *m_empty = nullptr;
};

} // namespace kestrovale
