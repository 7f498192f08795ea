#include "C_TLocalCertificates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Renewed once less than this is left, so a long session never meets the end.
constexpr qint64 kMinimumLeftSeconds = 7 * 24 * 3600;

bool RunOpenssl(const QStringList& arguments, QString* reason)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    // A missing program fails at once; a loaded machine may take seconds to start one.
    if (!process.waitForStarted(60000)) {
        *reason = process.error() == QProcess::FailedToStart
                      ? QStringLiteral("openssl could not be started (is it installed?)")
                      : QStringLiteral("openssl did not start within a minute");
        return false;
    }
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *reason = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

C_TLocalCertificates::eOutcome C_TLocalCertificates::LoadOrMake(const QString& folder, QString* reason)
{
    if (!QDir().mkpath(folder)) {
        *reason = QStringLiteral("cannot make the data folder ") + folder;
        return eOutcome::Failed;
    }
    if (Load(folder))
        return eOutcome::Reused;
    if (!Make(folder, reason))
        return eOutcome::Failed;
    if (!Load(folder)) {
        *reason = QStringLiteral("the certificates openssl wrote are unusable");
        return eOutcome::Failed;
    }
    return eOutcome::Made;
}

bool C_TLocalCertificates::Load(const QString& folder)
{
    const QDir dir(folder);
    m_authorityFile = dir.absoluteFilePath(QStringLiteral("ca.pem"));
    m_authority = QSslCertificate(ReadAll(m_authorityFile));
    m_certificate = QSslCertificate(ReadAll(dir.absoluteFilePath(QStringLiteral("server.pem"))));
    // Folders made before the keys became elliptic-curve ones hold RSA keys.
    const QByteArray key = ReadAll(dir.absoluteFilePath(QStringLiteral("server.key")));
    m_key = QSslKey(key, QSsl::Ec);
    if (m_key.isNull())
        m_key = QSslKey(key, QSsl::Rsa);
    if (m_authority.isNull() || m_certificate.isNull() || m_key.isNull())
        return false;
    const QDateTime soon = QDateTime::currentDateTimeUtc().addSecs(kMinimumLeftSeconds);
    if (m_authority.expiryDate() < soon || m_certificate.expiryDate() < soon)
        return false;
    // The pair must still belong together: a server file from another
    // authority would make every client refuse the server.
    return m_certificate.issuerInfo(QSslCertificate::CommonName)
           == m_authority.subjectInfo(QSslCertificate::CommonName);
}

bool C_TLocalCertificates::Make(const QString& folder, QString* reason)
{
    const QDir dir(folder);
    const QString ca = dir.absoluteFilePath(QStringLiteral("ca"));
    const QString server = dir.absoluteFilePath(QStringLiteral("server"));
    const QString extensions = dir.absoluteFilePath(QStringLiteral("server.ext"));
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = QStringLiteral("cannot write ") + extensions;
        return false;
    }
    // The machine's own name too: a client sends a loopback address or
    // "localhost" past any proxy, so one that reaches the server through a
    // proxy names it so.
    QByteArray names = "DNS:localhost";
    const QString machine = QHostInfo::localHostName();
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,252}[A-Za-z0-9])?$"));
    if (machine != QLatin1String("localhost") && hostName.match(machine).hasMatch())
        names += ",DNS:" + machine.toLatin1();
    ext.write("subjectAltName=" + names
              + ",IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n");
    ext.close();
    const QString subject = QStringLiteral("/CN=corvale local CA %1")
                                .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")));
    // P-256 keys: made in milliseconds where an RSA key takes up to a second,
    // which every fresh data folder (each test's server among them) paid.
    const QStringList newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"};
    const bool made =
        RunOpenssl(
            QStringList{"req", "-x509"} + newKey
                + QStringList{"-nodes", "-days", "3650", "-subj", subject, "-keyout", ca + ".key", "-out", ca + ".pem"},
            reason)
        && RunOpenssl(
            QStringList{"req"} + newKey
                + QStringList{"-nodes", "-subj", "/CN=localhost", "-keyout", server + ".key", "-out", server + ".csr"},
            reason)
        && RunOpenssl({"x509", "-req", "-in", server + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                       "-CAcreateserial", "-days", "825", "-extfile", extensions, "-out", server + ".pem"},
                      reason);
    QFile::remove(server + ".csr");
    for (const QString& key : {ca + ".key", server + ".key"})
        QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return made;
}
