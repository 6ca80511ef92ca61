/*
 * Creates the option panels and ties each to its button in the window.
 */
#include "service/ServicePanels.h"

#include "service/DownService.h"
#include "service/ufrmDown.h"
#include "service/ufrmKey.h"
#include "service/ufrmMain.h"
#include "service/ufrmUP.h"

#include <QAbstractButton>

ServicePanels ServicePanels::install(TfrmAPI &window)
{
    ServicePanels panels;
    panels.key = new TfrmKey(&window);
    panels.down = new TfrmDown(window.service()->settings(), &window);
    panels.up = new TfrmUP(window.service()->settings(), &window);
    // Buttons are found by object name, so renaming one in the window makes this return null and
    // the panel loses its button.
    auto button = [&window](const char *name) {
        return window.findChild<QAbstractButton *>(QLatin1String(name));
    };
    window.setPanel(button("btSysSet"), panels.key);
    window.setPanel(button("btdown"), panels.down);
    window.setPanel(button("btup"), panels.up);
    return panels;
}
