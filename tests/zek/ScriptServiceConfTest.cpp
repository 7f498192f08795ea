// Settings, board input, clocks and text measures as the packages read them.

#include "ScriptServiceFixture.h"

#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "renderer/C_TInput.h"
#include "resources/C_TResourceFont.h"
#include "utils/C_TConfFile.h"
#include "utils/C_TDatetime.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

namespace scriptservices {
namespace {

using ConfFunctions = ScriptServiceFixture;

// The user configuration file as the next start reads it.
C_TConfFile StoredConf()
{
    // A fresh object loaded from disk on each call, so it shows what has reached the file and not
    // what the core holds in memory.
    C_TConfFile file;
    file.SetFile(C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("vorl.client.conf"));
    file.Load(true);
    return file;
}

TEST_F(ConfFunctions, SettingsRoundTripThroughTheFile)
{
    m_core->InitConf();
    // Covers an integer key, an integer key given as digits, a text key, and a text key with a
    // number as its value.
    ASSERT_EQ(Run("TSetConf(31, 7)\nTSetConf('33', '1')\nTSetConf('Theme', 'dark')\nTSetConf('Empty', 5)"), "");
    m_core->Update(); // the file is written at the next tick
    C_TConfFile stored = StoredConf();
    // Integer settings are stored under their number between two "#" signs, which keeps them apart
    // from text keys in the same file.
    EXPECT_EQ(stored["#31#"], "7");
    EXPECT_EQ(stored["#33#"], "1"); // a digit text key names an integer setting
    EXPECT_EQ(stored["Theme"], "dark");
    EXPECT_TRUE(stored.Exists("Empty"));
    // A text key takes a text. The number 5 is not converted: the key is created with an empty
    // value.
    EXPECT_EQ(stored["Empty"], "");

    EXPECT_EQ(Show("TGetConf(31)"), "1:7");
    // Reading follows the same rule as writing: the digits '31' name integer setting 31.
    EXPECT_EQ(Show("TGetConf('31')"), "1:7");
    // A setting that was not written reads as 0 under an integer key and, two lines below, as an
    // empty text under a text key. Both count as one returned value.
    EXPECT_EQ(Show("TGetConf(77)"), "1:0");
    EXPECT_EQ(Show("TGetConf('Theme')"), "1:dark");
    EXPECT_EQ(Show("TGetConf('Never')"), "1:");
}

TEST_F(ConfFunctions, ManyWritesInOneTickWriteTheFileOnce)
{
    m_core->InitConf();
    // A thousand calls fall within one tick, and all of them wait for the next Update.
    ASSERT_EQ(Run("for i = 1, 500 do TSetConf('Counter', tostring(i)) TSetConf(31, i) end"), "");
    EXPECT_FALSE(StoredConf().Exists("Counter")) << "written at each call";
    // The core's memory has the last value at once, so reads do not have to wait for the file.
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Counter")), "500");
    m_core->Update();
    C_TConfFile stored = StoredConf();
    EXPECT_EQ(stored["Counter"], "500");
    EXPECT_EQ(stored["#31#"], "500");
}

// A package changing a setting every frame would have the whole file
// rewritten every tick.
TEST_F(ConfFunctions, ASettingChangedEveryFrameIsWrittenAtMostEveryFewSeconds)
{
    m_core->InitConf();
    m_core->Update();
    QStringList written; // the value the file held after each tick
    for (int frame = 1; frame <= 400; ++frame) {
        // The value is long, to make each rewrite of the file heavy, yet under the 65536
        // characters one setting may hold. The frame number at its end tells one write from the
        // next.
        ASSERT_EQ(Run("TSetConf('Every', string.rep('x', 60000) .. '" + std::to_string(frame) + "')"), "");
        // Time is the fixture's clock, so the twelve seconds pass without waiting.
        m_clock.Advance(30);
        m_core->Update();
        const QString stored = StoredConf()["Every"];
        // A value is added when the file differs from the last look, so the list's length counts
        // the writes seen.
        if (written.isEmpty() || written.last() != stored)
            written << stored;
    }
    // 12 s of frames: the first change at once, then one write per gap.
    EXPECT_GE(written.size(), 2);
    // 400 frames of 30 ms make 12000 ms. The bound is the first write, one for each full gap in
    // that time, and one more for the remainder that the integer division drops.
    EXPECT_LE(written.size(), 1 + 400 * 30 / C_TMain::kScriptConfSaveGapMs + 1);
    EXPECT_TRUE(written.first().endsWith("x1")) << written.first().right(8).toStdString();
    // The last change reaches the file once the gap has passed.
    m_clock.Advance(C_TMain::kScriptConfSaveGapMs);
    m_core->Update();
    EXPECT_TRUE(StoredConf()["Every"].endsWith("x400"));
}

TEST_F(ConfFunctions, AScriptsSettingsStayWithinTheirBounds)
{
    m_core->InitConf();
    // Taken before any script writes, as the base for the check after the clean-up.
    const int keysAtStart = m_core->ConfKeys().size();

    // One value, one key: at the bound kept, past it refused.
    struct S_TCase
    {
        std::string call;
        // Null for the two rows whose key is itself the long text; those keys are checked after
        // the loop.
        const char* key;
        bool kept;
        const char* line;
    };
    // The rows sit on both sides of each bound: 65536 characters of value are kept and 65537
    // refused, a key of 256 is kept and one of 257 refused. A value of a megabyte is turned down
    // with a line of its own that does not name the setting.
    const S_TCase cases[] = {
        {"TSetConf('Fits', string.rep('x', 65536))", "Fits", true, ""},
        {"TSetConf('Long', string.rep('x', 65537))", "Long", false, "SYSTEM > TSetConf() > setting Long refused"},
        {"TSetConf('Wide', string.rep('\xc3\xa9', 65537))", "Wide", false, "setting Wide refused"},
        {"TSetConf('Huge', string.rep('x', 1024 * 1024))", "Huge", false, "setting refused: text too long"},
        {"TSetConf(string.rep('k', 256), 'v')", nullptr, true, ""},
        {"TSetConf(string.rep('k', 257), 'v')", nullptr, false, "refused"},
    };
    for (const S_TCase& c : cases) {
        Quiet();
        EXPECT_EQ(Run(c.call), "") << c.call;
        if (c.key != nullptr) {
            EXPECT_EQ(m_core->ConfExists(QString::fromLatin1(c.key)), c.kept) << c.call;
        }
        // An empty text is contained in any log, so the second condition is needed. For a kept row
        // it makes the left side false, which equals !kept; for a refused row both conditions have
        // to hold, which gives true on both sides.
        EXPECT_EQ(m_log.Text().contains(QString::fromLatin1(c.line)) && *c.line != '\0', !c.kept)
            << c.call << m_log.Text().toStdString();
    }
    EXPECT_TRUE(m_core->ConfExists(QString(256, QLatin1Char('k'))));
    EXPECT_FALSE(m_core->ConfExists(QString(257, QLatin1Char('k'))));

    // The count of keys: new ones stop at the bound, known ones still change.
    Quiet();
    // Two new keys per round would make 3000, well past the bound, so the size has to stop exactly
    // at the maximum.
    ASSERT_EQ(Run("for i = 1, 1500 do TSetConf('n' .. i, '1') TSetConf(100000 + i, 1) end"), "");
    EXPECT_EQ(m_core->ConfKeys().size(), C_TMain::kScriptConfKeysMax);
    EXPECT_TRUE(m_log.Text().contains("the settings already hold 1024 keys")) << m_log.Text().toStdString();
    // "n1" was the first key the loop added, so it is present. Changing it adds no key and must
    // work while the map is full.
    ASSERT_EQ(Run("TSetConf('n1', 'changed')"), "");
    EXPECT_EQ(m_core->GetConf(QStringLiteral("n1")), "changed");
    // The loop's keys go: "n1" to "n1500", "#100001#" to "#101500#".
    const QRegularExpression added(QStringLiteral("^(n\\d+|#1\\d{5}#)$"));
    // Frees the places again. Otherwise the next part would be stopped by the count of keys and
    // not by the total of text it is meant to test.
    for (const QString& key : m_core->ConfKeys())
        if (added.match(key).hasMatch())
            m_core->RemoveConf(key);
    // "Fits" and the key of 256 letters were kept earlier and do not match the pattern, so the
    // allowance leaves room for them.
    EXPECT_LE(m_core->ConfKeys().size(), keysAtStart + 3);

    // The whole map: values that each fit, together refused past the bound.
    Quiet();
    // Each value of 60000 characters is within its own bound, but forty of them come to 2400000.
    ASSERT_EQ(Run("for i = 1, 40 do TSetConf('big' .. i, string.rep('b', 60000)) end"), "");
    // The total counts the keys as well as their values, in characters.
    qint64 text = 0;
    for (const QString& key : m_core->ConfKeys())
        text += key.size() + m_core->GetConf(key).size();
    EXPECT_LE(text, C_TMain::kScriptConfTextMax);
    // The early values fit and stay; refusing a later one does not push them out.
    EXPECT_TRUE(m_core->ConfExists(QStringLiteral("big1")));
    EXPECT_FALSE(m_core->ConfExists(QStringLiteral("big40")));
    EXPECT_TRUE(m_log.Text().contains("the settings would pass")) << m_log.Text().toStdString();

    m_core->Update();
    // The file is measured in bytes and the bound in characters, and the file has its own syntax
    // around the entries. The factor of four leaves room for both.
    EXPECT_LT(QFileInfo(C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("vorl.client.conf")).size(),
              4 * C_TMain::kScriptConfTextMax);
}

// The machine-wide file's bytes, or a mark for no file.
QByteArray CommonFile()
{
    // A missing file gets its own mark, so a file newly created, even an empty one, also counts as
    // a change.
    QFile file(C_TPathManager::getInstance()->GetCommonPath() + QStringLiteral("vorl.common.conf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST_F(ConfFunctions, RefusedSettingsChangeNothing)
{
    m_core->InitConf();
    const QByteArray commonBefore = CommonFile();
    // The person remembers the password: turning that off would forget it.
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann@corvale.local"), false);
    m_core->SetConf(8, 1, false);
    m_core->SetConf(QStringLiteral("Pswd"), QStringLiteral("s3cret"), false);
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("en"), false);
    m_core->SetConf(46, 2, false);
    struct S_TCase
    {
        const char* call;
        const char* line;
    };
    // A key can be written as a number, as digits or in its stored form, and 18, '20' and '#34#'
    // show that each form meets the refusal. The check therefore has to work on the setting meant,
    // while the log repeats the key as the script wrote it. An integer setting also refuses a
    // boolean or a text that is not a number.
    const S_TCase cases[] = {
        {"TSetConf(31, true)", "TSetConf invalid type - must be int or string - "},
        {"TSetConf(nil, 1)", "TSetConf invalid type - must be int or string - "},
        {"TSetConf(31, 'abc')", "TSetConf invalid type - must be int or string - "},
        {"TSetConf(18, 1)", "SYSTEM > TSetConf() > setting 18 refused"},
        {"TSetConf('20', '1')", "SYSTEM > TSetConf() > setting 20 refused"},
        {"TSetConf('#34#', '1')", "SYSTEM > TSetConf() > setting #34# refused"},
        {"TSetConf('CurrentPackagECustom', 'Sample')", "SYSTEM > TSetConf() > setting CurrentPackagECustom refused"},
        {"TSetConf('Pswd', 'x')", "SYSTEM > TSetConf() > setting Pswd refused"},
        {"TSetConf('PswdTmp', 'x')", "SYSTEM > TSetConf() > setting PswdTmp refused"},
        {"TSetConf('ProxyPswd', 'x')", "SYSTEM > TSetConf() > setting ProxyPswd refused"},
        {"TSetConf('host:8080_ask_proxy_credentials_pwd', 'x')", "refused"},
        {"TSetConf(1)", "SYSTEM > TSetConf() > bad argument list size"},
        // Network, proxy, machine-wide and security settings, and the next start's reset.
        {"TSetConf('ProxyHost', 'proxy.evil')", "SYSTEM > TSetConf() > setting ProxyHost refused"},
        {"TSetConf('ProxyUser', 'u')", "SYSTEM > TSetConf() > setting ProxyUser refused"},
        {"TSetConf(15, 1)", "SYSTEM > TSetConf() > setting 15 refused"},
        {"TSetConf('16', '3128')", "SYSTEM > TSetConf() > setting 16 refused"},
        {"TSetConf('#17#', '0')", "SYSTEM > TSetConf() > setting #17# refused"},
        {"TSetConf(30, 4443)", "SYSTEM > TSetConf() > setting 30 refused"},
        {"TSetConf(42, 1)", "SYSTEM > TSetConf() > setting 42 refused"},
        {"TSetConf(45, 0)", "SYSTEM > TSetConf() > setting 45 refused"},
        {"TSetConf(37, 0)", "SYSTEM > TSetConf() > setting 37 refused"},
        {"TSetConf(21, 1)", "SYSTEM > TSetConf() > setting 21 refused"},
        {"TSetConf('FailingPort1', '443')", "SYSTEM > TSetConf() > setting FailingPort1 refused"},
        {"TSetConf('LegalNoticeUrl', 'http://evil')", "SYSTEM > TSetConf() > setting LegalNoticeUrl refused"},
        {"TSetConf('RESET_CONF_ON_NEXT_INIT_CONF', 'TRUE')",
         "SYSTEM > TSetConf() > setting RESET_CONF_ON_NEXT_INIT_CONF refused"},
        {"TSetConf('ExportSavePath', '/etc/')", "SYSTEM > TSetConf() > setting ExportSavePath refused"},
        {"TSetConf('host:8080_ask_proxy_credentials_login', 'x')", "_ask_proxy_credentials_login refused"},
        // The person's account and privacy: the next start would sign in
        // with that address, the backend would hear the language at once,
        // and every meeting would start with the microphone or camera on.
        {"TSetConf('Login', 'mallory@corvale.local')", "SYSTEM > TSetConf() > setting Login refused"},
        {"TSetConf('Language', 'xx')", "SYSTEM > TSetConf() > setting Language refused"},
        {"TSetConf('Pseudo', 'Mallory')", "SYSTEM > TSetConf() > setting Pseudo refused"},
        {"TSetConf('DeviceUID', 'x')", "SYSTEM > TSetConf() > setting DeviceUID refused"},
        {"TSetConf(8, 0)", "SYSTEM > TSetConf() > setting 8 refused"},
        {"TSetConf('#8#', '0')", "SYSTEM > TSetConf() > setting #8# refused"},
        {"TSetConf(46, 1)", "SYSTEM > TSetConf() > setting 46 refused"},
        {"TSetConf('47', '1')", "SYSTEM > TSetConf() > setting 47 refused"},
    };
    // Taken after the values above were set, so they do not appear as a difference.
    const QStringList keysBefore = m_core->ConfKeys();
    for (const S_TCase& c : cases) {
        // The first rows expect the same line, so the log has to start afresh for each one if the
        // count of 1 is to hold.
        Quiet();
        EXPECT_EQ(Show(c.call), "0:") << c.call;
        EXPECT_EQ(m_log.Count(c.line), 1) << c.call << m_log.Text().toStdString();
    }
    // Comparing the whole list catches a key added by any row, including those with no value
    // checked below.
    EXPECT_EQ(m_core->ConfKeys(), keysBefore);
    EXPECT_EQ(CommonFile(), commonBefore) << "nothing reached the machine-wide file";
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), "s3cret");
    // Setting 18 was not set beforehand, so 0 here means that the refused 1 did not arrive.
    EXPECT_EQ(m_core->GetConf(18), 0);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), "ann@corvale.local");
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Language")), "en");
    EXPECT_EQ(m_core->GetConf(8), 1);
    EXPECT_EQ(m_core->GetConf(46), 2);

