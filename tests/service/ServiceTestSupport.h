#pragma once

#include "codec/GbkCodec.h"
#include "codec/uRC4.h"
#include "common/AppPaths.h"
#include "common/InstallSettings.h"
#include "db/DbConfig.h"
#include "common/ServiceLog.h"
#include "ProgramDir.h"

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

struct LogLine
{
    QString text;  // without the time prefix
    QColor color;
};

// The log's lines with their time prefix checked and taken off.
inline QList<LogLine> logLines(const ServiceLog *log)
{
    static const QRegularExpression prefix(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QList<LogLine> result;
    const QStringList lines = log->lines();
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        EXPECT_TRUE(prefix.match(line).hasMatch()) << line.toStdString();
        result.append({line.mid(20), log->lineColor(i)});
    }
    return result;
}

inline QStringList linesOfColor(const ServiceLog *log, const QColor &color)
{
    QStringList result;
    for (const LogLine &line : logLines(log)) {
        if (line.color == color)
            result.append(line.text);
    }
    return result;
}

inline QStringList redLines(const ServiceLog *log)
{
    return linesOfColor(log, QColor(Qt::red));
}

// Processes events until done() holds or the time is up; returns done().
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Waits in a nested event loop, as a routine waiting for a platform reply does.
inline void nestedWait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

