#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/InstallSettings.h"
#include "common/MessageBox.h"
#include "common/QtTranslations.h"
#include "common/SingleInstance.h"
#include "sms/ufrmSms.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QtTranslations::install();
    QApplication::setApplicationName(TfrmSms::caption);
    // One terminal per desktop: a second start brings the first one to the front.
    SingleInstance instance(SingleInstance::keyFor(QStringLiteral("sms"), AppPaths::programDir()));
    if (!instance.claim())
        return 0;
    // Minimised to the tray the window is hidden; only closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        InstallSettings::current(); // creates Install.ini with its defaults on first start
    } catch (const AppError &error) {
        MessageBox::error(nullptr, error.message());
    }
    auto *window = new TfrmSms;
    QObject::connect(&instance, &SingleInstance::activationRequested, window, [window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    window->showMaximized();
    return app.exec();
}
