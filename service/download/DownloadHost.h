#pragma once

#include "common/TopClient.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// One time window of the download options: from now minus the start days and minutes to now plus
// the end days and minutes (Config.ini section down_N, keys down_N_1 ... down_N_4).
struct DownloadWindow
{
    int startDays = 0;    // down_N_1
    int startMinutes = 0; // down_N_2
    int endDays = 0;      // down_N_3
    int endMinutes = 0;   // down_N_4

    bool operator==(const DownloadWindow &) const = default;
};

// The download option flags (Config.ini DOWNOPTION, and down_17_1 of section down_17) and the time
// windows of the windowed options, with the defaults a missing key gives. Plain data: the settings
// class fills it by name or, in a loop over the INI keys, through flag(n) and window(n).
struct DownloadOptions
{
    bool down_1 = false;    // paid trades, waiting to be shipped
    bool down_2 = false;    // shipped trades
    bool down_3 = false;    // finished trades
    bool down_4 = false;    // closed trades
    bool down_5 = false;    // refunds
    bool down_6 = false;    // distribution orders waiting to be shipped or paid
    bool down_7 = false;    // shipped distribution orders
    bool down_8 = false;    // finished distribution orders
    bool down_9 = false;    // closed distribution orders
    bool down_10 = false;   // the shop's own item categories
    bool down_11 = false;   // items on sale
    bool down_12 = false;   // items in stock
    bool down_13 = false;   // distribution orders in refund
    bool down_14 = false;   // member groups, grades and members
    bool down_15 = false;   // with the members, each member's last trade
    bool down_16 = false;   // customer-service staff
    bool down_17 = false;   // distribution products, cooperations, discounts and grades
    bool down_17_1 = false; // with each cooperation, the distributor and its item records

    DownloadWindow window_1{0, 5, 0, 5};
    DownloadWindow window_2{30, 0, 0, 0};
    DownloadWindow window_3{30, 0, 0, 0};
    DownloadWindow window_4{30, 0, 0, 0};
    DownloadWindow window_5{30, 0, 0, 0};
    DownloadWindow window_6{7, 0, 0, 0};
    DownloadWindow window_7{7, 0, 0, 0};
    DownloadWindow window_8{7, 0, 0, 0};
    DownloadWindow window_9{7, 0, 0, 0};
    DownloadWindow window_13{7, 0, 0, 0};
    DownloadWindow window_14{30, 0, 0, 0};

    // The flag down_n (1 ... 17); n out of range gives a dummy that nothing reads.
    bool &flag(int n);
    bool flag(int n) const;
    // The window of section down_n, nullptr for an option without a window.
    DownloadWindow *window(int n);
    const DownloadWindow *window(int n) const;
    // The options that have a time window: 1 ... 9, 13, 14.
    static QList<int> windowedOptions();
};

// What the download routines need from the service that runs them. The service implements it
// over its window (log pane, REST client with the current shop's credentials, stop flag,
// connection and settings); tests implement it over a fake gateway.
class DownloadHost
{
public:
    enum LogKind { Progress = 0, Milestone = 1, Error = 2 }; // black, blue, red

    virtual ~DownloadHost() = default;

    // Appends one line to the log pane.
    virtual void addLog(const QString &text, int kind) = 0;
    // The service's CallApi: appends method to params, signs with the current shop's credentials,
    // sends, logs a failure in red as method + " " + error and shows the masked address. True when
    // the platform answered without an error reply; reply is the whole reply text.
    virtual bool callApi(const QString &method, Tapi_params &params, QString &reply) = 0;
    // The same for a change sent to the platform: the request goes out at most once. A connection
    // that drops before the reply, a time-out or an abort is a red line that says the outcome is
    // unknown, and the request is not sent again.
    virtual bool callApiOnce(const QString &method, Tapi_params &params, QString &reply) = 0;
    // The stop flag ("全部停止"). The service clears it before it starts a run.
    virtual bool stopRequested() const = 0;
    virtual QSqlDatabase database() const = 0;
    // Config.ini SHOP NICK: the seller whose items create goods and commodity rows.
    virtual QString ownerNick() const = 0;
    // The nick of the current shop.
    virtual QString currentNick() const = 0;
    virtual DownloadOptions options() const = 0;
};
