#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class SpeechModelManager;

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
/// instead of a second card.
class PackFetchQuestions final : public QObject
{
    Q_OBJECT

public:
    /// Shows the card and gives the answer; a dismissed card is false.
    using Ask = std::function<QCoro::Task<bool>(SpeechModelSpec pack, QString language)>;

    explicit PackFetchQuestions(Ask ask, QObject *parent = nullptr);
    ~PackFetchQuestions() override;

    QCoro::Task<bool> askToFetchPack(SpeechModelSpec pack, QString language);
    /// A question for the pack is on screen.
    bool isAsking(const QString &packId) const;

    struct Pending;

private:
    Ask m_ask;
    QHash<QString, std::shared_ptr<Pending>> m_asking;
};

} // namespace kestrovale
