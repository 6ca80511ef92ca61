/*
 * Turns exceptions from a callback into an error box and a false result.
 */
#include "framework/GuardedCall.h"

#include "common/AppError.h"
#include "common/MessageBox.h"

#include <exception>

bool guardedCall(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const AppError &error) {
        MessageBox::error(parent, error.message());
    } catch (const std::exception &error) {
        // Exceptions of other types still reach the caller.
        MessageBox::error(parent, QString::fromLocal8Bit(error.what()));
    }
    return false;
}
