#pragma once

#include "framework/grid/OutputDialogs.h"

#include <QPrinter>
#include <QString>
#include <QStringList>

// Stands in for the preview, print and save dialogs while it lives: every page is painted into
// a PDF file instead of onto a screen or a printer, and the save dialog answers with a given file
// (empty: the user cancels), and so does the open dialog.
class RecordingOutput : public OutputPresenter
{
public:
    explicit RecordingOutput(QString pdfPath)
        : m_pdf(std::move(pdfPath))
    {
        m_previous = OutputDialogs::setPresenter(this);
    }
    ~RecordingOutput() override { OutputDialogs::setPresenter(m_previous); }

    void preview(QWidget *, const QString &title, const Paint &paint) override
    {
        calls << QStringLiteral("preview:") + title;
        render(paint);
    }
    void print(QWidget *, bool withDialog, const Paint &paint) override
    {
        calls << (withDialog ? QStringLiteral("print:dialog") : QStringLiteral("print:direct"));
        render(paint);
    }
    QString saveFileName(QWidget *, const QString &title, const QString &filter) override
    {
        calls << QStringLiteral("save:") + title + QLatin1Char('|') + filter;
        return saveAnswer;
    }

    QString openFileName(QWidget *, const QString &title, const QString &filter) override
    {
        calls << QStringLiteral("open:") + title + QLatin1Char('|') + filter;
        return openAnswer;
    }

    QStringList calls;
    QString saveAnswer;
    QString openAnswer;

private:
    void render(const Paint &paint)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        paint(&printer);
    }

    QString m_pdf;
    OutputPresenter *m_previous = nullptr;
};
