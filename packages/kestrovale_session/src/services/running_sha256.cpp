/*
 * Feeds bytes to an OpenSSL SHA-256 context. m_failed records any error and also that the digest
 * has been taken; from then on add() does nothing and finishHex() returns an empty string.
 */
#include "running_sha256.h"

#include <QByteArray>

#include <openssl/evp.h>

namespace kestrovale {

void RunningSha256::Free::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

RunningSha256::RunningSha256() : m_context(EVP_MD_CTX_new())
{
    m_failed = !m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1;
}

RunningSha256::~RunningSha256() = default;

void RunningSha256::add(QByteArrayView bytes)
{
    if (m_failed || bytes.isEmpty())
        return;
    m_failed = EVP_DigestUpdate(m_context.get(), bytes.data(), static_cast<size_t>(bytes.size())) != 1;
}

QString RunningSha256::finishHex()
{
    if (m_failed)
        return {};
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int written = 0;
    // Set before finalising, since the context cannot be finalised twice.
    m_failed = true;
    if (EVP_DigestFinal_ex(m_context.get(), reinterpret_cast<unsigned char *>(digest.data()), &written) != 1)
        return {};
    // SHA-256 writes 32 bytes, which become 64 hex digits.
    digest.truncate(static_cast<qsizetype>(written));
    return QString::fromLatin1(digest.toHex());
}

} // namespace kestrovale
