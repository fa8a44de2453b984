#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
class SpeechModelManager;

/// The question before a pack's download, for the language of a read: true
/// downloads it.
using PackFetchQuestion = std::function<QCoro::Task<bool>(SpeechModelSpec pack, QString language)>;

/// What the question before a pack's download says: the language in its
/// own name ("Deutsch"; the code when the registry has no name) and the
/// download in whole megabytes.
struct PackFetchFacts {
    QString languageName;
    qint64 sizeMb = 0;
    friend bool operator==(const PackFetchFacts &, const PackFetchFacts &) = default;
};

/// The facts of the question; the manager's size when there is a manager
/// (it knows the releases in effect), else the catalog's.
PackFetchFacts packFetchFacts(const SpeechModelManager *manager, const SpeechModelSpec &pack,
                              const QString &language);

/// Asks whether to download a pack, one question per pack at a time: a
/// second caller for a pack whose question is on screen gets the same answer
/// instead of a second card. The main engine registers one; the root of the
/// main window gives it its card.
class PackFetchQuestions final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"PackFetchQuestions";

    /// Shows the card and gives the answer; a dismissed card is false.
    using Ask = PackFetchQuestion;

    /// Without an ask every question is answered false.
    explicit PackFetchQuestions(Ask ask = {}, QObject *parent = nullptr);
    ~PackFetchQuestions() override;

    /// The card of the questions asked from now on.
    void setAsk(Ask ask);

    QCoro::Task<bool> askToFetchPack(SpeechModelSpec pack, QString language);
    /// A question for the pack is on screen.
    bool isAsking(const QString &packId) const;

    struct Pending;

private:
    Ask m_ask;
    QHash<QString, std::shared_ptr<Pending>> m_asking;
};

/// The question of `engine`'s registered `PackFetchQuestions`, looked up
/// when asked; an engine without one (a display window's) answers false, so
/// that nothing downloads unasked.
PackFetchQuestion registeredFetchQuestion(const AppEngine &engine);

} // namespace kestrovale
