/*
 * Checks the text editor that core messages open and close over the window, and the bytes it
 * queues for the core. A start message makes the editor once and fills it, each change of its text
 * queues the whole text, and the close button queues a request that the core answers with the end
 * message. Most tests send the messages themselves and read the queue with TakeActions, which also
 * empties it; the last one lets the board's input and the core drive both directions.
 */
#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "gui/C_TEditText.h"
#include "gui/CoreMessageFixture.h"
#include "renderer/C_TInput.h"
#include "support/LogCapture.h"

#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

using KeyboardEditor = CoreMessageTest;

// Builds the expected action: the bytes 4c 00, the text's byte count with the low byte first, then
// the text. "abcd" gives 4c 00 04 00 61 62 63 64, eight bytes.
QByteArray TextAction(const QByteArray& utf8)
{
    QByteArray bytes = QByteArray::fromHex("4c00");
    bytes.append(static_cast<char>(utf8.size() & 0xff));
    bytes.append(static_cast<char>((utf8.size() >> 8) & 0xff));
    return bytes + utf8;
}

// Turns the queue's own byte type into QByteArray so that whole lists can be compared at once.
QList<QByteArray> Bytes(const QList<C_TByteArray>& actions)
{
    QList<QByteArray> bytes;
    for (const C_TByteArray& action : actions)
        bytes << QByteArray(action);
    return bytes;
}

// The editor is made by the first start, so an end that comes earlier must neither create it nor
// queue anything.
TEST_F(KeyboardEditor, TheEndBeforeAnyStartDoesNothing)
{
    Send(CORE_MSG_KEYBOARD_EDIT_END);
    EXPECT_EQ(Window().KeyboardEditor(), nullptr);
    EXPECT_TRUE(TakeActions().isEmpty());
}

TEST_F(KeyboardEditor, EachTypedChangeSendsTheWholeTextAndOnlyAChangedText)
{
    // Empties the queue first, so that what is read later comes from the edit alone.
    TakeActions();
    Send(CORE_MSG_KEYBOARD_EDIT_START, 0, QStringLiteral("abc"));
    C_TEditText* editor = Window().KeyboardEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), &Window());
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->GetText(), QStringLiteral("abc"));
    EXPECT_TRUE(TakeActions().isEmpty()) << "filling the field is no edit";

    QTest::keyClicks(editor->MobileEditText, QStringLiteral("d"));
    const QList<QByteArray> typed = Bytes(TakeActions());
    ASSERT_EQ(typed.size(), 1);
    EXPECT_EQ(typed[0].toHex(), TextAction("abcd").toHex());
    EXPECT_EQ(typed[0].size(), 8);

    editor->MobileEditText->selectAll();
    // QTextEdit reports a format change as a text change too, so the editor has to compare the
    // text before it sends.
    editor->MobileEditText->setFontItalic(true);
    EXPECT_TRUE(TakeActions().isEmpty()) << "a format change leaves the text as it was";

    // Non-ASCII text counts its UTF-8 bytes.
    editor->MobileEditText->moveCursor(QTextCursor::End);
    // "é" takes two bytes in UTF-8, so these five characters are sent with a count of 6.
    editor->MobileEditText->insertPlainText(QStringLiteral("é"));
    EXPECT_EQ(Bytes(TakeActions()), QList<QByteArray>{TextAction(QStringLiteral("abcdé").toUtf8())});

    // A second start empties the field (sent) and fills it (sent), then edits on.
    Send(CORE_MSG_KEYBOARD_EDIT_START, 0, QStringLiteral("xy"));
    EXPECT_EQ(Window().KeyboardEditor(), editor) << "made once";
    EXPECT_EQ(Bytes(TakeActions()), (QList<QByteArray>{TextAction(""), TextAction("xy")}));
}

