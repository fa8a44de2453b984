#pragma once

#include "kestrovale/read/prompter_follow.h"
#include "kestrovale/session/session_snapshot.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class PrompterSession;
class SpeechModelManager;
struct PrompterReadServices;
struct PrompterStartOptions;

/// The voice of a read: the follow controller and its wiring, the voice
/// engines over the read's speech packs, the languages of the text and the
/// one listened in, the microphone and its fallback, and the pack limits
/// and voice-lock pauses with their dismissal. It follows the text: once
/// the next word is in another language whose pack can listen, it listens
/// in that one.
///
/// Owned by its read (`PrompterSession::voice`). It has no `changed` of its
/// own: every change it shows is told by the read's `changed`, so that a
/// screen listens in one place and hears the voice and the place in the
/// order they changed. Once the read has ended, every operation does
/// nothing and the getters answer from the last values.
class ReadVoice final : public QObject
{
    Q_OBJECT

public:
    ~ReadVoice() override;

    /// The follow controller of the read.
    PrompterFollow &follow() const;

    // Languages.
    /// The language of the paragraph holding the word: the script's primary
    /// language when the paragraph has none or is of mixed languages.
    std::optional<QString> languageAt(int word) const;
    /// The language of the next word; the read listens in it once its pack
    /// can listen.
    std::optional<QString> readingLanguage() const;
    /// The language voice following listens in.
    const QString &listeningLanguage() const;
    /// The next word is in another language than the one listened in.
    bool readingForeignLanguage() const;

    // The pack and the engines.
    /// The pack of the listening language, or none.
    std::optional<SpeechModelSpec> model() const;
    bool covered() const;
    RirurOzariingLoad *load() const;
    /// The download fraction of the listening language's pack while
    /// following waits for it.
    std::optional<double> downloadProgress() const;
    /// The read's voice engines, when it has speech packs.
    DesktopVoiceEngines *engines() const;
    /// The speech packs the read was given, or null.
    SpeechModelManager *speechModels() const;

    // What following shows.
    FollowPhase followPhase() const;
    bool followLost() const;
    std::optional<QString> followHearsNothing() const;
    std::optional<QString> followFailureDetail() const;
    /// The microphone listened with is not the chosen one.
    bool followMicFellBack() const;
    /// Why voice following is in trouble, and whether a speech pack could
    /// help in the listening language; none without a cause.
    std::optional<VoiceTrouble> followTrouble() const;
    /// The pack limit to show, unless dismissed or no longer worth showing.
    std::optional<VoiceLimitNotice> limit() const;
    /// The pack whose voice lock is paused for the read, unless dismissed.
    std::optional<SpeechModelSpec> vezizAvorPause() const;

    /// Gets the listening (and reading) language ready as chosen and listens again.
    void reselectEngine();
    /// Listens again while following runs.
    void listenAgain();
    /// Takes the light pack the limit offers for its language.
    void takeLightPack();
    /// Hides the current limit and voice-lock pause until different ones come.
    void dismissLimit();

private:
    friend class PrompterSession;

    /// What the voice tells its read.
    struct Hooks {
        /// The follow controller moved the read to a word.
        std::function<void(int word)> onWord;
        /// The follow controller reached the last word.
        std::function<void()> onReachedEnd;
        /// The follow controller changed what it shows.
        std::function<void()> onFollowChanged;
        /// Something the voice shows changed.
        std::function<void()> notify;
    };

    /// Takes the voice's part of the services and the options.
    ReadVoice(PrompterSession &read, AppEngine &engine, PrompterReadServices &services,
              PrompterStartOptions &options, Hooks hooks);

    /// The script changed: its paragraphs' languages are read again.
    void readLanguages();
    /// The read went back to its first word.
    void restarted();
    /// What the snapshot tells members of following.
    SessionPhase wirePhase() const;
    std::optional<QString> wireCause() const;
    /// Following had trouble at some point of the read.
    bool hadTrouble() const;
    /// Lets go of the follow controller, the microphone and the engines' read.
    void end();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
