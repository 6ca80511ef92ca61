/*
 * Shows the connection settings dialog, one at a time for each program directory: a start that
 * cannot claim the instance ends with 0, and an activation request brings the open dialog forward.
 */
#include "SingleInstance.h"
#include "ufrmConfig.h"

#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/MessageBox.h"
#include "common/QtTranslations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QtTranslations::install();
    QApplication::setApplicationDisplayName(QStringLiteral("数据库连接设置"));

    SingleInstance instance(SingleInstance::keyFor(QStringLiteral("connset"), AppPaths::programDir()));
    if (!instance.claim())
        return 0;

    // An AppError can come before the dialog exists, so its message has no parent window.
    try {
        TfrmConfig dialog(ConnectionSettings::forProgramDir());
        QObject::connect(&instance, &SingleInstance::activationRequested, &dialog,
                         &TfrmConfig::bringToFront);
        dialog.exec();
        return 0;
    } catch (const AppError &e) {
        MessageBox::error(nullptr, e.message());
    }
    return 1;
}