TEST_F(KeyboardEditor, TheCloseButtonAsksTheEndWhetherEditingOrNot)
{
    Send(CORE_MSG_KEYBOARD_EDIT_START, 0, QStringLiteral("abc"));
    C_TEditText* editor = Window().KeyboardEditor();
    ASSERT_NE(editor, nullptr);
    TakeActions();
    editor->EditTextCloseButton->click();
    EXPECT_EQ(Bytes(TakeActions()), QList<QByteArray>{QByteArray::fromHex("4e00")});
    EXPECT_FALSE(editor->isHidden()) << "only the core's end hides it";

    Send(CORE_MSG_KEYBOARD_EDIT_END);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_FALSE(editor->IsEditing());
    // The hidden field still takes text, which shows that the editing state, and not the field,
    // stops the sending.
    editor->MobileEditText->insertPlainText(QStringLiteral("z"));
    EXPECT_TRUE(TakeActions().isEmpty()) << "idle: changes are not sent";
    editor->EditTextCloseButton->click();
    EXPECT_EQ(Bytes(TakeActions()), QList<QByteArray>{QByteArray::fromHex("4e00")});
}

TEST_F(KeyboardEditor, ATextPastTheSixteenBitCountIsRefusedWhole)
{
    Send(CORE_MSG_KEYBOARD_EDIT_START, 0, QString());
    C_TEditText* editor = Window().KeyboardEditor();
    ASSERT_NE(editor, nullptr);
    TakeActions();
    // 65,535 bytes fit; one "é" more does not.
    const QString fits = QString(65535, QLatin1Char('a'));
    editor->MobileEditText->setPlainText(fits);
    const QList<QByteArray> sent = Bytes(TakeActions());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].size(), 4 + 65535);
    // 65,534 + 2 makes 65,536 bytes, which would wrap to a count of 0 in sixteen bits.
    editor->MobileEditText->setPlainText(QString(65534, QLatin1Char('a')) + QStringLiteral("é"));
    EXPECT_TRUE(TakeActions().isEmpty()) << "neither cut nor sent with a wrapped count";
    editor->MobileEditText->setPlainText(QStringLiteral("short"));
    EXPECT_EQ(Bytes(TakeActions()), QList<QByteArray>{TextAction("short")});
}

// The whole road through the program's wiring: the board's input opens the
// editor (message 75), the core hands the typed text to the input and turns
// the close button into the end of the edit (message 77).
TEST_F(KeyboardEditor, TheBoardsInputOpensTheEditorHearsItsTextAndClosesIt)
{
    // Its destructor removes the input even when an ASSERT leaves the test early.
    struct S_TInputForTheTest
    {
        S_TInputForTheTest() { C_TInput::Create(); }
        ~S_TInputForTheTest() { C_TInput::Destroy(); }
    } made;
    C_TInput* input = C_TInput::getInstance();
    ASSERT_NE(input, nullptr);
    input->Init();
    m_core->m_adminGUI = &Window();
    TakeActions();

    input->startEditingWithVirtualKeyboard(QStringLiteral("abc"));
    C_TEditText* editor = Window().KeyboardEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->GetText(), QStringLiteral("abc"));

    LogCapture log;
    QTest::keyClicks(editor->MobileEditText, QStringLiteral("d"));
    // The typed text waits in the queue until this call; only then does the input hold "abcd".
    m_core->ManageUIActions();
    EXPECT_EQ(input->getEditText(), QStringLiteral("abcd"));
    EXPECT_TRUE(log.Contains(QStringLiteral("VIRTUALKEYBOARD SetCommitString")));
    EXPECT_TRUE(input->isEditingWithVirtualKeyboard());

    editor->EditTextCloseButton->click();
    m_core->ManageUIActions();
    EXPECT_FALSE(input->isEditingWithVirtualKeyboard());
    // The input has stopped editing at once, but the window hears of it later, so the hiding is
    // waited for.
    EXPECT_TRUE(WaitUntil([&] { return editor->isHidden(); }, 5000)) << "message 77 came";
    EXPECT_FALSE(editor->IsEditing());

    // Text typed once the edit is over changes nothing on the board.
    editor->MobileEditText->insertPlainText(QStringLiteral("z"));
    m_core->ManageUIActions();
    EXPECT_EQ(input->getEditText(), QStringLiteral("abcd"));
}

} // namespace
