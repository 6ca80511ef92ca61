/*
 * Starts the updater: it reads the install settings, checks the command line against the launch
 * word from them, claims the single instance and only then shows the window. An unaccepted launch
 * or a second instance exits with 0, unreadable settings with 1, each before a window appears.
 */
#include "AutopatchLaunch.h"
#include "uFrmAutopatch.h"

#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/InstallSettings.h"
#include "common/QtTranslations.h"
#include "common/SingleInstance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QtTranslations::install();

    QString launchWord;
    QString serverUrl;
    QString publicKey;
    int timeoutMs = 0;
    try {
        const InstallSettings settings = InstallSettings::current();
        launchWord = settings.updateLaunchWord();
        serverUrl = settings.updateServerUrl();
        publicKey = settings.updatePublicKey();
        timeoutMs = settings.httpTimeoutMs();
    } catch (const AppError &) {
        return 1; // without its settings the updater cannot know its caller: it ends silently
    }
    if (!AutopatchLaunch::accepts(QApplication::arguments(), launchWord))
        return 0;

    // A second updater ends at once; the running one is not disturbed.
    SingleInstance instance(SingleInstance::keyFor(QStringLiteral("autopatch"), AppPaths::programDir()));
    if (!instance.claim())
        return 0;

    QApplication::setApplicationDisplayName(QStringLiteral("Vornix-在线升级"));
    TFrmAutopatch window(AppPaths::programDir(), serverUrl, publicKey, timeoutMs);
    window.show();
    // The update is not started here: the window starts it on its first activation, which this
    // call requests.
    window.activateWindow();
    return QApplication::exec();
}
