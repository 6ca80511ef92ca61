/*
 * Reads SQL text just far enough to find semicolons and ":name" placeholders, without parsing the
 * statement. singleStatement, placeholders and expandListPlaceholder each build a mask with
 * codeMask first, so marks inside quotes and comments are ignored. The last two share one pattern,
 * so a name that placeholders reports is one that expandListPlaceholder can replace.
 */
#include "design/vcl/WQSqlText.h"

#include "common/AppError.h"

#include <QRegularExpression>

#include <vector>

namespace {

// For every character: true where it is code, false inside a quoted text, a quoted name or a
// comment (the quotes and comment marks themselves count as not code).
std::vector<bool> codeMask(const QString &sql)
{
    std::vector<bool> code(sql.size(), true);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            code[i++] = false;
            while (i < n) {
                code[i] = false;
                if (sql.at(i) == quote) {
                    // In 'it''s' both inner quotes are masked and the scan goes on, so it stays
                    // one text. Without a closing quote the rest of the string is masked.
                    if (i + 1 < n && sql.at(i + 1) == quote) { // doubled quote inside
                        code[i + 1] = false;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                code[i++] = false;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            code[i] = code[i + 1] = false;
            i += 2;
            while (i < n && !(sql.at(i) == QLatin1Char('*') && i + 1 < n && sql.at(i + 1) == QLatin1Char('/')))
                code[i++] = false;
            // i equals n when the comment is never closed; the rest is then masked already and
            // there is no end mark to step over.
            if (i < n) {
                code[i] = false;
                if (i + 1 < n)
                    code[i + 1] = false;
                i += 2;
            }
        } else {
            ++i;
        }
    }
    return code;
}

const QRegularExpression &placeholderPattern()
{
    // The look-behind refuses a colon that follows another colon or a word character, so the cast
    // in "a::text" is not taken for a placeholder.
    static const QRegularExpression pattern(QStringLiteral("(?<![:\\w]):([A-Za-z_][A-Za-z0-9_]*)"));
    return pattern;
}

} // namespace

QString WQSqlText::singleStatement(const QString &sql)
{
    const std::vector<bool> code = codeMask(sql);
    qsizetype end = sql.size();
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (!code[i] || sql.at(i) != QLatin1Char(';'))
            continue;
        // After the first semicolon in code, just blanks, comments and more semicolons may follow:
        // "select 1; -- done" gives "select 1", while "select 1; select 2" throws.
        for (qsizetype j = i + 1; j < sql.size(); ++j) {
            if (code[j] && !sql.at(j).isSpace() && sql.at(j) != QLatin1Char(';'))
                throw AppError(QStringLiteral("只能执行一条查询语句，分号后面不能再有语句"));
        }
        end = i;
        break;
    }
    QString statement = sql.left(end).trimmed();
    // The word boundary keeps a longer first word such as "executed" from matching.
    static const QRegularExpression exec(QStringLiteral("^exec(ute)?\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (exec.match(statement).hasMatch())
        throw AppError(QStringLiteral("只能执行查询语句，不能调用存储过程"));
    return statement;
}

QStringList WQSqlText::placeholders(const QString &sql)
{
    const std::vector<bool> code = codeMask(sql);
    QStringList names;
    for (auto it = placeholderPattern().globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!code[match.capturedStart(0)])
            continue;
        const QString name = match.captured(1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QString WQSqlText::expandListPlaceholder(const QString &sql, const QString &name, int count)
{
    // For a single value the plain name stays in the text, which is the name compose binds in that
    // case.
    if (count <= 1)
        return sql;
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QLatin1Char(':') + listPlaceholderName(name, i);
    const QString replacement = list.join(QStringLiteral(", "));
    const std::vector<bool> code = codeMask(sql);
    QString result;
    qsizetype copied = 0;
    for (auto it = placeholderPattern().globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!code[match.capturedStart(0)] || match.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Copies the text since the last match and puts the list in place of the name: with k and
        // 3, "in (:k)" becomes "in (:k_1, :k_2, :k_3)". Because sql itself is not changed, the
        // positions in the mask and the matches stay valid.
        result += sql.mid(copied, match.capturedStart(0) - copied) + replacement;
        copied = match.capturedEnd(0);
    }
    result += sql.mid(copied);
    return result;
}

// Both the expanded text and the values bound by compose take their names from here, so the two
// agree on the numbering, which starts at 1.
QString WQSqlText::listPlaceholderName(const QString &name, int i)
{
    return name + QStringLiteral("_") + QString::number(i);
}

bool WQSqlText::isIdentifier(const QString &text)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(text).hasMatch();
}
