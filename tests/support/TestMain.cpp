#include "GuiDriver.h"
#include "ScriptedMessages.h"

#include "platform/ui/LobrixApplication.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Offscreen unless asked otherwise. The window-system tests ask for X11;
    // without a display they run offscreen and skip, unless the test command
    // requires X11, where they fail.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() ||
        (platform == "xcb" && qgetenv("DISPLAY").isEmpty() && !qEnvironmentVariableIsSet("LOBRIX_REQUIRE_X11")))
        platform = "offscreen";
    qputenv("QT_QPA_PLATFORM", platform);
    // The program's application: an exception that escapes an event goes to its error handler.
    LobrixApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallUnexpectedBoxGuard();
    gui::InstallModalWatchdog();
    gui::InstallFailingExceptionHandler();
    return RUN_ALL_TESTS();
}
