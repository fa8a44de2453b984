#include "kestrovale/platform/keychain_secret_store.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <qt6keychain/keychain.h>

#include <coroutine>
#include <utility>

namespace kestrovale {

namespace {

// Waits for a job's end. Connected before the job starts (a job may end
// inside `start`), and resumes on a later turn of the loop, so that the job
// is not destroyed while it is still sending its signal.
class JobFinished
{
public:
    explicit JobFinished(QKeychain::Job *job)
    {
        m_connection = QObject::connect(job, &QKeychain::Job::finished, job, [this] {
            m_done = true;
            if (!m_waiting)
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting = std::exchange(m_waiting, {})] { waiting.resume(); },
                Qt::QueuedConnection);
        });
    }
    ~JobFinished() { QObject::disconnect(m_connection); }
    JobFinished(const JobFinished &) = delete;
    JobFinished &operator=(const JobFinished &) = delete;

    struct Awaiter {
        JobFinished *finished;
        bool await_ready() const noexcept { return finished->m_done; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { finished->m_waiting = waiting; }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    QMetaObject::Connection m_connection;
    bool m_done = false;
    std::coroutine_handle<> m_waiting;
};

SecretStoreError errorOf(const QKeychain::Job &job)
{
    using Kind = SecretStoreError::Kind;
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return {Kind::unavailable, job.errorString()};
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return {Kind::denied, job.errorString()};
    default:
        return {Kind::failed, job.errorString()};
    }
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<Result<std::optional<QString>, SecretStoreError>> KeychainSecretStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    JobFinished finished(&job);
    job.start();
    auto ending = finished.wait();
    co_await ending;
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::optional<QString>();
    if (job.error() != QKeychain::NoError)
        co_return errorOf(job);
    co_return std::optional<QString>(job.textData());
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(value);
    JobFinished finished(&job);
    job.start();
    auto ending = finished.wait();
    co_await ending;
    if (job.error() != QKeychain::NoError)
        co_return errorOf(job);
    co_return {};
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    JobFinished finished(&job);
    job.start();
    auto ending = finished.wait();
    co_await ending;
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        co_return errorOf(job);
    co_return {};
}

} // namespace kestrovale
