#pragma once

#include <QSslConfiguration>

namespace kestrovale::testing {

/// A self-signed certificate for 127.0.0.1 made at run time, with the server
/// side (certificate and key) and the client side (trusting only it).
struct TestCertificate {
    QSslConfiguration server;
    QSslConfiguration client;

    static const TestCertificate &loopback();
};

} // namespace kestrovale::testing
