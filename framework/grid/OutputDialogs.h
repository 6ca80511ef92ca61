#pragma once

#include "framework/zubase_global.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The dialogs and devices of printing and saving, behind one replaceable presenter, so that
// tests neither block on a modal preview, print or save dialog nor need a printer.
class ZUBASE_EXPORT OutputPresenter
{
public:
    // Paints every page onto the printer it is given.
    using Paint = std::function<void(QPrinter *printer)>;

    virtual ~OutputPresenter() = default;
    // A modal preview, maximised and titled title; the user may set pages and print from it.
    virtual void preview(QWidget *parent, const QString &title, const Paint &paint) = 0;
    // Prints on the default printer; with the print dialog first when withDialog (cancelling it
    // prints nothing).
    virtual void print(QWidget *parent, bool withDialog, const Paint &paint) = 0;
    // The file the user chooses in a save dialog; empty when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &filter) = 0;
    // A save dialog that starts with a file name and tells which of the ";;"-separated filters was
    // chosen (0-based, in *filterIndex). By default: saveFileName, with the first filter.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                 const QString &initialName, int *filterIndex)
    {
        Q_UNUSED(initialName);
        if (filterIndex)
            *filterIndex = 0;
        return saveFileName(parent, title, filter);
    }
    // The file the user chooses in an open dialog; empty when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &filter) = 0;
};

class ZUBASE_EXPORT OutputDialogs
{
public:
    static void preview(QWidget *parent, const QString &title, const OutputPresenter::Paint &paint);
    static void print(QWidget *parent, bool withDialog, const OutputPresenter::Paint &paint);
    static QString saveFileName(QWidget *parent, const QString &title, const QString &filter);
    static QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                const QString &initialName, int *filterIndex);
    static QString openFileName(QWidget *parent, const QString &title, const QString &filter);

    // Installs a presenter (nullptr restores the real dialogs); returns the previous one.
    static OutputPresenter *setPresenter(OutputPresenter *presenter);
};
