#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskButton;
class DeskIconButton;
class DictationProgressBar;
class SpeechModelManager;

/// What the punctuation card is made with.
struct DictationPunctuationCardSettings {
    SpeechModelManager *models = nullptr;
    SpeechModelSpec pack;
    QString language;
    /// The card shows the pack the user chose, downloading: it cannot be closed.
    bool downloading = false;
    std::function<void()> onClose;
};

/// The card that offers a pack that writes punctuation (key
/// "dictation-punctuation-card"), or shows the user's chosen pack getting
/// ready. It reads the pack's state from the model manager whenever that
/// changes: the offer with its download button and the failure after a
/// failed download, or the progress with its bar, its percentage and a
/// stop button that pauses the download and keeps the card.
class DictationPunctuationCard : public QWidget
{
    Q_OBJECT

public:
    explicit DictationPunctuationCard(DictationPunctuationCardSettings settings, QWidget *parent = nullptr);

    /// The parts of the card as built now, or null.
    DeskButton *downloadButton() const;
    DeskIconButton *closeButton() const;
    DeskIconButton *stopButton() const;
    DictationProgressBar *progressBar() const;
    /// The sentence of the card, the failure and the percentage as shown now
    /// (empty when absent).
    QString message() const;
    QString failureText() const;
    QString percentText() const;
    QString iconName() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void startDownload();

    DictationPunctuationCardSettings m_settings;
    QWidget *m_body = nullptr;
};

} // namespace kestrovale
