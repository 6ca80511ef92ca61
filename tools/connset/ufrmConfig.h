#pragma once

#include "ConnectionSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

// The connection settings dialog: the administrator enters the database connection and the shop
// owner's nick; they are stored only after a successful connection test.
class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig(ConnectionSettings settings, QWidget *parent = nullptr);

    void LoadSettings();
    bool TestConnection();
    void SaveSettings();

    ConnectionValues values() const;

    // Brings the dialog back to the front (a second start of the program asks for it).
    void bringToFront();

private:
    void cxButton1Click();
    void driverChanged();
    void centreOnScreen();

    ConnectionSettings m_settings;
    QComboBox *cxComboBox1 = nullptr;
    QLineEdit *cxTextEdit1 = nullptr;
    QLineEdit *cxTextEdit2 = nullptr;
    QLineEdit *cxTextEdit3 = nullptr;
    QLineEdit *cxTextEdit4 = nullptr;
    QLineEdit *cxTextEdit5 = nullptr;
    QPushButton *cxButton1 = nullptr;
    QPushButton *cxButton2 = nullptr;
};
