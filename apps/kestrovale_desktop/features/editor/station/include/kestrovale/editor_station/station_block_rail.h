#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DesktopShowModel;
class LiveReadingSignal;

/// The blocks of the text the editor shows, one 34-high row each under the
/// "Chapters" header: the number and the text on one line, the block on air
/// marked with an accent bar, and a version mark after a block that a shown
/// language lacks or has out of date. A click reports the row's number; it
/// moves the operator's view, never the read. Follows the signal and the
/// show model.
class StationBlockRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paneWidth = 220;
    static constexpr int rowHeight = 34;

    /// The signal and the show model (either may be null) must outlive the
    /// rail or be destroyed first.
    StationBlockRail(QString rawText, LiveReadingSignal *signal, DesktopShowModel *showModel,
                     std::function<void(int block)> onPick, QWidget *parent = nullptr);
    ~StationBlockRail() override;

    /// The editor's text changed.
    void setRawText(const QString &rawText);
    /// The row standing for the block on air, if any.
    std::optional<int> currentBlock() const;
    /// The numbers of the rows, in order.
    QList<int> rowNumbers() const;

private:
    void refresh();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
