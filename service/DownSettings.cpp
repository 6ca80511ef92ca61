/*
 * Keeps the Config.ini options in memory and converts them for the runs. LoadConfig fills the
 * fields, downloadOptions and uploadOptions copy them into the structs the routines read, and
 * SaveConfig writes the option sections back. Loading and saving build their section and key names
 * with the same helpers and must stay in step, or a saved value is not found at the next start.
 */
#include "service/DownSettings.h"

#include "common/AppError.h"
#include "common/IniFile.h"

#include <functional>

namespace {

const QString kDownOption = QStringLiteral("DOWNOPTION");
const QString kUpOption = QStringLiteral("UPOPTION");

// The result serves twice: as the key of the flag in DOWNOPTION and as the name of the section
// holding that option's details.
QString downKey(int n)
{
    return QStringLiteral("down_%1").arg(n);
}

QString upKey(int n)
{
    return QStringLiteral("up_%1").arg(n);
}

// Detail keys repeat their section name: section down_3 with n = 2 gives down_3_2.
QString subKey(const QString &section, int n)
{
    return section + QLatin1Char('_') + QString::number(n);
}

} // namespace

const QString DownSettings::defaultSmsTemplate = QStringLiteral(
    "{consignee} 您好！ 您在淘宝“{shopName}”订购的宝贝已发货，{logisName}：单号{logisNum}；[{shopName}]");

// The windows are filled here so that the map has an entry for each windowed option even before
// LoadConfig runs.
DownSettings::DownSettings()
    : up4_1(defaultSmsTemplate)
{
    for (int section : windowSections())
        windows.insert(section, defaultWindow(section));
}

QList<int> DownSettings::windowSections()
{
    return DownloadOptions::windowedOptions();
}

TimeWindow DownSettings::defaultWindow(int section)
{
    // The defaults come from a fresh DownloadOptions, so they are defined in one place; a section
    // without a window gets a default-constructed one.
    const DownloadOptions defaults;
    const DownloadWindow *window = defaults.window(section);
    return window ? *window : DownloadWindow{};
}

DownloadOptions DownSettings::downloadOptions() const
{
    DownloadOptions options;
    for (int n = 1; n < int(down.size()); ++n)
        options.flag(n) = down[n];
    options.down_17_1 = down17_1;
    // The pointer from window() is dereferenced unchecked, which holds as long as
    // windowedOptions() lists just the options that have a window.
    for (int section : windowSections())
        *options.window(section) = windows.value(section, defaultWindow(section));
    return options;
}

UploadOptions DownSettings::uploadOptions() const
{
    UploadOptions options;
    options.stock = up[1];
    options.prices = up[2];
    options.titles = up[3];
    options.shipping = up[4];
    options.showcase = up[5];
    options.listing = up[6];
    options.members = up[7];
    options.stockOffset = up1_1;
    options.delistEmpty = up1_2;
    options.smsTemplate = up4_1;
    options.queueSms = up4_2;
    return options;
}

