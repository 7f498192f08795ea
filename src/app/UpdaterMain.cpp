// The updater: installs the version the client downloaded, then starts the
// installation's client again with the arguments it was started with, the
// new version or, after any failure, the unchanged old one. Exit status 0
// once installed, 1 otherwise; "updater.log" of the package folder and the
// standard error say why.
#include "updater/C_TUpdater.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    C_TUpdater::S_TOptions options;
    QString error;
    if (!C_TUpdater::ParseArguments(application.arguments().mid(1), options, error)) {
        std::fprintf(stderr, "updater: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    C_TUpdater updater(options);
    const bool installed = updater.Install(error);
    updater.Report(installed ? QStringLiteral("installed into ") + options.installDir
                             : QStringLiteral("not installed, the installation is unchanged: ") + error);
    const QString client = updater.ClientProgram();
    if (!QProcess::startDetached(client, updater.RelaunchArguments(), options.installDir))
        updater.Report(QStringLiteral("cannot start ") + client);
    return installed ? 0 : 1;
}
