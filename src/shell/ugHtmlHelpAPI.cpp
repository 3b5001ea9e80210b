/*
 * Opens the help contents or a numbered help context through the platform help service.
 */
#include "shell/ugHtmlHelpAPI.h"

#include "platform/help/HelpService.h"

void ShowHelpContents() { help::OpenContents(); }

void ShowHelpContext(int context) { help::OpenContext(context); }
