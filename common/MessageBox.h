#pragma once

#include <QString>

class QWidget;

// Every box the system shows goes through here, titled "系统提示". Tests replace the presenter
// with a recorder, so no test ever blocks on a modal window.
class MessageBoxPresenter
{
public:
    enum class Kind { Error, Question, Information };
    virtual ~MessageBoxPresenter() = default;
    // Returns true when the user proceeds (OK); only questions can answer false.
    virtual bool present(QWidget *parent, Kind kind, const QString &title, const QString &text) = 0;
};

class MessageBox
{
public:
    static inline const QString defaultTitle = QStringLiteral("系统提示");

    static void error(QWidget *parent, const QString &text, const QString &title = defaultTitle);
    // OK and Cancel; only OK proceeds.
    static bool question(QWidget *parent, const QString &text, const QString &title = defaultTitle);
    static void information(QWidget *parent, const QString &text, const QString &title = defaultTitle);

    // Installs a presenter (nullptr restores the real dialogs); returns the previous one.
    static MessageBoxPresenter *setPresenter(MessageBoxPresenter *presenter);
};
