#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The three update files a deployment serves to an outdated client, made in
// a folder: "app.zip" (stored entries), "file_list.xml" (the updater's
// script: the archive and each entry with its size and SHA-256) and
// "updater".
struct S_TUpdateEntry
{
    QString path; // inside the installation
    QByteArray bytes;
    bool executable = false;
};

QByteArray Sha256Hex(const QByteArray& bytes);
// A zip archive of the entries, stored without compression.
QByteArray StoredZip(const QList<S_TUpdateEntry>& entries);
// The script describing archive (named "app.zip") and entries.
QByteArray UpdateScript(const QByteArray& archive, const QList<S_TUpdateEntry>& entries);
// Writes the three files into folder (created); false when one is not written.
bool WriteUpdateFiles(const QString& folder, const QList<S_TUpdateEntry>& entries, const QByteArray& updater);
