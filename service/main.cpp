#include "common/AppError.h"
#include "common/InstallSettings.h"
#include "common/MessageBox.h"
#include "common/QtTranslations.h"
#include "service/ServicePanels.h"
#include "service/ServiceRoutines.h"
#include "service/ufrmMain.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char **argv)
{
    // Chromium refuses to start its sandbox for the superuser and would end the program at the
    // first authorisation page; only then is the page shown without the sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The authorisation page's web view shares the application's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QtTranslations::install();
    QApplication::setApplicationName(TfrmAPI::caption);
    // Minimised to the tray the window is hidden; only closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    try {
        InstallSettings::current(); // creates Install.ini with its defaults on first start
    } catch (const AppError &error) {
        MessageBox::error(nullptr, error.message());
    }

    auto *window = new TfrmAPI;
    ServicePanels::install(*window);
    ServiceRoutines::install(*window->service());
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    window->showMaximized();
    return app.exec();
}
