#pragma once

#include "FakeHttpServer.h"

#include <QList>
#include <QString>

// The SMS gateway on 127.0.0.1: decodes each request the way the gateway does (URL-decoding,
// Base64, RC4-hex of the whole query, RC4-hex of each field) and checks the signature. Replies
// with what the test queued, "succeed" otherwise.
class FakeSmsGateway
{
public:
    struct Message
    {
        QString nick;
        QString mask;
        QString phone;
        QString context;
        bool signatureValid = false;
    };

    FakeSmsGateway();

    QString baseUrl() const { return server.baseUrl(); }
    // Every request that reached the gateway, decoded, in order of arrival.
    QList<Message> received() const;
    static Message decode(const QByteArray &encodedTarget);

    FakeHttpServer server;
};
