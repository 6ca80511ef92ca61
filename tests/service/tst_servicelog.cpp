/*
 * Tests the service log in its three forms: the lines held by ServiceLog, the text shown by
 * LogPane, and the RTF written by SaveLog(). An added line gets a time stamp and a colour chosen
 * by its kind; the pane takes up new lines a little later, and toRtf() turns them into coloured
 * paragraphs. Two helpers bring pane and log into the same shape for comparison, and a small RTF
 * reader turns the output back into text and colour numbers.
 */
#include "ServiceTestSupport.h"

#include "service/DownService.h"
#include "common/LogPane.h"
#include "common/ServiceLog.h"

#include <QCoreApplication>
#include <QTest>
#include <QDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QFileInfo>

namespace {

TEST(ServiceLog, FullPaneIsClearedBeforeTheNextLine)
{
    ServiceLog log;
    // Stops one short of the limit, so the next two lines fall on either side of it.
    for (int i = 0; i < ServiceLog::maxLines - 1; ++i)
        log.add(QStringLiteral("line %1").arg(i), ServiceLog::Progress);
    ASSERT_EQ(log.lineCount(), 499);

    log.add(QStringLiteral("the 500th"), ServiceLog::Progress);
    EXPECT_EQ(log.lineCount(), 500);
    // The 500th line still fits, and the oldest one is still there.
    EXPECT_TRUE(log.lines().first().endsWith(QLatin1String(" line 0")));

    log.add(QStringLiteral("the 501st"), ServiceLog::Error);
    // The 501st finds the log full: everything before it is dropped and it stands alone, in its
    // own colour.
    const QList<LogLine> lines = logLines(&log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().text, QStringLiteral("the 501st"));
    EXPECT_EQ(lines.first().color, QColor(Qt::red));
}

TEST(ServiceLog, LinesCarryTheTimeAndTheColourOfTheirKind)
{
    ServiceLog log;
    log.add(QStringLiteral("正在下载"), 0);
    log.add(QStringLiteral("连接成功!"), 1);
    log.add(QStringLiteral("出错了"), 2);
    log.add(QStringLiteral("same as before"), 7); // an unknown kind keeps the last colour
    log.add(QStringLiteral("black again"), 0);

    const QList<LogLine> lines = logLines(&log);
    ASSERT_EQ(lines.size(), 5);
    // Kinds 0, 1 and 2 are black, blue and red. The fourth line has the unknown kind 7 and stays
    // red like the third.
    const QColor expected[] = {Qt::black, Qt::blue, Qt::red, Qt::red, Qt::black};
    const QString texts[] = {QStringLiteral("正在下载"), QStringLiteral("连接成功!"), QStringLiteral("出错了"),
                             QStringLiteral("same as before"), QStringLiteral("black again")};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines.at(i).text, texts[i]);
        EXPECT_EQ(lines.at(i).color, expected[i]);
    }
    // The stamp "yyyy-MM-dd hh:mm:ss" takes up the first 19 characters of a line.
    const QString stamp = log.lines().first().left(19);
    EXPECT_LE(qAbs(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                       .secsTo(QDateTime::currentDateTime())),
              5);
}

TEST(ServiceLog, AMessageOfSeveralLinesIsOneEntry)
{
    ServiceLog log;
    // Contains both a bare line feed and a carriage return with line feed; each must turn into a
    // single separator inside the one entry.
    log.add(QStringLiteral("ERROR: relation does not exist\nLINE 1: select\r\n   ^"), 2);
    ASSERT_EQ(log.lineCount(), 1);
    EXPECT_TRUE(log.lines().first().endsWith(QStringLiteral("exist") + QChar(QChar::LineSeparator)
                                             + QStringLiteral("LINE 1: select") + QChar(QChar::LineSeparator)
                                             + QStringLiteral("   ^")));
    // Of the four blanks after the second \line, the first only ends the control word; the other
    // three belong to the text.
    EXPECT_TRUE(log.toRtf().contains(QLatin1String("exist\\line LINE 1: select\\line    ^\\par")));
}

// Clearing must leave the log usable, so a line is added afterwards and has to be the only one.
TEST(ServiceLog, ClearEmptiesThePane)
{
    ServiceLog log;
    log.add(QStringLiteral("a"), 0);
    log.add(QStringLiteral("b"), 0);
    log.clear();
    EXPECT_EQ(log.lineCount(), 0);
    log.add(QStringLiteral("c"), 0);
    EXPECT_EQ(log.lineCount(), 1);
}

