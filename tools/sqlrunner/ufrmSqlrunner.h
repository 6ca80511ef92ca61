#pragma once

#include <QDialog>

class QFileDialog;
class QLineEdit;
class QPushButton;
class QToolButton;
class ScriptRunner;

// The script runner's dialog: a script path, a file chooser and "执行脚本". The dialog stays
// responsive while the client runs; the button is disabled until it ends, and closing the dialog
// ends the client.
class TfrmSqlrunner : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSqlrunner(QWidget *parent = nullptr);
    ~TfrmSqlrunner() override;

    void bringToFront();

signals:
    // A run has ended and its message has been shown.
    void runFinished();

public slots:
    void reject() override;

private:
    void chooseFile();
    void runScript();
    void showResult();

    QLineEdit *m_edit;
    QToolButton *m_browse;
    QPushButton *m_run;
    QFileDialog *m_openDialog = nullptr;
    ScriptRunner *m_runner;
};
