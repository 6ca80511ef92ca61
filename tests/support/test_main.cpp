#include "ModalDriver.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Every test program runs with a QApplication (windows, timers and network need one), offscreen,
// and with its modal windows watched.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A modal window nobody answers fails its test instead of hanging it.
    ModalWatch::start();
    return RUN_ALL_TESTS();
}
