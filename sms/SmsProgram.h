#pragma once

#include "common/SingleInstance.h"

#include <QPointer>

class TfrmSms;

// The sms program from its start up to its event loop: one terminal per desktop (a second start
// brings the first one to the front), Install.ini created with its defaults on the first start,
// the window shown maximised. The program ends when the window is closed.
class SmsProgram
{
public:
    SmsProgram();
    ~SmsProgram();
    SmsProgram(const SmsProgram &) = delete;
    SmsProgram &operator=(const SmsProgram &) = delete;

    // False when another copy runs: it has been asked to come to the front and this one ends.
    bool start();
    // The window while it is open.
    TfrmSms *window() const;

private:
    SingleInstance m_instance;
    QPointer<TfrmSms> m_window;
};
