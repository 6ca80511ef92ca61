/*
 * Builds the connection dialog and drives the way from entered values to stored ones. The
 * constructor lays out the fields, fills them from the settings object and adapts them to the
 * driver. A click on the test button requires a nick, then runs TestConnection(), which may offer
 * to create the tables, and only its success leads to SaveSettings(). The settings object does the
 * database and file work and reports trouble by exceptions, which the click handler and
 * TestConnection() turn into message boxes.
 */
#include "ufrmConfig.h"

#include "common/AppError.h"
#include "common/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <exception>

namespace {

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(220);
    return edit;
}

} // namespace

// Takes the settings by value and moves them in, since they own a connection and cannot be copied.
TfrmConfig::TfrmConfig(ConnectionSettings settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("数据库连接设置"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);

    cxComboBox1 = new QComboBox(box);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->addItems({ConnectionSettings::sqliteDriver, ConnectionSettings::postgresDriver});
    cxTextEdit1 = makeEdit(box, "cxTextEdit1");
    cxTextEdit2 = makeEdit(box, "cxTextEdit2");
    cxTextEdit3 = makeEdit(box, "cxTextEdit3");
    cxTextEdit4 = makeEdit(box, "cxTextEdit4");
    cxTextEdit4->setEchoMode(QLineEdit::Password);
    cxTextEdit5 = makeEdit(box, "cxTextEdit5");

    const struct
    {
        const char *caption;
        QWidget *field;
    } rows[] = {
        {"数据库驱动：", cxComboBox1}, {"服务器：", cxTextEdit1}, {"数据库：", cxTextEdit2},
        {"用  户：", cxTextEdit3},     {"密  码：", cxTextEdit4}, {"掌柜昵称*：", cxTextEdit5},
    };
    // Counts the grid rows. After the six entries it is 6, so row - 1 below finds the label in row
    // 5, the nick; that entry must stay last in the table.
    int row = 0;
    for (const auto &r : rows) {
        auto *label = new QLabel(QString::fromUtf8(r.caption), box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(r.field);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.field, row, 1);
        ++row;
    }
    // The nick is the one field the shop cannot run without.
    if (auto *nickLabel = qobject_cast<QLabel *>(grid->itemAtPosition(row - 1, 0)->widget())) {
        QPalette palette = nickLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        nickLabel->setPalette(palette);
    }

    cxButton1 = new QPushButton(QStringLiteral("连接测试"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("退出"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // QDialog would otherwise let Enter in a text field press one of the buttons, starting a test
    // or closing the dialog.
    cxButton1->setAutoDefault(false);
    cxButton2->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cxButton1);
    buttons->addStretch();
    buttons->addWidget(cxButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    connect(cxButton1, &QPushButton::clicked, this, &TfrmConfig::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxComboBox1, &QComboBox::currentTextChanged, this, &TfrmConfig::driverChanged);

    LoadSettings();
    // Needed besides the signal: the combo box starts on SQLITE, so loading that same driver
    // changes no text and emits nothing, and the server fields would stay enabled.
    driverChanged();

    layout->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen();
}

void TfrmConfig::LoadSettings()
{
    QString error;
    const ConnectionValues loaded = m_settings.load(&error);
    // The normalized name matches one of the two entries; a list that cannot be edited ignores
    // text it does not contain.
    cxComboBox1->setCurrentText(ConnectionSettings::normalizedDriver(loaded.driver));
    cxTextEdit1->setText(loaded.server);
    cxTextEdit2->setText(loaded.database);
    cxTextEdit3->setText(loaded.user);
    cxTextEdit4->setText(loaded.password);
    cxTextEdit5->setText(loaded.nick);
    // Shown last, so that the values read before the failure are already in their fields.
    if (!error.isEmpty())
        MessageBox::error(this, error);
}

// Disabled fields are read too: after a switch to SQLITE the server, user and password typed
// before are still passed on and saved.
ConnectionValues TfrmConfig::values() const
{
    ConnectionValues v;
    v.driver = cxComboBox1->currentText();
    v.server = cxTextEdit1->text();
    v.database = cxTextEdit2->text();
    v.user = cxTextEdit3->text();
    v.password = cxTextEdit4->text();
    v.nick = cxTextEdit5->text();
    return v;
}

// True means the database is reachable and has this system's tables, found or just created. False
// means the user declined or an error has already been shown, so the caller adds no message of its
// own.
bool TfrmConfig::TestConnection()
{
    try {
        // One snapshot serves the check, the test and the creation, so all three concern the same
        // values.
        const ConnectionValues entered = values();
        ConnectionSettings::checkStorable(entered);
        QString question;
        switch (m_settings.test(entered)) {
        case ConnectionSettings::Found::Schema:
            // The only outcome without a question; the other two set its text and go on to
            // createSchema() if the user agrees. Foreign tables come as an exception instead.
            return true;
        case ConnectionSettings::Found::Empty:
            question = QStringLiteral("数据库中还没有本系统的表，是否现在建立?");
            break;
        case ConnectionSettings::Found::NoFile:
            question = QStringLiteral("数据库文件 %1 不存在，是否现在建立这个文件和本系统的表?")
                           .arg(QDir::toNativeSeparators(ConnectionSettings::sqliteFile(entered)));
            break;
        }
        if (!MessageBox::question(this, question))
            return false;
        m_settings.createSchema(entered);
        return true;
    } catch (const AppError &e) {
        MessageBox::error(this, e.message());
    } catch (const std::exception &e) {
        MessageBox::error(this, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// Reads the fields again rather than taking the tested snapshot. This holds together because the
// message boxes in between are modal and block typing.
void TfrmConfig::SaveSettings()
{
    m_settings.save(values());
}

void TfrmConfig::cxButton1Click()
{
    try {
        // Blanks alone do not count as a nick. Trimming serves this check only; the nick is stored
        // as typed.
        if (cxTextEdit5->text().trimmed().isEmpty()) {
            MessageBox::error(this, QStringLiteral("掌柜昵称不能为空!"));
            cxTextEdit5->setFocus();
            return;
        }
        if (!TestConnection())
            return;
        // Tells of the connection only. Saving comes after it, and a failure there brings up its
        // own error message.
        MessageBox::information(this, QStringLiteral("连接成功！"));
        SaveSettings();
    } catch (const AppError &e) {
        MessageBox::error(this, e.message());
    } catch (const std::exception &e) {
        MessageBox::error(this, QString::fromLocal8Bit(e.what()));
    }
}

// Fields are only disabled, never cleared, so switching back to POSTGRESQL finds the earlier
// entries in place.
void TfrmConfig::driverChanged()
{
    // The embedded database is just a file: server, user and password play no part.
    const bool server = cxComboBox1->currentText() == ConnectionSettings::postgresDriver;
    cxTextEdit1->setEnabled(server);
    cxTextEdit3->setEnabled(server);
    cxTextEdit4->setEnabled(server);
    cxTextEdit2->setPlaceholderText(server ? QString() : QStringLiteral("数据库文件"));
}

// The frame's centre goes to the centre of the area left free by task bars. On a free area of 1920
// x 1040 at the origin, a frame of 400 x 300 gets its top left corner at (760, 370).
void TfrmConfig::centreOnScreen()
{
    // The dialog is not shown yet, so its size has to be settled before it can be centred.
    adjustSize();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TfrmConfig::bringToFront()
{
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}
