#pragma once

#include <QPixmap>
#include <QString>

// Theme files by name, through the core's customised resources: the full path,
// or empty (and an empty picture) when the core or the file is missing.
QString ThemeFile(const QString& name);
QPixmap ThemePicture(const QString& name);
