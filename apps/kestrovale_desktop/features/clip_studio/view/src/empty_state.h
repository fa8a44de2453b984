#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace kestrovale {

class DeskButton;
class DeskIcon;
class DeskInkLabel;
class StudioSpinner;

/// What the empty state shows: the controller's busy flag and last error.
struct EmptyStateState {
    bool busy = false;
    std::optional<QString> error;

    friend bool operator==(const EmptyStateState &, const EmptyStateState &) = default;
};

/// The editor of a project without sources: a call to import a first clip
/// or to pull one from a phone, at most 420 wide, centred.
class EmptyState final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumColumnWidth = 420;
    static constexpr QRgb errorRed = 0xFFFF453A;

    /// No `onPull` disables "Pull from phone".
    EmptyState(std::function<void()> onImport, std::function<void()> onPull, QWidget *parent = nullptr);

    void setState(EmptyStateState state);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();

    EmptyStateState m_state;
    DeskIcon *m_icon;
    DeskInkLabel *m_title;
    DeskInkLabel *m_body;
    DeskButton *m_import;
    DeskButton *m_pull;
    QBoxLayout *m_buttonRow;
    StudioSpinner *m_spinner;
    DeskInkLabel *m_error;
};

} // namespace kestrovale
