#include "utils/C_TConfFile.h"

#include "utils/C_TCrypto.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

const QLatin1String kSeparator(":=");
const QLatin1String kEscapedSeparator(":%=");

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool HoldsControl(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), &IsControl);
}

QString Unescape(const QString& escaped)
{
    // The length is given: a decoded NUL is part of the value.
    const QByteArray bytes = QByteArray::fromPercentEncoding(escaped.toUtf8());
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

} // namespace

QString C_TConfFile::Escape(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (IsControl(c) || c == QLatin1Char('%'))
            escaped +=
                QLatin1Char('%') + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

QString C_TConfFile::OneLine(const QString& text)
{
    return HoldsControl(text) ? Escape(text) : text;
}

QString C_TConfFile::EntryLine(const QString& key, const QString& value)
{
    if (key.isEmpty() || HoldsControl(key) || key.contains(kSeparator) || key.contains(kEscapedSeparator))
        return QString();
    if (HoldsControl(value))
        return key + kEscapedSeparator + Escape(value) + QLatin1Char('\n');
    return key + kSeparator + value + QLatin1Char('\n');
}

bool C_TConfFile::ParseLine(const QString& line, QString* key, QString* value)
{
    const int separator = line.indexOf(kSeparator);
    const int escaped = line.indexOf(kEscapedSeparator);
    if (escaped >= 1 && (separator < 0 || escaped < separator)) {
        *key = line.left(escaped);
        *value = Unescape(line.mid(escaped + kEscapedSeparator.size()));
        return true;
    }
    if (separator < 1)
        return false; // no separator, or an empty key
    *key = line.left(separator);
    *value = line.mid(separator + kSeparator.size());
    return true;
}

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
    if (!folder.isEmpty() && !QDir(folder).exists()) {
        QDir().mkdir(folder); // one level only, as the owners lay out their folders first
        if (m_ownerOnly)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString text;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QString line = EntryLine(m_keys.at(i), m_values.at(i));
        if (line.isEmpty())
            LOG_WARNING("C_TConfFile " + m_fileName + " does not store the key \"" + Escape(m_keys.at(i)) + "\"");
        text += line;
    }

    QByteArray bytes = text.toUtf8();
    if (enciphered) {
        int length = 0;
        const std::unique_ptr<char[]> container = C_TCrypto::CryptV2(&bytes, &length);
        if (!container) {
            LOG_ERROR("C_TConfFile " + m_fileName + " cannot be enciphered");
            return false;
        }
        bytes = QByteArray(1, '\x02') + QByteArray(container.get(), length);
    }
    // Written whole beside the old file, then renamed over it: a failed save
    // (a full disk among them) leaves the previous configuration as it was.
    if (!WriteWholeFile(m_fileName, bytes, m_ownerOnly)) {
        LOG_ERROR("C_TConfFile " + m_fileName + " cannot open for writing");
        return false;
    }
    return true;
}

C_TConfFile::e_TRead C_TConfFile::Read(bool enciphered)
{
    QByteArray bytes;
    switch (ReadSettingsFile(m_fileName, &bytes)) {
    case e_TSettingsRead::Read: break;
    case e_TSettingsRead::Missing: return e_TRead::Missing;
    case e_TSettingsRead::Refused: return e_TRead::Damaged;
    }
    if (bytes.isEmpty())
        return e_TRead::Empty;

    if (enciphered) {
        QByteArray decoded;
        bool cut = false;
        if (!C_TCrypto::Decrypt(bytes.data(), bytes.size(), &decoded, &cut) || cut) {
            LOG_WARNING(CORVALE_FUNC + " > " + m_fileName + " is damaged; its entries are ignored");
            return e_TRead::Damaged;
        }
        bytes = decoded;
    }
    const int zero = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);

    C_TConfFile read;
    if (read.MergeText(text) == 0 && !text.isEmpty()) {
        LOG_WARNING(CORVALE_FUNC + " > " + m_fileName + " holds no entry; it is ignored");
        return e_TRead::Damaged;
    }
    for (int i = 0; i < read.m_keys.size(); ++i)
        (*this)[read.m_keys.at(i)] = read.m_values.at(i);
    return e_TRead::Read;
}

bool C_TConfFile::Load(bool enciphered)
{
    const e_TRead read = Read(enciphered);
    return read == e_TRead::Read || read == e_TRead::Empty;
}

int C_TConfFile::MergeText(const QString& text)
{
    int entries = 0;
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QString key;
    QString value;
    for (const QString& line : lines) {
        if (!ParseLine(line, &key, &value))
            continue;
        (*this)[key] = value;
        ++entries;
    }
    return entries;
}
