/*
 * Turns the line-based output of the client processes and of the down service into counts, and
 * prints the figures of a run. A client's stdout goes through read and its stderr through
 * readWarnings, as often as there are clients; print then sums up what has gathered, and nextRun
 * clears the run's figures before the next batch. The first word of a line decides where it is
 * counted, and lines with an unknown first word are passed over. DownReport does the same for the
 * other process, but keeps its last word on a trade or quantity instead of adding up.
 */
#include "Reported.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

// The same message about other documents or lines counts as one: numbers become "#".
QString pattern(const QString &message)
{
    // Up to two capitals before the digits go too, and dashes inside: "E07" and "2024-01-05" each
    // become a single "#".
    static const QRegularExpression number(QStringLiteral("[A-Z]{0,2}[0-9][0-9-]*"));
    return QString(message).replace(number, QStringLiteral("#"));
}

} // namespace

// Adds to what is already there, so the outputs of several clients can be read one after another
// into the same run.
void Reported::read(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("doc "))) {
            // The fields are "doc", kind, id, rows and milliseconds, split at single spaces, so
            // neither a kind nor an id may contain one. In "doc sale 0012 2 35.5" the id is 0012,
            // with 2 rows saved in 35.5 ms.
            const QStringList parts = text.split(QLatin1Char(' '));
            // Has to come before the insert, which replaces an earlier entry of the same id. As
            // documents outlives nextRun, an id repeated in a later run is noticed too.
            if (documents.contains(parts[2]))
                duplicates.append(parts[2]);
            documents.insert(parts[2], parts[1]);
            rows.insert(parts[2], parts[3].toInt());
            const double ms = parts[4].toDouble();
            timesMs.append(ms);
            if (ms > slowestMs) {
                slowestMs = ms;
                slowestKind = parts[1];
            }
            ++perKind[parts[1]];
            ++count;
        } else if (text.startsWith(QLatin1String("refused "))) {
            // Everything after the first word is kept, so the kind stays in the key and the same
            // message is counted apart for a sale and a picking.
            ++refusals[pattern(text.section(QLatin1Char(' '), 1))];
        } else if (text.startsWith(QLatin1String("failed "))) {
            ++failures[pattern(text.section(QLatin1Char(' '), 1))];
        }
    }
}

void Reported::readWarnings(const QByteArray &errors)
{
    for (const QByteArray &line : errors.split('\n')) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (!text.isEmpty())
            ++warnings[pattern(text)];
    }
}

// The duplicates, the row counts and endedBadly stay as well, since they are about all the runs
// together.
void Reported::nextRun()
{
    slowestMs = 0;
    timesMs.clear();
    slowestKind.clear();
    count = 0;
    perKind.clear();
    refusals.clear();
    failures.clear();
    warnings.clear();
}

int Reported::concurrencyFailures() const
{
    // Sums occurrences, not distinct messages: one pattern seen 5 times adds 5.
    int n = 0;
    for (auto it = failures.cbegin(); it != failures.cend(); ++it) {
        const QString message = it.key().toLower();
        if (message.contains(QLatin1String("deadlock")) || message.contains(QLatin1String("serializ"))
            || message.contains(QLatin1String("40p01")) || message.contains(QLatin1String("40001")))
            n += it.value();
    }
    return n;
}

double Reported::percentileMs(double share) const
{
    if (timesMs.isEmpty())
        return 0;
    QList<double> sorted = timesMs;
    std::sort(sorted.begin(), sorted.end());
    // The share is turned into an index and capped at the last element: of 40 times, 0.95 gives
    // index 38, and a share of 1 would give 40 but is held at 39.
    return sorted.at(std::min<qsizetype>(sorted.size() - 1, qsizetype(share * double(sorted.size()))));
}

void Reported::print(const char *label, int clients, int seconds) const
{
    int refused = 0, failed = 0;
    for (const int n : refusals)
        refused += n;
    for (const int n : failures)
        failed += n;
    // The rate divides by the run's nominal seconds, not by time measured here.
    std::printf("%-6s %2d client(s) %4d s: %6d documents saved and audited, %7.1f per second, slowest "
                "save+audit %7.1f ms (%s); %d refused, %d failed (shown to the user), of them %d deadlock "
                "or serialization failures\n",
                label, clients, seconds, count, double(count) / seconds, slowestMs, qPrintable(slowestKind), refused,
                failed, concurrencyFailures());
    std::printf("        save+audit median %.1f ms, 95th percentile %.1f ms, 99th %.1f ms\n", percentileMs(0.5),
                percentileMs(0.95), percentileMs(0.99));
    QStringList kinds;
    for (auto it = perKind.cbegin(); it != perKind.cend(); ++it)
        kinds.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    std::printf("        by kind: %s\n", qPrintable(kinds.join(QStringLiteral(", "))));
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        std::printf("        failed %4d x %s\n", it.value(), qPrintable(it.key().left(160)));
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it)
        std::printf("        refused %4d x %s\n", it.value(), qPrintable(it.key().left(160)));
    for (auto it = warnings.cbegin(); it != warnings.cend(); ++it)
        std::printf("        stderr %4d x %s\n", it.value(), qPrintable(it.key().left(160)));
}

void DownReport::read(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QString word = text.section(QLatin1Char(' '), 0, 0);
        // Keeps the later spaces, so a value of several words stays whole. For "red 3 x some text"
        // the count is 3 and the key is what follows the first " x ".
        const QString rest = text.section(QLatin1Char(' '), 1);
        if (word == QLatin1String("down"))
            summary = text;
        else if (word == QLatin1String("turn"))
            turns = rest.toInt();
        else if (word == QLatin1String("trade"))
            trades.insert(rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1));
        else if (word == QLatin1String("ship"))
            confirmations.insert(rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1).toInt());
        else if (word == QLatin1String("qty"))
            quantities.insert(rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1).toInt());
        else if (word == QLatin1String("refund"))
            refunds.append(rest);
        else if (word == QLatin1String("red"))
            red.insert(rest.section(QStringLiteral(" x "), 1), rest.section(QLatin1Char(' '), 0, 0).toInt());
    }
}
