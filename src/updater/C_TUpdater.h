#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Installs a version of the client that the client downloaded and checked
// into its user data folder, then ends: the program the client hands over to
// when it ends for an update. Started as
//   updater --install-dir <installation> --package-dir <downloads> --script file_list.xml --auto-close
// The script names the archive ("app.zip") with its size and SHA-256, and
// every file to install from it with its own; the client checked the
// script's digest against the backend's answer. Nothing unchecked is
// installed, and the installation is replaced as a whole or not at all: the
// new tree is staged beside it (unchanged files hard-linked) and exchanged
// with it in one rename.
class C_TUpdater
{
public:
    struct S_TOptions
    {
        QString installDir; // no final "/"
        QString packageDir; // ends with "/"
        QString script;     // a file name inside packageDir
        bool autoClose = false;
    };
    // Reads the updater's arguments; false with the reason in error.
    static bool ParseArguments(const QStringList& arguments, S_TOptions& options, QString& error);

    explicit C_TUpdater(const S_TOptions& options);

    // Checks the archive and every listed file, stages the new tree and puts
    // it in the installation's place. False with the reason in error, and
    // the installation as it was.
    bool Install(QString& error);
    // The client of the installation and its arguments for the new start:
    // "/restart" (the client that handed over is still leaving) and the
    // arguments the client kept in the package folder's "relaunch.json".
    QString ClientProgram() const;
    QStringList RelaunchArguments() const;
    // Appends a dated line to the package folder's "updater.log".
    void Report(const QString& line) const;

    // The installation's client, inside the installation folder.
    static QString ClientName() { return QStringLiteral("corvale"); }

private:
    struct S_TEntry
    {
        QString path; // relative to the installation, clean
        qint64 size = -1;
        QByteArray sha256;
        bool executable = false;
    };
    bool ReadScript(S_TEntry& archive, QList<S_TEntry>& files, QString& error) const;
    bool Stage(const QString& staging, const S_TEntry& archive, const QList<S_TEntry>& files, QString& error) const;
    bool Exchange(const QString& staging, QString& error) const;

    S_TOptions m_options;
};
