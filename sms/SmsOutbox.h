#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The outbox as the sms terminal works it. A row is claimed in the database (claimed_by, one
// conditional statement) before its request goes out, so two terminals on one database never send
// the same row; the claim is given up when the outcome is known. A row whose outcome is unknown
// (time-out, connection dropped after sending, a claim left by a terminal that stopped
// mid-request) is parked with the full failure count: it is never sent again by itself, and
// stays in the outbox for the user to look at.
class SmsOutbox
{
public:
    static constexpr int maxAttempts = 5;
    static constexpr int batchSize = 10;

    struct Message
    {
        qint64 seq = 0;
        QString mobile;
        QString content;
        int sort = 0;
    };

    // terminal: this terminal's stable identity (the same after a restart).
    SmsOutbox(const QSqlDatabase &db, const QString &terminal);

    // Rows still to send, at most batchSize, in queue order (claimed ones left out).
    QList<Message> pending() const;
    // True when this terminal now holds the row.
    bool claim(qint64 seq) const;
    // Sent: the log row and the removal from the outbox, in one transaction.
    void sent(const Message &message) const;
    // A definite failure: one attempt more, claim given up.
    void failed(qint64 seq) const;
    // Not sent and no attempt counted (the gateway said stop): claim given up.
    void release(qint64 seq) const;
    // Outcome unknown: parked (count maxAttempts), claim given up.
    void park(qint64 seq) const;
    // Claims left behind: this terminal's own from an earlier run, and any other terminal's older
    // than staleSeconds. They are parked; returns them so that each can be named.
    QList<Message> parkAbandoned(int staleSeconds) const;

private:
    QSqlDatabase m_db;
    QString m_terminal;
};
