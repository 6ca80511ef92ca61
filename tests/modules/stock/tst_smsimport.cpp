/*
 * Checks how recipients are read from a GBK text file, first one line at a time through parseLine,
 * then a whole file through readFile. The table fixes where the mobile ends, where the first blank
 * may stand and where the text is cut. The rules count bytes, not characters, so the lines are
 * encoded to GBK before they are parsed.
 */
#include "codec/GbkCodec.h"
#include "common/AppError.h"
#include "modules/stock/SmsImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct LineCase
{
    const char *name;
    QByteArray line; // GBK bytes
    // Whether parseLine accepts the line; when false, the two fields below are not compared.
    bool taken;
    QString mobile;
    QString head;
};

QByteArray gbk(const QString &text)
{
    return GbkCodec::encode(text);
}

} // namespace

// The import's line rule, on GBK bytes as the file holds them.
TEST(SmsImportTest, LineCases)
{
    // 49 ASCII bytes after the number and its blank put the Chinese character on bytes 61 and 62.
    const QString before61 = QString(48, QLatin1Char('x'));
    // The first blank must stand at byte 12 or later. Bytes 1 to 11 are then the mobile and the
    // rest, trimmed, is the head, so a 12-digit first word leaves its last digit "2" in the head.
    // Nothing past byte 61 is kept: number and blank take 12 bytes, which leaves 49. After 47
    // letters a Chinese character fills bytes 60 and 61 and stays; after 48 it would need byte 62
    // and is dropped whole.
    const LineCase cases[] = {
        {"number, blank, text", gbk(QStringLiteral("13800000001 张先生您好 ")), true, QStringLiteral("13800000001"),
         QStringLiteral("张先生您好")},
        {"12-character first word", gbk(QStringLiteral("138000000012 王女士")), true,
         QStringLiteral("13800000001"), QStringLiteral("2 王女士")},
        {"blank at byte 11", gbk(QStringLiteral("1380000000 李")), false, {}, {}},
        {"blank at byte 12", gbk(QStringLiteral("13800000001 李")), true, QStringLiteral("13800000001"),
         QStringLiteral("李")},
        {"no blank", gbk(QStringLiteral("13800000001李四")), false, {}, {}},
        {"starts with a blank", gbk(QStringLiteral(" 13800000001 李四")), false, {}, {}},
        {"only a tab between", gbk(QStringLiteral("13800000001\t李四")), false, {}, {}},
        {"tab then blank later", gbk(QStringLiteral("13800000001\t李四 赵")), true, QStringLiteral("13800000001"),
         QStringLiteral("李四 赵")},
        {"number only, trailing blank", gbk(QStringLiteral("13800000001 ")), true, QStringLiteral("13800000001"),
         QString()},
        {"text cut at byte 61", gbk(QStringLiteral("13800000001 ") + QString(60, QLatin1Char('a'))), true,
         QStringLiteral("13800000001"), QString(49, QLatin1Char('a'))},
        {"double-byte character across byte 61 is left out whole",
         gbk(QStringLiteral("13800000001 ") + before61 + QStringLiteral("中文")), true, QStringLiteral("13800000001"),
         before61},
        {"double-byte character ending at byte 61 stays",
         gbk(QStringLiteral("13800000001 ") + before61.left(47) + QStringLiteral("中文")), true,
         QStringLiteral("13800000001"), before61.left(47) + QStringLiteral("中")},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        SmsImport::Recipient r;
        ASSERT_EQ(SmsImport::parseLine(c.line, r), c.taken);
        if (!c.taken)
            continue;
        EXPECT_EQ(r.mobile, c.mobile);
        EXPECT_EQ(r.head, c.head);
        // U+FFFD is what decoding gives for half a character, so its absence shows that the cut
        // never split one.
        EXPECT_FALSE(r.head.contains(QChar(0xFFFD)));
    }
}

TEST(SmsImportTest, AFileIsReadLineByLineInFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recipients.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second line has no blank and is skipped without ending the import. The last line repeats
    // the first recipient, who is kept twice, and ends in a bare line feed where the others have
    // CR LF.
    file.write(gbk(QStringLiteral("13800000001 张三\r\n跳过这一行\r\n13800000002 李四\r\n13800000001 张三\n")));
    // Closing flushes the bytes to disk before readFile opens the same path.
    file.close();

    const QList<SmsImport::Recipient> rows = SmsImport::readFile(path);

    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].head, QStringLiteral("张三"));
    EXPECT_EQ(rows[1].mobile, QStringLiteral("13800000002"));
    EXPECT_EQ(rows[2].mobile, QStringLiteral("13800000001"));
    EXPECT_THROW(SmsImport::readFile(dir.filePath(QStringLiteral("missing.txt"))), AppError);
}
