/*
 * Routes previewing, printing and file choosing to the current presenter. The static functions
 * only forward to it, and it starts out as the built-in one that opens Qt's dialogs. Swapping the
 * pointer therefore redirects later calls from anywhere in the program. Painting stays with the
 * caller, whose function receives the printer to draw on.
 */
#include "framework/grid/OutputDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace {

class DialogPresenter : public OutputPresenter
{
public:
    void preview(QWidget *parent, const QString &title, const Paint &paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(title);
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
        // The dialog asks for the pages again whenever it needs them, for instance after a change
        // of page settings, so paint may run several times. Capturing it by reference works
        // because exec() returns before paint goes out of scope.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter *target) { paint(target); });
        dialog.exec();
    }

    void print(QWidget *parent, bool withDialog, const Paint &paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (withDialog) {
            QPrintDialog dialog(&printer, parent);
            // Leaves before paint is called, so a cancelled dialog starts no print job.
            if (dialog.exec() != QDialog::Accepted)
                return;
        }
        paint(&printer);
    }

    QString saveFileName(QWidget *parent, const QString &title, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, QString(), filter);
    }

    QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                         const QString &initialName, int *filterIndex) override
    {
        const QStringList filters = filter.split(QStringLiteral(";;"));
        // Preselects the first filter; the dialog overwrites it with the one the user picked.
        QString selected = filters.value(0);
        const QString file = QFileDialog::getSaveFileName(parent, title, initialName, filter, &selected);
        // For "A;;B" a choice of B gives 1. A selection not found in the list gives -1, which is
        // raised to 0.
        if (filterIndex)
            *filterIndex = std::max<int>(0, int(filters.indexOf(selected)));
        return file;
    }

    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    }
};

DialogPresenter dialogPresenter;
// Not owned and never null: it points to the built-in presenter or to an installed one.
OutputPresenter *current = &dialogPresenter;

} // namespace

void OutputDialogs::preview(QWidget *parent, const QString &title, const OutputPresenter::Paint &paint)
{
    current->preview(parent, title, paint);
}

void OutputDialogs::print(QWidget *parent, bool withDialog, const OutputPresenter::Paint &paint)
{
    current->print(parent, withDialog, paint);
}

QString OutputDialogs::saveFileName(QWidget *parent, const QString &title, const QString &filter)
{
    return current->saveFileName(parent, title, filter);
}

QString OutputDialogs::saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                    const QString &initialName, int *filterIndex)
{
    return current->saveFileName(parent, title, filter, initialName, filterIndex);
}

QString OutputDialogs::openFileName(QWidget *parent, const QString &title, const QString &filter)
{
    return current->openFileName(parent, title, filter);
}

// The built-in presenter is reported as nullptr, so the returned value can be passed back in to
// restore the earlier state. The caller keeps ownership and must keep the presenter alive while it
// is installed.
OutputPresenter *OutputDialogs::setPresenter(OutputPresenter *presenter)
{
    OutputPresenter *previous = current;
    current = presenter ? presenter : &dialogPresenter;
    return previous == &dialogPresenter ? nullptr : previous;
}
