// A package's private meeting through the program's wiring: the core looks
// in the backend client's private meetings and, when none serves, has the
// backend create one.

#include "network/LoginFixture.h"

namespace {

using PrivateMeetingWiring = LoginFixture;

// Sets just the package key and the code; the other fields keep what S_TRooms gives them by
// default.
S_TRooms Meeting(const QString& package, const QString& code)
{
    S_TRooms meeting;
    meeting.m_packageKey = package;
    meeting.m_meetingCode = code;
    return meeting;
}

TEST_F(PrivateMeetingWiring, APackageWithoutMeetingGetsANewOne)
{
    m_client->m_authToken = QStringLiteral("at-1");
    struct S_TCase
    {
        const char* name;
        QString package;
        QList<S_TRooms> meetings;
        int status;
        QByteArray answer;
        QString code;
        int creations;
    };
    // The first row asks for "Quiz" and expects the code of "quiz", so the match must ignore case.
    // In the second, the contact meeting does not serve another package and the code comes from
    // the answer, "m-new". The last two expect an empty code after one creation request, the final
    // one even though its answer carries "m-c2".
    const S_TCase cases[] = {
        {"a meeting of the package", "Quiz", {Meeting("CONTACT", "m-c"), Meeting("quiz", "m-q")}, 200, "{}", "m-q", 0},
        {"only the contact meeting",
         "Quiz",
         {Meeting("CONTACT", "m-c")},
         200,
         R"({"meeting":{"id":"m9","code":"m-new"}})",
         "m-new",
         1},
        {"a refused creation", "Quiz", {Meeting("CONTACT", "m-c")}, 403, "{}", "", 1},
        {"nothing found after the creation", "CONTACT", {}, 200, R"({"meeting":{"id":"m9","code":"m-c2"}})", "", 1},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_client->m_privateMeetings = c.meetings;
        Script("POST", "meetings", c.status, c.answer);
        // Requests add up over the rows, so each row compares the count before and after its own
        // call.
        const int before = Count("meetings");
        EXPECT_EQ(m_core->RarezizIdarForPackage(c.package), c.code);
        EXPECT_EQ(Count("meetings") - before, c.creations);
        // A row that creates nothing has sent no body of its own to look at.
        if (c.creations == 0)
            continue;
        const C_TStringHash<QString> body = LastBody("meetings");
        EXPECT_EQ(body.value(QStringLiteral("_meeting_package_key")), c.package);
        EXPECT_EQ(body.value(QStringLiteral("_meeting_duration")), QStringLiteral("1073741824"));
        EXPECT_EQ(body.value(QStringLiteral("_meeting_is_private")), QStringLiteral("true"));
        // The request leaves the code out; in the second row it is the answer that brings it.
        EXPECT_FALSE(body.contains(QStringLiteral("_meeting_code")));
    }
}

} // namespace
