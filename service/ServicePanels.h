#pragma once

class TfrmAPI;
class TfrmDown;
class TfrmKey;
class TfrmUP;

// The three drop-down panels of the service window, created with it and registered for their
// buttons: "系统设置" the shop panel, "下载选项" and "上传选项" the option panels.
struct ServicePanels
{
    TfrmKey *key = nullptr;
    TfrmDown *down = nullptr;
    TfrmUP *up = nullptr;

    static ServicePanels install(TfrmAPI &window);
};
