/*
 * Sends each box through one presenter shared by the whole program, which is the real dialogs
 * until setPresenter installs another. The pointer to it is never null, so the three box functions
 * call it without a check.
 */
#include "common/MessageBox.h"

#include <QMessageBox>

namespace {

class DialogPresenter : public MessageBoxPresenter
{
public:
    bool present(QWidget *parent, Kind kind, const QString &title, const QString &text) override
    {
        switch (kind) {
        case Kind::Error:
            QMessageBox::critical(parent, title, text);
            return true;
        case Kind::Information:
            QMessageBox::information(parent, title, text);
            return true;
        case Kind::Question:
            // OK is the preselected button, so Enter proceeds, while closing the box or pressing
            // Escape counts as Cancel.
            return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                         QMessageBox::Ok)
                == QMessageBox::Ok;
        }
        return false;
    }
};

DialogPresenter dialogPresenter;
MessageBoxPresenter *currentPresenter = &dialogPresenter;

} // namespace

void MessageBox::error(QWidget *parent, const QString &text, const QString &title)
{
    currentPresenter->present(parent, MessageBoxPresenter::Kind::Error, title, text);
}

bool MessageBox::question(QWidget *parent, const QString &text, const QString &title)
{
    return currentPresenter->present(parent, MessageBoxPresenter::Kind::Question, title, text);
}

void MessageBox::information(QWidget *parent, const QString &text, const QString &title)
{
    currentPresenter->present(parent, MessageBoxPresenter::Kind::Information, title, text);
}

// Ownership stays with the caller, so a presenter must live as long as it is installed. The
// built-in one is reported as nullptr, which lets a caller pass the returned value back later to
// restore the earlier state.
MessageBoxPresenter *MessageBox::setPresenter(MessageBoxPresenter *presenter)
{
    MessageBoxPresenter *previous = currentPresenter == &dialogPresenter ? nullptr : currentPresenter;
    currentPresenter = presenter ? presenter : &dialogPresenter;
    return previous;
}
