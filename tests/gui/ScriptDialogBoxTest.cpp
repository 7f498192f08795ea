// A script's message box: shown over the board by the main window, answered
// by the user or its time-out, and the answer back to the scripts as
// "DialogBoxEvent" with the box's id.

#include "VorlequinFixture.h"
#include "gui/C_TTimedMessageBox.h"
#include "manager/C_TCoreScriptServices.h"
#include "support/C_TImageSoftRenderer.h"
#include "zek/C_ZEKApp.h"

#include <QAbstractButton>
#include <QApplication>

namespace {

// Takes the place of the core's event manager and keeps the dialog answers as pairs of box id and
// value. Other event types are dropped, so a test can compare the whole list.
class AnswerEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        if (event.m_type == S_TEvent::DialogBoxEvent)
            answers.append({event.m_ID32, event.m_iValue});
    }
    QList<QPair<unsigned int, int>> answers;
};

class ScriptDialogBoxTest : public VorlequinTest
{
protected:
    // The base SetUp comes first because the core is used right after it. The OpenGL flag is
    // static and outlives the test, so its value is saved before the software board is installed.
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_core->m_eventManager = &m_answers;
        m_savedOpenGL = I_TCore::openGLOK;
        I_TCore::openGLOK = false;
        m_board = C_TImageSoftRenderer::Install(64, 64);
        m_core->m_adminGUI = &MakeWindow();
        InstallScriptServices();
    }
    void TearDown() override
    {
        // Boxes may still be open here, such as the unanswered first one of the buttons test. They
        // go before the services and the board. topLevelWidgets() returns a copy, so deleting does
        // not disturb the loop.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<C_TTimedMessageBox*>(widget) != nullptr)
                delete widget;
        RemoveScriptServices();
        C_TRenderer2DQtSoft::Destroy();
        I_TCore::openGLOK = m_savedOpenGL;
        VorlequinTest::TearDown();
    }

    // ShowDialogBox returns only an id, so the box is looked up among the top-level widgets. A
    // closed or hidden box counts as absent and gives null.
    static C_TTimedMessageBox* Box(int id)
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<C_TTimedMessageBox*>(widget);
            if (box != nullptr && box->Id() == id && box->isVisible())
                return box;
        }
        return nullptr;
    }

    AnswerEvents m_answers;
    C_TImageSoftRenderer* m_board = nullptr;
    bool m_savedOpenGL = false;
};

TEST_F(ScriptDialogBoxTest, ButtonsFollowTheLowEightBitsAndTheDefaultItsExactFlag)
{
    // Flags combine: 3 is 1 + 2, Ok and Cancel; 12 is 4 + 8, Yes and No. 257 is 256 + 1, and the
    // 256 lies above the low eight bits, so only Ok is left. A default must equal one flag, so 3
    // chooses none.
    const struct
    {
        int buttons;
        int defaultButton;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton chosenDefault;
    } cases[] = {
        {3, 3, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton},
        {257, 1, QMessageBox::Ok, QMessageBox::Ok},
        {12, 8, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {16, 0, QMessageBox::NoButton, QMessageBox::NoButton},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C_ZEKApp::ConvertButtonEnumFromLUAToQT(c.buttons), c.shown) << c.buttons;
        EXPECT_EQ(C_ZEKApp::ConvertDefaultButton(c.defaultButton), c.chosenDefault) << c.defaultButton;
    }

    C_ZEKApp app;
    const int id = app.ShowDialogBox(QStringLiteral("Vote"), QStringLiteral("Ready?"), 3, 3, 4, 60);
    C_TTimedMessageBox* box = Box(id);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "corvale - Vote");
    EXPECT_EQ(box->text(), "Ready?");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box->defaultButton(), nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_FALSE(box->isModal());

    // The next box gets the next id; the user's Ok answers 1.
    const int second = app.ShowDialogBox(QStringLiteral("Vote"), QStringLiteral("Sure?"), 257, 1, 0, 60);
    // The first box is still open, so two boxes can wait at once and their ids tell the answers
    // apart.
    EXPECT_EQ(second, id + 1);
    C_TTimedMessageBox* okBox = Box(second);
    ASSERT_NE(okBox, nullptr);
    EXPECT_EQ(okBox->standardButtons(), QMessageBox::Ok);
    okBox->button(QMessageBox::Ok)->click();
    // The wait ends well before the boxes' sixty seconds, so the answer can only come from the
    // click.
    ASSERT_TRUE(WaitUntil([&] { return !m_answers.answers.isEmpty(); }, 10000));
    EXPECT_EQ(m_answers.answers.first(), qMakePair(static_cast<unsigned int>(second), 1));
}

// Nobody answers: after its five seconds the box answers Cancel.
TEST_F(ScriptDialogBoxTest, ATimedOutBoxAnswersCancel)
{
    C_ZEKApp app;
    // Only the Ok button is asked for, yet the time-out answers 2, the Cancel value. The wait of
    // eight seconds leaves three to spare.
    const int id = app.ShowDialogBox(QStringLiteral("Quiz"), QStringLiteral("Time is running"), 1, 1, 1, 5);
    ASSERT_NE(Box(id), nullptr);
    EXPECT_EQ(Box(id)->Timeout(), 5);
    ASSERT_TRUE(WaitUntil([&] { return !m_answers.answers.isEmpty(); }, 8000));
    EXPECT_EQ(m_answers.answers, (QList<QPair<unsigned int, int>>{{static_cast<unsigned int>(id), 2}}));
}

// Without a board there is nothing to show the box over.
TEST_F(ScriptDialogBoxTest, NoBoardNoBox)
{
    // Removes the board SetUp installed; TearDown then calls Destroy a second time, with no board
    // left.
    C_TRenderer2DQtSoft::Destroy();
    EXPECT_EQ(C_ZEKApp().ShowDialogBox(QStringLiteral("a"), QStringLiteral("b"), 1, 1, 0, 5), -1);
}

} // namespace
