#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

#include <functional>

class QLabel;

// 短信定制单: a message and its recipients, typed in the grid or imported from a text file.
// (The sms program's window of the same class name is unrelated.)
class ZUBRM_EXPORT TfrmSms : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmSms(QWidget *parent = nullptr);

    void myOpenSms() { myOpen(); }
    // "添加明细": imports recipients from a text file chosen by the user.
    void m_LBNewItemClick() override;
    // The file chooser (tests answer it without a modal dialog); empty: cancelled.
    std::function<QString()> chooseImportFile;

protected:
    void documentOpened() override;

private:
    void buildHeader();
    void buildGrid();
    void refreshLabels();
    bool enterPressed(int row, const QString &field);

    QLabel *m_input = nullptr;
    QLabel *m_audit = nullptr;
    QLabel *m_state = nullptr;
};
