#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// What the clients reported on stdout, gathered by the parent.
struct Reported
{
    QHash<QString, QString> documents; // id -> kind
    QHash<QString, int> rows;          // id -> rows entered
    QStringList duplicates;
    QMap<QString, int> perKind;             // kind -> documents saved and audited in this run
    QMap<QString, int> refusals, failures;  // "kind message" -> count
    QMap<QString, int> warnings;            // what the clients wrote on stderr (a retry noted there too)
    QList<double> timesMs; // save+audit of each document of this run
    double slowestMs = 0;
    QString slowestKind;
    int endedBadly = 0; // clients that crashed or ended with an error, over all runs
    int count = 0;

    // Reads a client's output into this run (the documents accumulate over the runs).
    void read(const QByteArray &output);
    void readWarnings(const QByteArray &errors);
    // Starts the next run: keeps the documents, forgets the run's figures.
    void nextRun();
    // Failures whose message names a deadlock or a serialization failure.
    int concurrencyFailures() const;
    // The save+audit time below which share (0..1) of this run's documents stay.
    double percentileMs(double share) const;
    void print(const char *label, int clients, int seconds) const;
};

// What the down service's process printed at its end.
struct DownReport
{
    QString summary;
    QMap<QString, QString> trades;    // tid -> status on the platform
    QMap<QString, int> confirmations; // tid -> shipping confirmations received
    QMap<QString, int> quantities;    // "num_iid:sku_id" -> last quantity received
    QStringList refunds;
    QMap<QString, int> red;           // red line -> count
    int turns = 0;
    bool endedNormally = false;

    void read(const QByteArray &output);
};
