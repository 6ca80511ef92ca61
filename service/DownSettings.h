#pragma once

#include "db/DbConfig.h"
#include "service/download/DownloadHost.h"
#include "service/upload/UploadOptions.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

class IniFile;

// The time window of one download option (shared with the download routines).
using TimeWindow = DownloadWindow;

// What the service reads from Config.ini once at start: the database, the shop, the automatic
// period and the download/upload options the option panels edit in memory.
class DownSettings
{
public:
    DownSettings();

    // [DB], password already deciphered.
    DbConfig db;
    // [SHOP]
    QString shopName;
    QString ownerNick;
    // [AUTO] interval, milliseconds.
    int autoInterval = defaultAutoInterval;

    // [DOWNOPTION] down_1 .. down_17, indexed by the option's number (index 0 unused).
    std::array<bool, 18> down{};
    // Sections down_1 .. down_9, down_13, down_14 (see windowSections()).
    QMap<int, TimeWindow> windows;
    // [down_17] down_17_1: with each cooperation also its distributor and item records.
    bool down17_1 = false;

    // [UPOPTION] up_1 .. up_9, indexed by the option's number (index 0 unused).
    std::array<bool, 10> up{};
    // [up_1] up_1_1: stock offset; up_1_2: delist items whose stock is used up.
    int up1_1 = 0;
    bool up1_2 = false;
    // [up_4] up_4_1: shipping SMS template; up_4_2: queue the shipping SMS.
    QString up4_1;
    bool up4_2 = false;

    static constexpr int defaultAutoInterval = 30000;
    static constexpr int minimumAutoInterval = 1000;
    static const QString defaultSmsTemplate;

    // What the download routines read: the flags and windows above.
    DownloadOptions downloadOptions() const;
    // What the upload run reads: the up flags and the details of sections up_1 and up_4.
    UploadOptions uploadOptions() const;
    // The option numbers that have a time window, in file order.
    static QList<int> windowSections();
    static TimeWindow defaultWindow(int section);

    // LoadConfig: every key, defaults for what the file lacks. Returns the problems found (each a
    // log line for the user); the keys not concerned are loaded all the same.
    QStringList LoadConfig(const IniFile &ini, const QString &rc4Key);
    // SaveConfig: the option sections only; [DB], [SHOP], [AUTO] and every other line stay as they
    // are. A key that cannot be written does not stop the others; AppError lists them afterwards.
    void SaveConfig(IniFile &ini) const;
    // WriteConfigString: one text value, straight to the file.
    static void WriteConfigString(IniFile &ini, const QString &section, const QString &key,
                                  const QString &value);
};
