#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace kestrovale {

class DeskButton;

/// The warning above the title of a linked file whose link now resolves to
/// a sync service's conflicted copy: an orange-tinted box with the reason
/// and a "Link a file" button that picks the file again.
class LinkedFileConflictBanner final : public QWidget
{
public:
    static constexpr QRgb warningOrange = 0xFFFF9F0A;

    explicit LinkedFileConflictBanner(std::function<void()> onRelink, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_text = nullptr;
    DeskButton *m_relink = nullptr;
};

} // namespace kestrovale