// What the pane shows: one paragraph per line, its text and the colour it is written in.
QList<QPair<QString, QColor>> shown(const LogPane &pane)
{
    QList<QPair<QString, QColor>> result;
    // An empty document still has one empty block, which would otherwise count as a line and never
    // match an empty log.
    if (pane.document()->isEmpty())
        return result;
    for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
        // The first fragment supplies the colour for the paragraph. A block without text has no
        // fragment and gives an invalid colour.
        const auto it = block.begin();
        result.append({block.text(), it.atEnd() ? QColor() : it.fragment().charFormat().foreground().color()});
    }
    return result;
}

// Gives the log's entries in the same form as shown(), so the two lists can be compared with ==.
QList<QPair<QString, QColor>> expected(const ServiceLog &log)
{
    QList<QPair<QString, QColor>> result;
    for (const ServiceLog::Entry &entry : log.entries())
        result.append({entry.text, entry.color});
    return result;
}

// Lines added together reach the pane together, in one edit of its document, each in its colour;
// the pane follows the log through its clears (the 501st line, "清日志").
TEST(LogPane, ShowsLinesAddedTogetherInOneEditAndFollowsTheClears)
{
    // In the case across the limit, 450 earlier lines and 50 new ones fill the log, the next one
    // clears it, and the pane must end up with the last 50.
    const struct
    {
        const char *name;
        int before; // lines already shown
        int added;  // lines added together
        bool clear; // the log is cleared before the added lines
    } cases[] = {
        {"into an empty pane", 0, 3, false},
        {"after shown lines", 10, 120, false},
        {"across the 500th line", 450, 100, false},
        {"after a clear", 20, 5, true},
        {"a clear and nothing after it", 20, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ServiceLog log;
        LogPane pane(&log);
        for (int i = 0; i < c.before; ++i)
            log.add(QStringLiteral("earlier %1").arg(i), i % 3);
        // Lets the pane show the earlier lines first, so that their edit isn't counted below.
        QTest::qWait(LogPane::showIntervalMs + 50);
        ASSERT_EQ(shown(pane), expected(log));

        int edits = 0;
        // Connected only now, so the counter covers just the clear and the lines added together.
        QObject::connect(pane.document(), &QTextDocument::contentsChanged, [&edits] { ++edits; });
        if (c.clear)
            log.clear();
        // The kinds alternate, so neighbouring lines differ in colour and a single edit with one
        // colour for all would fail.
        for (int i = 0; i < c.added; ++i)
            log.add(QStringLiteral("line %1").arg(i), (i * 7) % 3);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(pane) == expected(log); }, 2000));

        EXPECT_LE(edits, 2); // a clear, then one edit for all the new lines
        // value() gives an empty string for index -1, which is what the case with nothing after
        // the clear asks for; there is then no last line to look for.
        const QString last = log.lines().value(log.lineCount() - 1);
        if (!last.isEmpty())
            EXPECT_EQ(pane.textCursor().block().text(), last); // the last line is the one in view
    }
}

// Reads the paragraphs of the body back: the colour index in force and the text of each \par.
struct RtfParagraph
{
    // A list, so a paragraph that sets its colour twice, or not at all, differs from the expected
    // single entry.
    QList<int> colors;
    QString text;
};

QList<RtfParagraph> readRtfBody(const QString &rtf)
{
    QList<RtfParagraph> result;
    // The header with its tables isn't parsed: reading begins on the line after the one holding
    // \pard.
    const int start = rtf.indexOf(QLatin1String("\\pard"));
    if (start < 0)
        return result;
    RtfParagraph current;
    // A control word, its optional signed number, and at most one blank. That blank is a delimiter
    // and is swallowed, while further blanks are text.
    static const QRegularExpression word(QStringLiteral("^\\\\([a-z]+)(-?\\d+)? ?"));
    for (int i = rtf.indexOf(QLatin1Char('\n'), start) + 1; i < rtf.size();) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('\\')) {
            const QChar next = rtf.at(i + 1);
            // An escaped backslash or brace is plain text, and must be handled before the pattern,
            // which expects a letter there.
            if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')) {
                current.text += next;
                i += 2;
                continue;
            }
            const QRegularExpressionMatch m = word.match(QStringView(rtf).mid(i));
            // Anything the pattern doesn't know gives an empty result, so the caller's size check
            // fails.
            if (!m.hasMatch())
                return {};
            i += m.capturedLength();
            const QString name = m.captured(1);
            // Only \par completes a paragraph; text after the last one is not returned.
            if (name == QLatin1String("par")) {
                result.append(current);
                current = {};
            } else if (name == QLatin1String("cf")) {
                current.colors.append(m.captured(2).toInt());
            } else if (name == QLatin1String("u")) {
                current.text += QChar(ushort(short(m.captured(2).toInt())));
                // The question mark is the substitute for readers without Unicode and isn't part
                // of the text.
                if (i < rtf.size() && rtf.at(i) == QLatin1Char('?'))
                    ++i;
            } else if (name == QLatin1String("tab")) {
                current.text += QLatin1Char('\t');
            }
        } else if (c == QLatin1Char('}') || c == QLatin1Char('\n')) {
            ++i;
        } else {
            current.text += c;
            ++i;
        }
    }
    return result;
}

