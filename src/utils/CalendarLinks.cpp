/*
 * Builds a web address that opens a calendar's new-event page with the appointment already filled
 * in, and hands it to the desktop. CreateAgendaLink first brings the texts and times into a form
 * an address can carry, then picks the service's template by its lower-cased name. CreateAgenda
 * calls it and opens the result, taking an empty text as the sign that there is nothing to open.
 * No state is kept between calls.
 */
#include "utils/CalendarLinks.h"

#include "utils/OsServices.h"

#include <QLocale>
#include <QUrl>

namespace {

const char* const kGoogleCalendarHost = "calendar.google.com";
const char* const kOutlookCalendarHost = "outlook.live.com";
const char* const kYahooCalendarHost = "calendar.yahoo.com";

QString EncodeText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // The cut can work on the bytes because UTF-8 uses a zero byte for the NUL character alone.
    // Other text is escaped: "a & b" becomes "a%20%26%20b".
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // The default unreserved set is RFC 3986's: letters, digits, "-", ".", "_", "~".
    return QString::fromLatin1(bytes.toPercentEncoding());
}

QString FormatTime(const QDateTime& time)
{
    // The C locale keeps the digits ASCII whatever the user's language, and the quoted 00Z is
    // literal text, so 14:05:37 UTC ends in T140500Z.
    return QLocale::c().toString(time.toUTC(), QStringLiteral("yyyyMMdd'T'HHmm'00Z'"));
}

QString TwoDigits(long long value)
{
    const QString text = QString::number(value);
    return text.size() == 1 ? "0" + text : text;
}

// Hours then minutes, each at least two characters: 90 minutes give "0130".
QString FormatDuration(const QDateTime& start, const QDateTime& end)
{
    const long long seconds = start.secsTo(end);
    // Hours are not folded into days: 26 hours give "2600".
    return TwoDigits(seconds / 3600) + TwoDigits((seconds % 3600) / 60);
}

} // namespace

QString CreateAgendaLink(const QString& service, const QString& title, const QString& location,
                         const QString& description, const QDateTime& start, const QDateTime& end)
{
    const QString kind = service.toLower();
    const QString encodedTitle = EncodeText(title);
    const QString encodedLocation = EncodeText(location);
    const QString encodedDescription = EncodeText(description);
    const QString startTime = FormatTime(start);
    const QString endTime = FormatTime(end);

    // One multi-argument arg() call: a "%1" inside an encoded value is never
    // taken for a placeholder (and is written "%251" anyway).
    if (kind == QLatin1String("google"))
        return QStringLiteral("https://%1/calendar/r/eventedit?text=%2&dates=%3/%4&details=%5&location=%6&pli=1")
            .arg(QLatin1String(kGoogleCalendarHost), encodedTitle, startTime, endTime, encodedDescription,
                 encodedLocation);
    if (kind == QLatin1String("outlook"))
        return QStringLiteral("https://%1/owa/?path=/calendar/action/compose&rru=addevent&startdt=%2&enddt=%3"
                              "&subject=%4&location=%5&body=%6")
            .arg(QLatin1String(kOutlookCalendarHost), startTime, endTime, encodedTitle, encodedLocation,
                 encodedDescription);
    // This template takes a length instead of an end time, so 10:00 to 12:15 is sent as the start
    // and "0215".
    if (kind == QLatin1String("yahoo"))
        return QStringLiteral("https://%1/?v=60&view=d&type=20&title=%2&st=%3&dur=%4&desc=%5&in_loc=%6")
            .arg(QLatin1String(kYahooCalendarHost), encodedTitle, startTime, FormatDuration(start, end),
                 encodedDescription, encodedLocation);
    return QString();
}

void CreateAgenda(const QString& service, const QString& title, const QString& location, const QString& description,
                  const QDateTime& start, const QDateTime& end)
{
    const QString link = CreateAgendaLink(service, title, location, description, start, end);
    if (link.isEmpty())
        return;
    OsOpenUrl(QUrl(link, QUrl::TolerantMode));
}
