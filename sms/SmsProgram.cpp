/*
 * Brings up the one terminal window and ties the program's life to it. The instance claim comes
 * before the settings and the window, so a second copy returns without touching either. Closing
 * the window deletes it, and its destroyed signal quits the event loop.
 */
#include "sms/SmsProgram.h"

#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/InstallSettings.h"
#include "common/MessageBox.h"
#include "common/QtTranslations.h"
#include "sms/ufrmSms.h"

#include <QApplication>

SmsProgram::SmsProgram()
    : m_instance(SingleInstance::keyFor(QStringLiteral("sms"), AppPaths::programDir()))
{
}

SmsProgram::~SmsProgram()
{
    // The pointer is cleared when the window deletes itself on close, so this frees only a window
    // that is still there.
    delete m_window.data();
}

bool SmsProgram::start()
{
    QtTranslations::install();
    QApplication::setApplicationName(TfrmSms::caption);
    if (!m_instance.claim())
        return false;
    // Minimised to the tray the window is hidden; only closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        InstallSettings::current(); // creates Install.ini with its defaults on first start
    } catch (const AppError &error) {
        MessageBox::error(nullptr, error.message());
    }
    auto *window = new TfrmSms;
    m_window = window;
    QObject::connect(&m_instance, &SingleInstance::activationRequested, window, [window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    window->showMaximized();
    return true;
}

TfrmSms *SmsProgram::window() const
{
    return m_window;
}