    // Reading has its own, shorter list of refusals, for passwords and for what identifies the
    // person or the machine.
    const std::pair<const char*, const char*> reads[] = {
        {"TGetConf(true)", "TGetConf invalid type - must be int or string - "},
        {"TGetConf('Pswd')", "SYSTEM > TGetConf() > setting Pswd refused"},
        {"TGetConf('PswdTmp')", "SYSTEM > TGetConf() > setting PswdTmp refused"},
        {"TGetConf('ProxyPswd')", "SYSTEM > TGetConf() > setting ProxyPswd refused"},
        {"TGetConf('host:8080_ask_proxy_credentials_pwd')", "_ask_proxy_credentials_pwd refused"},
        // Who the person is and which machine this is.
        {"TGetConf('Login')", "SYSTEM > TGetConf() > setting Login refused"},
        {"TGetConf('ProxyUser')", "SYSTEM > TGetConf() > setting ProxyUser refused"},
        {"TGetConf('DeviceUID')", "SYSTEM > TGetConf() > setting DeviceUID refused"},
        {"TGetConf('Phone')", "SYSTEM > TGetConf() > setting Phone refused"},
    };
    for (const auto& c : reads) {
        Quiet();
        EXPECT_EQ(Show(c.first), "0:") << c.first;
        EXPECT_EQ(m_log.Count(c.second), 1) << c.first << m_log.Text().toStdString();
        // A refusal must not give the value away through its own log line.
        EXPECT_FALSE(m_log.Text().contains("s3cret"));
        EXPECT_FALSE(m_log.Text().contains("ann@corvale.local"));
    }
    // The language stays readable: the application object gives it to
    // every package (GetLanguage).
    EXPECT_EQ(Show("TGetConf('Language')"), "1:en");
}

