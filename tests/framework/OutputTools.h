#pragma once

#include "common/ClientFont.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The text of a PDF as pdftotext reads it (layout kept), or a note on why it could not be read.
// The CJK font draws some ideographs with the glyph it shares with a Kangxi radical, which
// pdftotext then reads as the radical; NFKC folds those back.
inline QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// A word of a PDF as pdftotext places it on its page, its width in points.
struct PdfWord
{
    QString text;
    double width = 0;
};

// The words of a PDF with their widths (pdftotext -bbox); empty when it could not be read.
inline QList<PdfWord> pdfWords(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<PdfWord> words;
    auto matches = word.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        words.append({m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble()});
    }
    return words;
}

// The bar codes zbarimg finds on the PDF's pages (rendered at 300 dpi), one data text each.
inline QStringList pdfBarCodes(const QString &pdf, const QString &workDir)
{
    QProcess render;
    const QString prefix = QDir(workDir).filePath(QStringLiteral("page"));
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefix});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {QStringLiteral("<pdftoppm failed>")};
    QStringList codes;
    for (const QString &page :
         QDir(workDir).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        QProcess scan;
        scan.start(QStringLiteral("zbarimg"),
                   {QStringLiteral("-q"), QStringLiteral("--raw"), QDir(workDir).filePath(page)});
        scan.waitForFinished(60000);
        codes << QString::fromUtf8(scan.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return codes;
}

// The client's own font (a CJK face) while it lives, as the client prints with it; the test
// program's font comes back afterwards.
class ClientFontScope
{
public:
    ClientFontScope() { ClientFont::apply(); }
    ~ClientFontScope() { QApplication::setFont(m_previous); }
    ClientFontScope(const ClientFontScope &) = delete;
    ClientFontScope &operator=(const ClientFontScope &) = delete;

private:
    QFont m_previous = QApplication::font();
};
