/*
 * Checks the links that CreateAgendaLink builds for each calendar service, and that CreateAgenda
 * opens such a link for a service it knows. Most tests take their start from Start(), which lies
 * an hour ahead of UTC, so a time written without conversion would show. The last test reads the
 * opened link back from StubOpener and compares it with what CreateAgendaLink returns for the same
 * event.
 */
#include "utils/CalendarLinks.h"

#include "utils/OsServicesStub.h"

#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// 2024-03-01 14:30:45 in a zone one hour ahead of UTC.
QDateTime Start()
{
    return QDateTime(QDate(2024, 3, 1), QTime(14, 30, 45), Qt::OffsetFromUTC, 3600);
}

} // namespace

TEST(CreateAgendaLink, BuildsTheNewEventLinkOfEachService)
{
    // The ampersand would start a new field if left unencoded, and "%1" would be replaced if it
    // passed through a later QString::arg.
    const QString title = "A & B %1";
    const QString location = QString::fromUtf8("Salle 4/5 \xc3\xa9t\xc3\xa9");
    const QString description = "Line1\nLine2 ~x_y.z-w";
    const QDateTime end = Start().addSecs(90 * 60);

    struct Row
    {
        const char* service;
        const char* link;
    };
    // 14:30:45 at one hour ahead becomes 133000Z: the seconds are written as 00. Ninety minutes
    // later is 150000Z, which Yahoo gets as the duration 0130. The service name matches in either
    // case, and an unknown or empty one gives an empty link.
    const Row rows[] = {
        {"google", "https://calendar.google.com/calendar/r/eventedit?text=A%20%26%20B%20%251&dates=20240301T133000Z/"
                   "20240301T150000Z&details=Line1%0ALine2%20~x_y.z-w&location=Salle%204%2F5%20%C3%A9t%C3%A9&pli=1"},
        {"OUTLOOK", "https://outlook.live.com/owa/?path=/calendar/action/compose&rru=addevent&startdt=20240301T133000Z"
                    "&enddt=20240301T150000Z&subject=A%20%26%20B%20%251&location=Salle%204%2F5%20%C3%A9t%C3%A9"
                    "&body=Line1%0ALine2%20~x_y.z-w"},
        {"Yahoo",
         "https://calendar.yahoo.com/?v=60&view=d&type=20&title=A%20%26%20B%20%251&st=20240301T133000Z&dur=0130"
         "&desc=Line1%0ALine2%20~x_y.z-w&in_loc=Salle%204%2F5%20%C3%A9t%C3%A9"},
        {"icloud", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CreateAgendaLink(row.service, title, location, description, Start(), end), QString(row.link))
            << row.service;
}

TEST(CreateAgendaLink, TextsStopAtTheirFirstNul)
{
    // The explicit length keeps the NUL and "cd" in the title; without it the conversion would
    // stop at the NUL and the test would prove nothing.
    const QString title = QString::fromUtf8("ab\0cd", 5);
    const QString link = CreateAgendaLink("google", title, "", "", Start(), Start());
    EXPECT_TRUE(link.contains("text=ab&dates=")) << link.toStdString();
}

TEST(CreateAgendaLink, YahooDurationIsHoursThenMinutes)
{
    struct Row
    {
        long long seconds;
        const char* duration;
    };
    // Leftover seconds are dropped, so 59 gives 0000. Hours do not roll over into days: 100 hours
    // take three digits and give 10000.
    const Row rows[] = {
        {0, "0000"},
        {45 * 60, "0045"},
        {90 * 60, "0130"},
        {59, "0000"},
        {10 * 3600 + 5 * 60, "1005"},
        {100 * 3600, "10000"},
        {23 * 3600 + 59 * 60 + 59, "2359"},
    };
    for (const Row& row : rows) {
        const QString link = CreateAgendaLink("yahoo", "t", "l", "d", Start(), Start().addSecs(row.seconds));
        EXPECT_TRUE(link.contains("&dur=" + QString(row.duration) + "&")) << row.seconds << " " << link.toStdString();
    }
}

TEST(CreateAgendaLink, TimesAreWrittenInUtc)
{
    const QDateTime utc(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const QDateTime behind(QDate(2023, 12, 31), QTime(20, 5, 0), Qt::OffsetFromUTC, -5 * 3600);
    // 20:05 at five hours behind UTC is 01:05 the next day, so the end crosses into the new year.
    const QString link = CreateAgendaLink("google", "t", "", "", utc, behind);
    EXPECT_TRUE(link.contains("dates=20231231T235900Z/20240101T010500Z&")) << link.toStdString();
}

TEST(CreateAgenda, OpensTheLinkOnceAndOnlyForKnownServices)
{
    StubOpener opener;
    // This call comes first, so a link opened for the unknown service would be counted with the
    // one expected below.
    CreateAgenda("unknown", "x", "y", "z", Start(), Start());
    CreateAgenda("Google", "Team; sync 'now'", "Room 1", "Agenda & notes", Start(), Start().addSecs(3600));

    const QList<QStringList> calls = opener.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    ASSERT_EQ(calls[0].size(), 1);
    const QString link =
        CreateAgendaLink("google", "Team; sync 'now'", "Room 1", "Agenda & notes", Start(), Start().addSecs(3600));
    // The expected link goes through QUrl too, since toString() may spell some encoded characters
    // differently from the text that was built.
    EXPECT_EQ(calls[0][0], QUrl(link, QUrl::TolerantMode).toString());
    // The opened link still carries the encoded ampersand and separates the fields.
    const QUrl opened(calls[0][0]);
    EXPECT_EQ(opened.host(), "calendar.google.com");
    EXPECT_TRUE(calls[0][0].contains("details=Agenda%20%26%20notes")
                || calls[0][0].contains("details=Agenda %26 notes"))
        << calls[0][0].toStdString();
}