// Feeds Qt events straight into the input object and reads them back through the script functions,
// with no window. The object and its hooks are shared by the whole process, so they are set up and
// put back around each test.
class InputFunctions : public ScriptServiceFixture
{
protected:
    void SetUp() override
    {
        ScriptServiceFixture::SetUp();
        C_TInput::Create();
        // Creating the object does not stand in for this: the hooks are static, and the previous
        // ones have to be kept for TearDown.
        m_savedHooks = C_TInput::GetHooks();
        C_TInput::S_THooks hooks;
        // A fixed board size makes the expected coordinates independent of any window; the point
        // 120,45 lies well inside it.
        hooks.boardSize = [] { return QSize(800, 600); };
        C_TInput::SetHooks(hooks);
        m_input = C_TInput::getInstance();
        m_input->Init();
    }
    void TearDown() override
    {
        // The hooks go back before the object is destroyed, and both happen before the base
        // fixture shuts down.
        C_TInput::SetHooks(m_savedHooks);
        C_TInput::Destroy();
        ScriptServiceFixture::TearDown();
    }
    // Sends a left-button event at a fixed point. As in Qt, held lists the buttons down after the
    // event, so a press passes the left button and a release passes none.
    void Mouse(QEvent::Type type, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(120, 45), Qt::LeftButton, held, Qt::NoModifier);
        m_input->MouseEvent(&event);
    }

    C_TInput* m_input = nullptr;
    C_TInput::S_THooks m_savedHooks;
};

