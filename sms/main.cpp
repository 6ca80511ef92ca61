/*
 * Starts Qt and SmsProgram, then runs the event loop unless start refuses.
 */
#include "sms/SmsProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SmsProgram program;
    if (!program.start())
        return 0;
    return app.exec();
}