QStringList DownSettings::LoadConfig(const IniFile &ini, const QString &rc4Key)
{
    QStringList problems;

    QStringList dbWarnings;
    // The database warnings are collected apart so that each can be turned into a full log line
    // naming the file and section.
    db = DbConfig::fromIni(ini, rc4Key, &dbWarnings);
    for (const QString &warning : std::as_const(dbWarnings))
        problems.append(QStringLiteral("Config.ini [DB] %1,密码按空读取").arg(warning));

    const QString shop = QStringLiteral("SHOP");
    shopName = ini.readString(shop, QStringLiteral("shop_name"));
    ownerNick = ini.readString(shop, QStringLiteral("NICK"));

    autoInterval = ini.readInteger(QStringLiteral("AUTO"), QStringLiteral("interval"), defaultAutoInterval);
    // With interval=200 the message reports 200 and the period becomes 1000. The message is built
    // before the value is replaced, and the raised value stays in memory because SaveConfig does
    // not write this section.
    if (autoInterval < minimumAutoInterval) {
        // A zero or negative period would make the automatic mode spin without pause.
        problems.append(QStringLiteral("Config.ini [AUTO] interval=%1 小于%2毫秒,按%2毫秒执行")
                            .arg(autoInterval)
                            .arg(minimumAutoInterval));
        autoInterval = minimumAutoInterval;
    }

    for (int n = 1; n < int(down.size()); ++n)
        down[n] = ini.readBool(kDownOption, downKey(n), false);
    for (int section : windowSections()) {
        const QString name = downKey(section);
        const TimeWindow d = defaultWindow(section);
        // operator[] creates a missing entry, so the reference is valid for all four fields. Each
        // field has its own default: a file with just down_3_1 keeps the default end and start
        // minutes of option 3.
        TimeWindow &w = windows[section];
        w.startDays = ini.readInteger(name, subKey(name, 1), d.startDays);
        w.startMinutes = ini.readInteger(name, subKey(name, 2), d.startMinutes);
        w.endDays = ini.readInteger(name, subKey(name, 3), d.endDays);
        w.endMinutes = ini.readInteger(name, subKey(name, 4), d.endMinutes);
    }
    down17_1 = ini.readBool(downKey(17), subKey(downKey(17), 1), false);

    for (int n = 1; n < int(up.size()); ++n)
        up[n] = ini.readBool(kUpOption, upKey(n), false);
    up1_1 = ini.readInteger(upKey(1), subKey(upKey(1), 1), 0);
    up1_2 = ini.readBool(upKey(1), subKey(upKey(1), 2), false);
    up4_1 = ini.readString(upKey(4), subKey(upKey(4), 1), defaultSmsTemplate);
    up4_2 = ini.readBool(upKey(4), subKey(upKey(4), 2), false);

    return problems;
}

void DownSettings::SaveConfig(IniFile &ini) const
{
    QStringList failures;
    // Runs one write and records an AppError with its section and key, so the keys after it are
    // still attempted. Other exception types pass through and end the save.
    auto write = [&](const QString &section, const QString &key, const std::function<void()> &writer) {
        try {
            writer();
        } catch (const AppError &error) {
            failures.append(QStringLiteral("[%1] %2: %3").arg(section, key, error.message()));
        }
    };
    auto writeBool = [&](const QString &section, const QString &key, bool value) {
        write(section, key, [&] { ini.writeBool(section, key, value); });
    };
    auto writeInteger = [&](const QString &section, const QString &key, int value) {
        write(section, key, [&] { ini.writeInteger(section, key, value); });
    };

    for (int n = 1; n < int(down.size()); ++n)
        writeBool(kDownOption, downKey(n), down[n]);
    for (int section : windowSections()) {
        const QString name = downKey(section);
        // A window missing from the map is saved with the option's defaults, the same fallback
        // downloadOptions uses.
        const TimeWindow w = windows.value(section, defaultWindow(section));
        writeInteger(name, subKey(name, 1), w.startDays);
        writeInteger(name, subKey(name, 2), w.startMinutes);
        writeInteger(name, subKey(name, 3), w.endDays);
        writeInteger(name, subKey(name, 4), w.endMinutes);
    }
    writeBool(downKey(17), subKey(downKey(17), 1), down17_1);

    for (int n = 1; n < int(up.size()); ++n)
        writeBool(kUpOption, upKey(n), up[n]);
    writeInteger(upKey(1), subKey(upKey(1), 1), up1_1);
    writeBool(upKey(1), subKey(upKey(1), 2), up1_2);
    write(upKey(4), subKey(upKey(4), 1), [&] { ini.writeString(upKey(4), subKey(upKey(4), 1), up4_1); });
    writeBool(upKey(4), subKey(upKey(4), 2), up4_2);

    // Thrown after the last key was tried, with the failures joined into one message.
    if (!failures.isEmpty())
        throw AppError(QStringLiteral("Config.ini 保存失败: ") + failures.join(QStringLiteral("; ")));
}

// Nothing is collected here: an error from the write goes straight to the caller.
void DownSettings::WriteConfigString(IniFile &ini, const QString &section, const QString &key,
                                     const QString &value)
{
    ini.writeString(section, key, value);
}
