/*
 * Turns a platform and a major/minor version pair into a numeric code, finds the running system's
 * code through Qt, and names a code. Detection looks every Windows up in the NT table and
 * everything else as other, so it never returns a 9x code.
 */
#include "shell/ugOSInfo.h"

#include <QOperatingSystemVersion>

int OsVersionCode(OsPlatform platform, int major, int minor) {
    switch (platform) {
    case OsPlatform::Win9x:
        if (major != 4) return osUnknown;
        if (minor == 0) return osWin95;
        if (minor == 10) return osWin98;
        if (minor == 90) return osWinMe;
        return osUnknown;
    case OsPlatform::WinNT:
        // NT 4 counts only as 4.0; any other minor of major 4 gives the unknown code.
        if (major == 4) return minor == 0 ? osWinNT4 : osUnknown;
        if (major == 5) {
            if (minor == 0) return osWin2000;
            if (minor == 1) return osWinXP;
            if (minor == 2) return osWinServer2003;
            return osUnknown;
        }
        if (major == 6) {
            if (minor == 0) return osWinVista;
            if (minor == 1) return osWin7;
        }
        return osUnknown;
    case OsPlatform::Other: break;
    }
    return osUnknown;
}

int DetectOsVersion() {
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    // Any Windows goes to the NT table, so a run on Windows 10 (major 10) or 6.2 gives the unknown
    // code.
    const OsPlatform platform = v.type() == QOperatingSystemVersion::Windows ? OsPlatform::WinNT : OsPlatform::Other;
    return OsVersionCode(platform, v.majorVersion(), v.minorVersion());
}

QString OsVersionName(int code) {
    static const char* const names[] = {"osUnknown", "osWin95",   "osWin98",         "osWinMe",    "osWinNT4",
                                        "osWin2000", "osWinXP",   "osWinServer2003", "osWinVista", "osWin7"};
    // The names are indexed by the code itself; a code outside the table's ten entries gives an
    // empty string instead of reading past the array.
    if (code < 0 || code > 9) return QString();
    return QString::fromLatin1(names[code]);
}
