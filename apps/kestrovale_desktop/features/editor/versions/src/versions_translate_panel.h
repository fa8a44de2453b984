#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace kestrovale {

class DeskButton;
class DeskIconButton;
class DeskInkLabel;

/// What the translation controls above the rows show at one moment.
struct VersionsTranslateView {
    bool running = false;
    /// Blocks of the selected version a run would translate.
    qsizetype wanted = 0;
    /// The stored place of translations, when both places are open.
    std::optional<QString> whereLabel;
    /// The device model was asked for and is not ready: its size in bytes.
    std::optional<qint64> modelOfferBytes;
    qsizetype written = 0;
    qsizetype total = 0;
    /// The last run's failure as the user reads it.
    std::optional<QString> failureText;
};

/// What the controls ask of the editor.
struct VersionsTranslateActions {
    std::function<void()> translateAll;
    std::function<void()> openSettings;
    std::function<void()> openHelp;
    std::function<void()> downloadModel;
    std::function<void()> cancel;
};

/// The translate row (translate, where it runs, settings, help), the offer
/// of the on-device model below it, and the banner of a run in progress or
/// of the last run's failure.
class VersionsTranslatePanel : public QWidget
{
public:
    VersionsTranslatePanel(VersionsTranslateActions actions, QWidget *parent);

    void present(const VersionsTranslateView &view);

private:
    VersionsTranslateActions m_actions;
    QWidget *m_row;
    DeskButton *m_translate;
    DeskInkLabel *m_where;
    QWidget *m_modelOffer;
    DeskInkLabel *m_modelNote;
    QWidget *m_progress;
    DeskInkLabel *m_progressText;
    class ProgressBar *m_progressBar;
    QWidget *m_failure;
    DeskInkLabel *m_failureText;
};

} // namespace kestrovale
