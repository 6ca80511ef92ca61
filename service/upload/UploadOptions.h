#pragma once

#include <QString>

// What the upload run does: the option flags (Config.ini UPOPTION up_1 ... up_7) and the details
// of the stock and shipping steps (sections up_1 and up_4).
struct UploadOptions
{
    bool stock = false;    // up_1
    bool prices = false;   // up_2
    bool titles = false;   // up_3
    bool shipping = false; // up_4
    bool showcase = false; // up_5
    bool listing = false;  // up_6
    bool members = false;  // up_7

    int stockOffset = 0;      // up_1_1: the platform's stock is the local stock plus this
    bool delistEmpty = false; // up_1_2: take items whose local stock is used up off sale
    QString smsTemplate;      // up_4_1: the shipping message, with its {placeholders}
    bool queueSms = false;    // up_4_2: queue the shipping message
};
