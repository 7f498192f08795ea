#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// The local deployment's own certificate authority and its server
// certificate for 127.0.0.1 and "localhost", kept in the data folder
// ("ca.pem", "ca.key", "server.pem", "server.key"). Made with the openssl
// command line on first start (or when the kept ones are unreadable or near
// their end), reused afterwards, so a client that trusts "ca.pem" keeps
// trusting the server across restarts. Private keys are readable by the
// owner only.
class C_TLocalCertificates
{
public:
    enum class eOutcome
    {
        Reused, // the kept files were valid
        Made,   // new files were written
        Failed, // see the reason
    };

    eOutcome LoadOrMake(const QString& folder, QString* reason);

    QString AuthorityFile() const { return m_authorityFile; }
    QSslCertificate m_authority;
    QSslCertificate m_certificate;
    QSslKey m_key;

private:
    bool Load(const QString& folder);
    static bool Make(const QString& folder, QString* reason);

    QString m_authorityFile;
};
