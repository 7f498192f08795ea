#include "utils/C_TConfFile.h"

#include "utils/C_TCrypto.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

int C_TConfFile::IndexOf(const QString& key) const
{
    return m_keys.indexOf(key);
}

QString& C_TConfFile::operator[](const QString& key)
{
    int index = IndexOf(key);
    if (index < 0) {
        m_keys.append(key);
        m_values.append(QString());
        index = m_keys.size() - 1;
    }
    return m_values[index];
}

bool C_TConfFile::Exists(const QString& key) const
{
    return IndexOf(key) >= 0;
}

void C_TConfFile::Delete(const QString& key)
{
    const int index = IndexOf(key);
    if (index < 0)
        return;
    m_keys.removeAt(index);
    m_values.removeAt(index);
}

void C_TConfFile::Clear()
{
    m_keys.clear();
    m_values.clear();
}

bool C_TConfFile::Save(bool enciphered)
{
    const QString folder = ExtractPath(m_fileName);
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkdir(folder); // one level only, as the owners lay out their folders first

    QString text;
    for (int i = 0; i < m_keys.size(); ++i)
        text += m_keys.at(i) + ":=" + m_values.at(i) + "\n";

    // A temporary file renamed over the old one: a failed save leaves the
    // previous configuration whole.
    QSaveFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        LOG_ERROR("C_TConfFile " + m_fileName + " cannot open for writing");
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    bool written = false;
    if (enciphered) {
        int length = 0;
        const std::unique_ptr<char[]> container = C_TCrypto::CryptV2(&bytes, &length);
        const char version = 2;
        written = container && file.write(&version, 1) == 1 && file.write(container.get(), length) == length;
    } else {
        written = file.write(bytes) == bytes.size();
    }
    if (!written) {
        file.cancelWriting();
        LOG_ERROR("C_TConfFile " + m_fileName + " cannot write: " + file.errorString());
        return false;
    }
    if (!file.commit()) {
        LOG_ERROR("C_TConfFile " + m_fileName + " cannot replace the file: " + file.errorString());
        return false;
    }
    return true;
}

bool C_TConfFile::Load(bool enciphered)
{
    QFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR("C_TConfFile " + m_fileName + " cannot open for reading");
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();

    if (enciphered && !bytes.isEmpty()) {
        QByteArray decoded;
        if (!C_TCrypto::Decrypt(bytes.data(), bytes.size(), &decoded)) {
            LOG_WARNING(CORVALE_FUNC + " > " + m_fileName + " is damaged; its entries are ignored");
            return false;
        }
        bytes = decoded;
    }
    const int zero = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);

    C_TConfFile read;
    if (read.MergeText(text) == 0 && !text.isEmpty()) {
        LOG_WARNING(CORVALE_FUNC + " > " + m_fileName + " holds no entry; it is ignored");
        return false;
    }
    for (int i = 0; i < read.m_keys.size(); ++i)
        (*this)[read.m_keys.at(i)] = read.m_values.at(i);
    return true;
}

int C_TConfFile::MergeText(const QString& text)
{
    int entries = 0;
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const int separator = line.indexOf(QLatin1String(":="));
        if (separator < 1)
            continue; // no separator, or an empty key
        (*this)[line.left(separator)] = line.mid(separator + 2);
        ++entries;
    }
    return entries;
}
