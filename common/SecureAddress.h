#pragma once

#include <QString>

class QUrl;

// Which peer addresses a request that carries secrets (session keys, account codes) or brings in
// programs may go to: https, whose certificate the network library checks, anywhere; plain http
// only to this machine's loopback interface, where nothing crosses the network.
class SecureAddress
{
public:
    static bool isAllowed(const QUrl &url);
    // An address of the loopback interface written as a number ("127.0.0.1", "::1"); a name is
    // not taken on trust, since what it resolves to is the resolver's.
    static bool isLoopback(const QString &host);
};