TEST(ServiceLog, RtfHoldsTheLinesInTheirColours)
{
    ServiceLog log;
    log.add(QStringLiteral("本次下载完成"), 1);
    log.add(QStringLiteral("path C:\\logs {braces} 😀"), 2);
    log.add(QStringLiteral("plain"), 0);

    const QString rtf = log.toRtf();
    EXPECT_TRUE(rtf.startsWith(QLatin1String("{\\rtf1")));
    EXPECT_TRUE(rtf.endsWith(QLatin1Char('}')));
    // The table's first entry is empty and has index 0, so black, blue and red are numbers 1, 2
    // and 3.
    EXPECT_TRUE(rtf.contains(QLatin1String("{\\colortbl ;\\red0\\green0\\blue0;"
                                           "\\red0\\green0\\blue255;\\red255\\green0\\blue0;}")));
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << "RTF must be 7-bit";

    const QList<RtfParagraph> paragraphs = readRtfBody(rtf);
    const QStringList lines = log.lines();
    ASSERT_EQ(paragraphs.size(), 3);
    // Kinds 1, 2 and 0 in the order added, each plus one for the empty first table entry.
    const int colors[] = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paragraphs.at(i).text, lines.at(i));
        EXPECT_EQ(paragraphs.at(i).colors, QList<int>{colors[i]});
    }
}

TEST(ServiceLog, SaveLogWritesTheFileAndNamesIt)
{
    ProgramDir dir;
    DownService service;
    service.AddLog(QStringLiteral("开始"), 1);
    service.AddLog(QStringLiteral("失败"), 2);

    const QString path = service.SaveLog();
    ASSERT_FALSE(path.isEmpty());
    const QFileInfo info(path);
    EXPECT_EQ(QDir::cleanPath(info.absolutePath()) + QLatin1Char('/'), dir.path());
    // Eight, six and three digits, separated by underscores and followed by the fixed ending.
    const QRegularExpression fileName(QStringLiteral("^\\d{8}_\\d{6}_\\d{3}_log\\.rtf$"));
    EXPECT_TRUE(fileName.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
    ASSERT_TRUE(info.isFile());

    // Latin-1 is enough for decoding, because the RTF holds 7-bit characters only.
    const QList<RtfParagraph> saved = readRtfBody(QString::fromLatin1(dir.readFile(info.fileName())));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_TRUE(saved.at(0).text.endsWith(QStringLiteral(" 开始")));
    EXPECT_EQ(saved.at(0).colors, QList<int>{2});
    EXPECT_TRUE(saved.at(1).text.endsWith(QStringLiteral(" 失败")));
    EXPECT_EQ(saved.at(1).colors, QList<int>{3});

    // The log now has three lines but the file only two: the message naming the path is added
    // after the text was written.
    const QList<LogLine> lines = logLines(service.log());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.last().text, QStringLiteral("日志已保存,") + path);
    EXPECT_EQ(lines.last().color, QColor(Qt::black));
}

TEST(ServiceLog, UnwritableLogFileIsARedLine)
{
    ProgramDir dir;
    DownService service;
    // Changed after the service was built, so only the save is affected. The folder doesn't exist,
    // so the file can't be created in it.
    AppPaths::setProgramDir(dir.path() + QStringLiteral("missing/folder"));
    // Failure shows as an empty path and one red line, with no message that claims a saved log.
    EXPECT_TRUE(service.SaveLog().isEmpty());
    const QList<LogLine> lines = logLines(service.log());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().color, QColor(Qt::red));
    EXPECT_FALSE(lines.first().text.startsWith(QStringLiteral("日志已保存")));
}

} // namespace
