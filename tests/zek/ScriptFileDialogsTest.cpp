// The scripts' file dialogs, screen capture and high-definition pages: what
// the user sees of a dialog and what reaches the core once he has chosen.

#include "zek/ScriptOpenFunctions.h"

#include "ZEKTestSupport.h"
#include "support/LogCapture.h"
#include "utils/FileUtils.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptFunctions.h"

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

// Records each request as a short string in order of arrival, so that one list comparison checks
// which services were called, with what arguments and in what order.
class DialogServices : public I_TScriptServices
{
public:
    void DropChosenFile(const QString& path) override { calls << "drop:" + path; }
    void ChooseExcelFile(const QString& path) override { calls << "excel:" + path; }
    void TakeScreenShot() override { calls << QStringLiteral("screenshot"); }
    void ExtractHDPage(unsigned int document, int page) override
    {
        calls << QStringLiteral("hd:%1:%2").arg(document).arg(page);
    }
    QString OpenFilePath() override { return QStringLiteral("/tmp/"); }
    QStringList calls;
};

class ScriptFileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        I_TScriptServices::Install(&m_services);
        RegisterScriptFunctions(m_lua.get());
    }
    void TearDown() override
    {
        // Dialogs are top-level widgets that outlive the script call, so one left open would be
        // counted by the next test. Dialogs() returns a list of its own, which deleting the
        // widgets does not disturb.
        for (QFileDialog* dialog : Dialogs())
            delete dialog;
        I_TScriptServices::Install(nullptr);
    }
    static QList<QFileDialog*> Dialogs()
    {
        QList<QFileDialog*> dialogs;
        // Only visible dialogs count: one already closed but still waiting for its deletion is
        // passed over.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible())
                dialogs << dialog;
        return dialogs;
    }

    DialogServices m_services;
    ZekTest::LuaState m_lua;
};

TEST_F(ScriptFileDialogs, ImageDialogIsOneAtATimeAndItsChoiceIsDropped)
{
    ASSERT_EQ(m_lua.Run("TOpenImageFolder() TOpenImageFolder()"), "");
    // No event loop runs here, so deletions queued with deleteLater() are carried out by hand
    // before the dialogs are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QFileDialog*> dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first()->windowTitle(), QStringLiteral("Select an image"));
    EXPECT_EQ(dialogs.first()->directory().absolutePath(), QStringLiteral("/tmp"));
    EXPECT_FALSE(dialogs.first()->isModal());
    // Emitting the signal stands in for the user's choice, so no click is needed and the connected
    // handler runs at once.
    emit dialogs.first()->fileSelected(QStringLiteral("/tmp/photo.png"));
    EXPECT_EQ(m_services.calls, QStringList{QStringLiteral("drop:/tmp/photo.png")});
}

TEST_F(ScriptFileDialogs, SpreadsheetDialogStartsInTheDocumentsFolder)
{
    ASSERT_EQ(m_lua.Run("TExcelFileChosenByUser()"), "");
    const QList<QFileDialog*> dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first()->windowTitle(), QStringLiteral("Select source file"));
    EXPECT_EQ(dialogs.first()->nameFilters(), QStringList{QStringLiteral("Excel (*.xlsm *.xlsx)")});
    // Canonical paths resolve symbolic links, so two spellings of the same folder compare equal.
    EXPECT_EQ(QDir(dialogs.first()->directory()).canonicalPath(), QDir(GetUserDocumentPath()).canonicalPath());
    emit dialogs.first()->fileSelected(QStringLiteral("/tmp/book.xlsx"));
    EXPECT_EQ(m_services.calls, QStringList{QStringLiteral("excel:/tmp/book.xlsx")});
}

TEST_F(ScriptFileDialogs, CaptureAndHighDefinitionPages)
{
    LogCapture log;
    // One argument instead of two is logged but raises no script error. It reaches no service
    // either: the list compared below starts with hd:7:2.
    ASSERT_EQ(m_lua.Run("TExtractHDPage(7)"), "");
    EXPECT_TRUE(log.Contains(QStringLiteral("SYSTEM > TExtractHDPage() > bad argument list size")))
        << log.Text().toStdString();
    ASSERT_EQ(m_lua.Run("TExtractHDPage(7, 2) TTakeScreenShot() TChooseAFille()"), "");
    // The outer parentheses keep the macro from splitting the braced list at its comma. The list
    // also shows that opening the picker alone requests nothing.
    EXPECT_EQ(m_services.calls, (QStringList{QStringLiteral("hd:7:2"), QStringLiteral("screenshot")}));
    ASSERT_EQ(Dialogs().size(), 1) << "the document picker";
    emit Dialogs().first()->fileSelected(QStringLiteral("/tmp/notes.pdf"));
    // The document picker delivers its choice through the same DropChosenFile() as the image
    // dialog.
    EXPECT_EQ(m_services.calls.last(), QStringLiteral("drop:/tmp/notes.pdf"));
}

} // namespace
