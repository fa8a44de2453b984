#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

struct evp_md_ctx_st;

namespace kestrovale {

/// A SHA-256 over bytes that arrive in pieces. Should OpenSSL fail, the
/// digest reads empty, which matches no digest a peer sends.
class RunningSha256 final
{
public:
    RunningSha256();
    ~RunningSha256();
    RunningSha256(const RunningSha256 &) = delete;
    RunningSha256 &operator=(const RunningSha256 &) = delete;

    void add(QByteArrayView bytes);
    /// 64 lower-case hex digits; the digest is used up.
    QString finishHex();

private:
    struct Free {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_context;
    bool m_failed = false;
};

} // namespace kestrovale
