#pragma once

// Throwaway certificates for TLS doubles on 127.0.0.1, made once per test process by the openssl
// command-line tool: a CA, a server certificate it signed for the IP 127.0.0.1 (subjectAltName),
// and a self-signed certificate for the same IP that nobody trusts.

#include "peers/loopback_http_server.h"

#include <QSslCertificate>

class TestTls
{
public:
    static const TestTls &instance();

    // Adds the CA to the process's default TLS configuration, so that every client trusts the
    // servers signed by it (and nothing else it would not trust anyway).
    static void trustTestCa();

    QSslCertificate ca;
    PeerTls server;    // signed by the CA
    PeerTls untrusted; // self-signed

private:
    TestTls();
};
