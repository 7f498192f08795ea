#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The top-level files of a folder (hidden ones too) and their bytes: what a
// save left there, compared whole before and after.
QMap<QString, QByteArray> FilesOf(const QString& folder);
