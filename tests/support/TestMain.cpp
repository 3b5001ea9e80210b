#include "GuiDriver.h"
#include "ScriptedMessages.h"

#include "platform/ui/LobrixApplication.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The program's application: an exception that escapes an event goes to its error handler.
    LobrixApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallUnexpectedBoxGuard();
    gui::InstallModalWatchdog();
    gui::InstallFailingExceptionHandler();
    return RUN_ALL_TESTS();
}
