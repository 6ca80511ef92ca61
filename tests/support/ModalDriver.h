#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

// Every test program watches its modal windows (test_main starts the watch): a modal window that
// stays the active one for the watch's limit without a test answering it fails the test with a
// message naming it (class, object name, title and text) and is closed, so that the test goes on
// at once instead of hanging in its modal loop until the test runner's time-out. A window that
// does not close when told to ends the test program.
class ModalWatch
{
public:
    static constexpr int defaultLimitMs = 5000;

    // Starts the watch of this program's modal windows.
    static void start();
    // How long a modal window may stay unanswered; for the watch's own tests.
    static void setLimit(int ms);
    static int limit();

    // "TfrmXxx 'frmXxx' titled '...': text" for a failure message.
    static std::string describe(const QWidget *window);
    // Fails the test naming the window and closes it (reject for a dialog).
    static void failAndClose(QWidget *window, const std::string &why);

    // While an answer runs on a window (it may wait for the window to lay out, or open windows of
    // its own), the watch leaves that window alone.
    class Answering
    {
    public:
        explicit Answering(QWidget *window);
        ~Answering();

    private:
        QPointer<QWidget> m_window;
    };
    static bool isAnswering(const QWidget *window);
};

// Answers the next modal dialog of type T that a test's action opens: `answer` runs on it once it
// is shown and must close it. A dialog that does not appear in time fails the test naming the
// modal window open instead, which is then closed, so a test never hangs on a modal loop.
template <class T>
void whenModal(std::function<void(T *)> answer, int timeoutMs = ModalWatch::defaultLimitMs)
{
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, answer, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<T *>(modal); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            ModalWatch::Answering answering(dialog);
            answer(dialog);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            const std::string expected = T::staticMetaObject.className();
            if (modal && modal->isVisible())
                ModalWatch::failAndClose(modal, "the expected modal dialog " + expected + " did not appear");
            else
                ADD_FAILURE() << "the expected modal dialog " << expected << " did not appear";
        }
    });
    timer->start();
}
