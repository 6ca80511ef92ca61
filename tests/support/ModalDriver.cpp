#include "ModalDriver.h"

#include <QLabel>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

const char answeringProperty[] = "modalWatchAnswering";

// The modal window that is the active one, since when, and whether it was already told to close.
class Watch : public QObject
{
public:
    Watch()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
        m_timer.start();
    }

    int limit = ModalWatch::defaultLimitMs;

private:
    void check()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || ModalWatch::isAnswering(modal)) {
            m_window = nullptr;
            return;
        }
        if (modal != m_window) {
            m_window = modal;
            m_told = false;
            m_since.start();
            return;
        }
        if (m_since.elapsed() < limit)
            return;
        if (!m_told) {
            ModalWatch::failAndClose(modal, "a modal window stayed open, unanswered, for "
                                                + std::to_string(limit) + " ms");
            m_told = true;
            m_since.start();
            return;
        }
        // Told to close and still open: nothing will end its modal loop.
        std::fprintf(stderr, "%s did not close when told to; ending the test program\n",
                     ModalWatch::describe(modal).c_str());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    QTimer m_timer;
    QPointer<QWidget> m_window;
    QElapsedTimer m_since;
    bool m_told = false;
};

Watch *watch = nullptr;

} // namespace

void ModalWatch::start()
{
    if (!watch)
        watch = new Watch;
}

void ModalWatch::setLimit(int ms)
{
    start();
    watch->limit = ms;
}

int ModalWatch::limit()
{
    return watch ? watch->limit : defaultLimitMs;
}

std::string ModalWatch::describe(const QWidget *window)
{
    QString text;
    if (const auto *box = qobject_cast<const QMessageBox *>(window)) {
        text = box->text();
    } else {
        QStringList labels;
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().trimmed().isEmpty())
                labels.append(label->text().trimmed());
        }
        text = labels.join(QStringLiteral(" | "));
    }
    return QStringLiteral("%1 '%2' titled '%3'%4")
        .arg(QString::fromLatin1(window->metaObject()->className()), window->objectName(), window->windowTitle(),
             text.isEmpty() ? QString() : QStringLiteral(": ") + text)
        .toStdString();
}

void ModalWatch::failAndClose(QWidget *window, const std::string &why)
{
    ADD_FAILURE() << why << ": " << describe(window);
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

ModalWatch::Answering::Answering(QWidget *window)
    : m_window(window)
{
    window->setProperty(answeringProperty, true);
}

ModalWatch::Answering::~Answering()
{
    if (m_window)
        m_window->setProperty(answeringProperty, false);
}

bool ModalWatch::isAnswering(const QWidget *window)
{
    return window->property(answeringProperty).toBool();
}
