/*
 * Turns a chat line into a cJSON object of strings and reads it back. Text goes as UTF-8 and the
 * time in the local 8-bit encoding, so both directions must keep the same encodings, the same time
 * format and base 16. Reading changes a field only when its member is a string, except for the
 * type.
 */
#include "contacts/C_TChatLine.h"

#include <cjson/cJSON.h>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy.MM.dd hh:mm:ss");

// The member's text when it is present and a string.
bool StringMember(const cJSON* item, const char* key, QByteArray& text)
{
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(item, key);
    if (!cJSON_IsString(member) || member->valuestring == nullptr)
        return false;
    text = QByteArray(member->valuestring);
    return true;
}

} // namespace

cJSON* C_TChatLine::Serialize() const
{
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "time", m_time.toString(kTimeFormat).toLocal8Bit().constData());
    // Base 16 without a prefix: zone 255 is written as "ff", which Deserialize reads back as 255.
    cJSON_AddStringToObject(object, "zone", QByteArray::number(m_zone, 16).constData());
    cJSON_AddStringToObject(object, "msg", m_msg.toUtf8().constData());
    cJSON_AddStringToObject(object, "uid", QByteArray::number(m_uid, 16).constData());
    cJSON_AddStringToObject(object, "type", QByteArray::number(static_cast<int>(m_type), 16).constData());
    return object;
}

bool C_TChatLine::Deserialize(const cJSON* item)
{
    if (!cJSON_IsObject(item))
        return false;
    QByteArray text;
    if (StringMember(item, "time", text))
        m_time = QDateTime::fromString(QString::fromLocal8Bit(text), kTimeFormat);
    if (StringMember(item, "zone", text))
        m_zone = static_cast<unsigned char>(text.toUInt(nullptr, 16));
    if (StringMember(item, "msg", text))
        m_msg = QString::fromUtf8(text);
    if (StringMember(item, "uid", text))
        m_uid = text.toULongLong(nullptr, 16);
    // Text that is not hexadecimal converts to 0, which is MESSAGE too; a number outside the enum
    // is kept as it is.
    m_type = StringMember(item, "type", text) ? static_cast<e_TChatType>(text.toInt(nullptr, 16)) : MESSAGE;
    return true;
}
