/*
 * Each icon is asked of the application's current style at the moment of the call, so it follows
 * whatever style is then active.
 */
#include "entry/pickers/PickerIcons.h"

#include <QApplication>
#include <QStyle>

namespace PickerIcons {
QIcon Document() { return QApplication::style()->standardIcon(QStyle::SP_FileIcon); }
QIcon ClosedFolder() { return QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon); }
QIcon OpenFolder() { return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon); }
}  // namespace PickerIcons