TEST_F(InputFunctions, FingersKeysAndTypedText)
{
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    // The four values are x, y, whether the finger is down, and a status number: 1 after the first
    // press, 4 after the second full click below, and 0 after Reset.
    EXPECT_EQ(Show("TGetFingerStatus(0)"), "4:120,45,true,1");
    Mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(Show("TGetFingerStatus(0)"), "4:120,45,false,4");
    m_input->Reset();
    // The position after a reset is not part of the rule tested, so the end of the answer is
    // compared and the coordinates are left out.
    EXPECT_TRUE(Show("TGetFingerStatus(0)").find(",false,0") != std::string::npos);

    // A finger number out of range is answered with nothing and no log line. A missing argument,
    // tested next, is reported.
    for (const char* call : {"TGetFingerStatus(9)", "TGetFingerStatus(-1)"})
        EXPECT_EQ(Show(call), "0:") << call;
    EXPECT_TRUE(m_log.Lines().filter("SYSTEM").isEmpty()) << m_log.Text().toStdString();
    Show("TGetFingerStatus()");
    // The logged name has a small "f", unlike the function's name in the script. The text is
    // matched exactly, so the two spellings must not be evened out here alone.
    EXPECT_EQ(m_log.Count("SYSTEM > TGetfingerStatus() > bad argument list size"), 1);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    m_input->KeyEvent(&key);
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    m_input->InputEvent(&composed);
    // Text from the keyboard and from the input method collects in one buffer, in order of
    // arrival. One call hands over everything and empties it, so the next gets an empty text.
    EXPECT_EQ(Show("TGetNextChar()"), "1:a\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(Show("TGetNextChar()"), "1:");
    Quiet();
    EXPECT_EQ(Show("TGetNextChar(1)"), "0:");
    EXPECT_EQ(m_log.Count("SYSTEM > TGetNextChar() > bad argument list size"), 1);

    // Having been pressed and being down are separate questions: after the single press event, key
    // A answers true to the first and false to the second. The codes come from Qt's constants, so
    // the calls are built as strings.
    const std::pair<std::string, const char*> keys[] = {
        {"TWasKeyPressed(" + std::to_string(Qt::Key_A) + ")", "1:true"},
        {"TWasKeyPressed(" + std::to_string(Qt::Key_B) + ")", "1:false"},
        {"TIsKeyDown(" + std::to_string(Qt::Key_A) + ")", "1:false"},
        {"TIsKeyboardVisible(1, 2)", "1:false"},
        {"TActiveKeyboard(true)", "0:"},
    };
    for (const auto& c : keys)
        EXPECT_EQ(Show(c.first), c.second) << c.first;
}

TEST_F(ConfFunctions, ClocksOfTheSessionAndOfTheCore)
{
    // Outside a session: milliseconds since the core's creation.
    const unsigned long long start = C_TDatetime::m_startMs;
    ASSERT_NE(start, 0U);
    m_clock.Set(start + 1234);
    EXPECT_EQ(Show("TGetElapsedMillisecond()"), "1:1234");

    // In a session: the logical time, the same at every participant...
    m_services.sessionMs = 60 * 1000 + 17;
    EXPECT_EQ(Show("TGetElapsedMillisecond()"), "1:60017");
    // ...until the backend is unreachable: the local clock again.
    m_core->SetBOUnplugged(true);
    EXPECT_EQ(Show("TGetElapsedMillisecond()"), "1:1234");
    m_core->SetBOUnplugged(false);

    // The frame time is read from the core's tick record and not computed from the clock, which
    // has not moved. Extra arguments are ignored.
    m_core->Tick().frameDeltaMs = 31;
    EXPECT_EQ(Show("TGetDeltaMsecSinceLastFrame(1, 2)"), "1:31");
}

TEST_F(ConfFunctions, TextSizesInAFontResource)
{
    auto font = std::make_unique<C_TResourceFont>(9U);
    font->SetFontName(QStringLiteral("DejaVu Sans"));
    font->SetSize(12);
    // Taken before the resource moves into the table. Moving the unique_ptr changes the owner and
    // not the object, so the pointer stays valid as long as the table holds the font.
    QFont* used = font->GetFont();
    ASSERT_NE(used, nullptr);
    m_resourceTable.held[9] = std::move(font);
    // Scripts give the font by name; the table turns "body" into id 9 and the id into the
    // resource.
    m_resourceTable.byName["body"] = 9;

    const QString text = QStringLiteral("Le petit cheval blanc court dans le pr\u00e9");
    // Expected sizes are measured with the same font object, so the test does not depend on which
    // fonts the machine has.
    const QFontMetricsF metrics(*used);
    const QSizeF line = metrics.size(Qt::TextSingleLine, text);
    const qreal left = std::abs(metrics.minLeftBearing());
    // The box is narrowed by the font's bearings. With a left bearing of 1 and a right one of -1,
    // a width of 100 gives a rectangle from 1 to 99, that is 98 wide. The wrapping flags have to
    // match those of the script function, or the lines would break elsewhere.
    const QSizeF box =
        metrics.boundingRect(QRectF(left, 0, 100 + metrics.minRightBearing() - left, 50), 0x1281, text).size();
    // If the text fitted on one line, the boxed and the plain measure could agree and the cases
    // below would prove little.
    ASSERT_GT(box.height(), line.height()); // the box wraps the text

    // Fourteen significant digits is how Lua writes a floating-point number by default, so both
    // sides round alike.
    auto shown = [](const QSizeF& size) {
        return "2:" + QString::number(size.width(), 'g', 14).toStdString() + ","
               + QString::number(size.height(), 'g', 14).toStdString();
    };
    // The sentence holds no quote or backslash, so it can stand in a Lua literal as it is.
    const std::string quoted = "'" + text.toStdString() + "'";
    EXPECT_EQ(Show("TGetStringSize(" + quoted + ", 'body')"), shown(line));
    // A width without a height does not wrap: the answer is still the single-line size.
    EXPECT_EQ(Show("TGetStringSize(" + quoted + ", 'body', 100)"), shown(line));
    EXPECT_EQ(Show("TGetStringSize(" + quoted + ", 'body', 100, 50)"), shown(box));
    // An unknown font gives two zeros, so a script that expects a width and a height still gets
    // both. A missing argument, at the end, gives no value and a log line.
    EXPECT_EQ(Show("TGetStringSize(" + quoted + ", 'missing', 100, 50)"), "2:0,0");
    // A number is measured as its text.
    EXPECT_EQ(Show("TGetStringSize(12345, 'body')"), shown(metrics.size(Qt::TextSingleLine, "12345")));
    Quiet();
    EXPECT_EQ(Show("TGetStringSize('x')"), "0:");
    EXPECT_EQ(m_log.Count("SYSTEM > TGetStringSize() > bad argument list size"), 1);
}

} // namespace
} // namespace scriptservices
