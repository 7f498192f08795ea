/*
 * Checks the display and tools before starting the server, then seats two clients and examines
 * them at the end; SeatAnnAndBob has to succeed before ExpectBothWellAndRunning can use m_ann and
 * m_bob.
 */
#include "C_TMeetingFixture.h"

#include "Meeting.h"

#include "support/SkipOrFailWithoutTool.h"

#include <QStandardPaths>

void C_TMeetingFixture::SetUp()
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    for (const S_TNeededTool& tool : m_tools)
        if (QStandardPaths::findExecutable(tool.program).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(tool.missing);
    QString reason;
    if (!m_server.Start(m_data.Path(), &reason, m_serverArguments))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
}

::testing::AssertionResult C_TMeetingFixture::SeatAnnAndBob(const QString& shownLine)
{
    // The leading :: reaches the free function, which this member's own name would otherwise hide.
    const ::testing::AssertionResult seated = ::SeatAnnAndBob(m_server, m_ann, m_bob);
    if (!seated || shownLine.isEmpty())
        return seated;
    for (SeatedClient* who : {m_ann.get(), m_bob.get()})
        if (!who->WaitFor(shownLine))
            return ::testing::AssertionFailure() << "no \"" << shownLine.toStdString() << "\"\n" << who->Trace();
    return ::testing::AssertionSuccess();
}

void C_TMeetingFixture::ExpectBothWellAndRunning()
{
    for (SeatedClient* who : {m_ann.get(), m_bob.get()}) {
        // A missing client ends the whole check here, before it is dereferenced; the EXPECTs below
        // still let the other client be examined.
        ASSERT_NE(who, nullptr);
        const QStringList errors = UnexplainedErrors(who->Output());
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_TRUE(who->Running());
    }
}
