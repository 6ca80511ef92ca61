/*
 * Shows the script dialog, one at a time for each program directory; a start that cannot claim the
 * instance ends at once, and an activation request brings the open dialog forward.
 */
#include "ufrmSqlrunner.h"

#include "common/AppPaths.h"
#include "common/QtTranslations.h"
#include "common/SingleInstance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QtTranslations::install();
    QApplication::setApplicationDisplayName(QStringLiteral("运行数据库脚本"));

    SingleInstance instance(SingleInstance::keyFor(QStringLiteral("sqlrunner"), AppPaths::programDir()));
    if (!instance.claim())
        return 0;

    TfrmSqlrunner dialog;
    QObject::connect(&instance, &SingleInstance::activationRequested, &dialog, &TfrmSqlrunner::bringToFront);
    dialog.exec();
    return 0;
}
