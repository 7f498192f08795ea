// The room's summary that the table's script asks for is written when the
// table ends, into the dated export folder, which is then opened.
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "utils/OsServicesStub.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace {

class CoreExportRoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils (pdfinfo) is not installed");
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
    }
    void TearDown() override
    {
        if (m_core != nullptr)
            DestroyTempCore(m_savedMachine);
    }

    QStringList Pdfs(const QString& folder) const
    {
        return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
};

TEST_F(CoreExportRoomTest, TheEndOfTheTableWritesTheSummaryTheScriptAskedFor)
{
    StubOpener opener;
    const QString folder = C_TPathManager::getInstance()->GetExportDocumentPath();

    // Without ExportRoom the end writes nothing.
    m_core->m_tableStarted = true;
    m_core->SetEndTable(C_TMain::ENDTABLE_END_BY_OWNER, true);
    m_core->EndTable(false);
    EXPECT_TRUE(Pdfs(folder).isEmpty());
    EXPECT_TRUE(opener.Calls().isEmpty());

    m_core->ExportRoom(QStringLiteral("Quarterly review"), QStringLiteral("Budget\afirst"));
    m_core->m_tableStarted = true;
    m_core->SetEndTable(C_TMain::ENDTABLE_END_BY_OWNER, true);
    m_core->EndTable(false);
    const QStringList pdfs = Pdfs(folder);
    ASSERT_EQ(pdfs.size(), 1) << folder.toStdString();
    EXPECT_TRUE(pdfs[0].endsWith(QStringLiteral(" Quarterly review.pdf"))) << pdfs[0].toStdString();
    const QList<QStringList> calls = opener.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(QUrl(calls[0].value(0)).toLocalFile(), folder);
}

} // namespace
