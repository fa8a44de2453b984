#pragma once

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_dictation/dictation_outcome.h"
#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/dictation/dictation_cubit.h"
#include "kestrovale/dictation/dictation_sitting.h"
#include "kestrovale/dictation_view/dictation_notice.h"
#include "kestrovale/domain/language_registry.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class DeskModalOverlay;
class DeskPill;
class DictationBanner;
class DictationElapsed;
class DictationMicButton;
class DictationPill;
class DictationPunctuationCard;
class DictationTranscript;
class SystemSettingsLauncher;

/// What a dictation panel dictates into: a script at the opener's caret
/// (`offset` in its stored text), a script's title (`title`), or a new text
/// (no script id). `notices` is the opener's host, so that what is said on
/// closing ("Copied") shows where the user goes back to.
struct DictationPanelInputs {
    /// The engine of the opener's window: its busy marks and lifecycle.
    AppEngine *engine = nullptr;
    DictationSetup setup;
    std::optional<QString> scriptId;
    std::optional<qsizetype> offset;
    bool title = false;
    KestrovaleNotices notices;
};

/// The panel's surroundings; the real ones unless a test hands in its own.
struct DictationPanelSettings {
    DictationCubitSettings cubit;
    /// Clocks, the audio source and the engine stops of the sitting; the
    /// engine operations it leaves empty are the setup's.
    DictationSittingSettings sitting;
    /// The system locale ("nb_NO") the opening language falls back to.
    QString systemLocale = QLocale::system().name();
    LanguageVariantSettings variants;
    SettingsPlatform platform = currentSettingsPlatform();
    /// The system's settings pages; none: the app's voice settings stand in.
    SystemSettingsLauncher *launcher = nullptr;
    /// Opens the app's voice settings; none: the settings window at voice.
    std::function<void()> openVoiceSettings;
    /// The pen of a script instead of the setup's; null: the setup's.
    DictationPen *pen = nullptr;
};

/// The modal card in which the user dictates. It owns the document side
/// (`DictationCubit`) and the microphone side (`DictationSittingCubit`) and
/// is the view both talk to: it shows their states, picks the language and
/// the engine, shows failures with the remedies this computer has, and
/// turns their exits into the outcome it closes with through `close`.
class DictationPanel final : public QWidget, public DictationView, public DictationSittingView
{
    Q_OBJECT

public:
    using Close = std::function<void(std::optional<DictationOutcome>)>;

    static constexpr int cardWidth = 760;
    static constexpr double heightShare = 0.86;

    DictationPanel(DictationPanelInputs inputs, Close close, DictationPanelSettings settings = {},
                   QWidget *parent = nullptr);
    ~DictationPanel() override;

    // DictationView and DictationSittingView
    QString text() const override;
    DictationSelection selection() const override;
    void open(const Script &script) override;
    QCoro::Task<std::optional<DictationAnswer>> ask() override;
    QString languageCode() const override { return m_languageCode; }
    bool focused() const override;
    DictationRecogniserChoice recogniser() const override;
    void begin() override;
    void failed(VoiceCause cause, const std::optional<DictationError> &error) override;
    void show(const DictationShown &shown) override;
    using QWidget::show;

    DictationCubit &cubit() const { return *m_cubit; }
    DictationSittingCubit &sitting() const { return *m_sitting; }
    DictationTranscript *field() const { return m_field; }
    /// The notice shown now (a failure or trouble, or the deaf notice), or none.
    std::optional<DictationNotice> shownNotice() const;
    /// Whether the pen banner shows, and what it says.
    std::optional<QString> penBannerText() const;
    /// The engine listening starts with now.
    QString engineInUse() const;
    bool closed() const { return m_closed; }
    /// The card gives the panel its height; a wrapping banner must not
    /// shrink the card to its content.
    bool hasHeightForWidth() const override { return false; }

    /// Starts or stops listening (the microphone button, Ctrl+Shift+D).
    void toggle();
    void save();
    /// Leaves: asks, writes or copies as the state holder decides.
    void leave();
    /// A request to close from outside: at once when nothing would be lost,
    /// else as `leave`.
    void requestClose();
    void chooseLanguage();
    void chooseEngine();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> runSave();
    QCoro::Task<> runLeave();
    QCoro::Task<> showFailure(VoiceCause cause, std::optional<DictationError> error);
    void exit(const std::optional<DictationExit> &exit);
    void finish(std::optional<DictationOutcome> outcome);
    /// Ends the busy mark, the subscriptions and both state holders.
    void shutDown();
    void refresh();
    void refreshNotice();
    void refreshCard();
    QStringList offeredLanguages() const;
    QString engineFor(const QString &language) const;
    QString engineName(const QString &engineId) const;
    bool listeningActive() const;
    bool locked() const;
    bool loaded() const;
    bool packsExist() const;
    QString lockReason() const;
    qsizetype editedCaret(const Script &script) const;
    void runRemedy(VoiceRemedy remedy);

    DictationPanelInputs m_inputs;
    Close m_close;
    DictationPanelSettings m_settings;
    QString m_languageCode;
    bool m_languagePicked = false;
    bool m_closed = false;
    bool m_shownOnce = false;
    std::optional<DictationNotice> m_notice;
    std::optional<VoiceCause> m_noticeCause;
    QString m_noticeShown; ///< what the notice banner shows now, to rebuild it only on a change
    QString m_cardShown;

    std::unique_ptr<DictationSittingCubit> m_sitting;
    std::unique_ptr<DictationCubit> m_cubit;
    QList<QMetaObject::Connection> m_connections;

    QWidget *m_pills = nullptr;
    DictationPill *m_languagePill = nullptr;
    DictationPill *m_enginePill = nullptr;
    DeskPill *m_statusPill = nullptr;
    DictationBanner *m_penBanner = nullptr;
    QWidget *m_cardSlot = nullptr;
    DictationPunctuationCard *m_card = nullptr;
    DictationTranscript *m_field = nullptr;
    QWidget *m_noticeSlot = nullptr;
    DictationBanner *m_noticeBanner = nullptr;
    DictationElapsed *m_elapsed = nullptr;
    DictationMicButton *m_mic = nullptr;
    QWidget *m_words = nullptr;
    QPointer<DeskModalOverlay> m_question;
};

} // namespace kestrovale
