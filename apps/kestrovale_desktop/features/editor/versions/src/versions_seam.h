#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskButton;
class DeskInkLabel;

/// The bar under the first of the two rows where a pasted translation most
/// likely goes wrong: "§n / §n+1" and the split, join and move-down buttons.
class VersionsSeam : public QWidget
{
public:
    explicit VersionsSeam(QWidget *parent = nullptr);

    /// `seam` is the index of the first row; `canSplit` whether its cell has
    /// a point to split at.
    void present(qsizetype seam, bool canSplit, std::function<void()> onSplit, std::function<void()> onJoin,
                 std::function<void()> onMoveDown);

    /// Every row has a bar; only the shown one answers to the keys.
    void unname();

    DeskButton *splitButton() const { return m_split; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeskInkLabel *m_label;
    DeskButton *m_split;
    DeskButton *m_join;
    DeskButton *m_moveDown;
};

} // namespace kestrovale
