#pragma once

#include "framework/zubase_global.h"

#include <functional>

class QWidget;

// Runs the body of an event handler. A failure is shown in an error box owned by parent, with the
// failure's own text, and goes no further: an exception leaving a Qt slot would end the program.
// Returns whether the body ran through.
ZUBASE_EXPORT bool guardedCall(QWidget *parent, const std::function<void()> &body);
