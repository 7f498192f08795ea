/*
 * Checks how the program reads its launch arguments and decides whether the board may use OpenGL.
 * Static functions are called directly, so no application object is needed. Arguments become a
 * launch record, and a link among them is broken into its own fields. For OpenGL, a child process
 * writes its findings as one line of text, which the parent reads back within a time bound. The
 * version and renderer it carries are the same kind of values that the board's rule is tested on.
 */
#include "gui/MacVorlApplication.h"

#include <gtest/gtest.h>

namespace {

using Launch = MacVorlApplication::S_TLaunch;

// Puts a program name in front, because ParseCommandLine never takes the first item for an
// argument.
Launch Parse(const QStringList& arguments)
{
    return MacVorlApplication::ParseCommandLine(QStringList{QStringLiteral("corvale")} + arguments);
}

TEST(LaunchArguments, SwitchesFileAndLinks)
{
    // The two names sit on either side of the length limit: 255 characters are accepted as a file,
    // 256 are ignored.
    const QString long255(255, QLatin1Char('f'));
    const QString long256(256, QLatin1Char('f'));
    // The first file wins, so b.vrso is dropped. Order matters for links: one placed before the
    // file is read along with it, while one placed after the file is ignored. The scheme is
    // matched in any case, and promocode=5 also yields the code 5.
    const struct
    {
        QStringList arguments;
        bool restart, hide, maximize;
        QString file, link, code;
    } rows[] = {
        {{QStringLiteral("/maximize"), QStringLiteral("/hide")}, false, true, true, QString(), QString(), QString()},
        {{QStringLiteral("/restart")}, true, false, false, QString(), QString(), QString()},
        {{QStringLiteral("a.vrso"), QStringLiteral("b.vrso")},
         false,
         false,
         false,
         QStringLiteral("a.vrso"),
         QString(),
         QString()},
        {{QStringLiteral("corvale://?link=abc&code=42"), QStringLiteral("a.vrso")},
         false,
         false,
         false,
         QStringLiteral("a.vrso"),
         QStringLiteral("abc"),
         QStringLiteral("42")},
        {{QStringLiteral("a.vrso"), QStringLiteral("corvale://?link=abc")},
         false,
         false,
         false,
         QStringLiteral("a.vrso"),
         QString(),
         QString()},
        {{QStringLiteral("CORVALE:///?code=7")}, false, false, false, QString(), QString(), QStringLiteral("7")},
        {{QStringLiteral("corvale://?promocode=5")}, false, false, false, QString(), QString(), QStringLiteral("5")},
        {{long256}, false, false, false, QString(), QString(), QString()},
        {{long255}, false, false, false, long255, QString(), QString()},
        // A misspelt switch is a file to open.
        {{QStringLiteral("/Restart")}, false, false, false, QStringLiteral("/Restart"), QString(), QString()},
    };
    for (const auto& row : rows) {
        // The trace is cut to 40 characters to keep the very long names out of the failure output.
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).left(40).toStdString());
        const Launch launch = Parse(row.arguments);
        EXPECT_EQ(launch.restart, row.restart);
        EXPECT_EQ(launch.hide, row.hide);
        EXPECT_EQ(launch.maximize, row.maximize);
        EXPECT_EQ(launch.fileToLoad, row.file);
        EXPECT_EQ(launch.link.link, row.link);
        EXPECT_EQ(launch.link.code, row.code);
    }
    // The program's own name is never the file.
    EXPECT_TRUE(MacVorlApplication::ParseCommandLine({QStringLiteral("a.vrso")}).fileToLoad.isEmpty());
}

TEST(LaunchArguments, LinkKeysKeepWhatALinkDoesNotCarry)
{
    MacVorlApplication::S_TLinkFields fields;
    MacVorlApplication::ExtractLink(QStringLiteral("corvale://?auth_token=t1&privatepackage=p&code=9"), fields);
    EXPECT_EQ(fields.authToken, QStringLiteral("t1"));
    EXPECT_EQ(fields.privatePackage, QStringLiteral("p"));
    EXPECT_EQ(fields.code, QStringLiteral("9"));
    // Null, not just empty: a key that is absent leaves its field unassigned.
    EXPECT_TRUE(fields.link.isNull());

    // Repeated keys: the first occurrence counts; a missing key keeps its value.
    MacVorlApplication::ExtractLink(QStringLiteral("corvale://?code=1&code=2"), fields);
    // The same record is used for a second link, so code goes from 9 to 1 while the token of the
    // first link stays. A caller that wants one link's values alone has to start from a new
    // record.
    EXPECT_EQ(fields.code, QStringLiteral("1"));
    EXPECT_EQ(fields.authToken, QStringLiteral("t1"));

    // A link needs the scheme, in any case, followed by a colon and two slashes.
    EXPECT_TRUE(MacVorlApplication::IsLink(QStringLiteral("Corvale://?x")));
    EXPECT_FALSE(MacVorlApplication::IsLink(QStringLiteral("corvale:/?x")));
    EXPECT_FALSE(MacVorlApplication::IsLink(QStringLiteral("https://?code=1")));
}

TEST(OpenGLProbe, NeedsVersion33)
{
    EXPECT_FALSE(MacVorlApplication::OpenGLUsable(3, 2));
    EXPECT_TRUE(MacVorlApplication::OpenGLUsable(3, 3));
    // The minor number counts only when the major is 3: 4.1 passes although 1 is below 3, and 2.9
    // fails although 9 is above it.
    EXPECT_TRUE(MacVorlApplication::OpenGLUsable(4, 1));
    EXPECT_FALSE(MacVorlApplication::OpenGLUsable(2, 9));
}

TEST(OpenGLProbe, SoftwareRasterizerDrawsWithoutOpenGLUnlessAsked)
{
    // The board uses OpenGL when the version is at least 3.3 and the renderer is either not a
    // software one or was asked for. Names need care: the Radeon row mentions LLVM and the Intel
    // rows mention Mesa, yet neither word makes a renderer software.
    const struct
    {
        const char* renderer;
        int major, minor;
        bool asked, board;
    } rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 5, false, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 5, true, true},
        {"softpipe", 3, 3, false, false},
        {"Software Rasterizer", 4, 1, false, false},
        {"Mesa DRI swrast", 4, 1, false, false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 4, 6, false, true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 4, 6, false, true},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 4, 6, false, true},
        // A driver that did not name itself keeps the OpenGL board.
        {"", 4, 1, false, true},
        // Asking never makes an old version usable.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 3, 2, true, false},
        {"Mesa Intel(R) HD Graphics", 3, 1, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.renderer);
        const QString renderer = QString::fromLatin1(row.renderer);
        EXPECT_EQ(MacVorlApplication::BoardOnOpenGL(row.major, row.minor, renderer, row.asked), row.board);
    }
}

// The probe's answer crosses a pipe from the child process: what the child
// writes reads back, whatever else the driver printed around it.
TEST(OpenGLProbe, TheChildsAnswerReadsBackAmongOtherLines)
{
    using Found = MacVorlApplication::S_TOpenGLFound;
    Found context;
    context.created = true;
    context.major = 4;
    context.minor = 5;
    context.renderer = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    Found read;
    // The text after the answer is glued on without a line break, so the answer has to end its own
    // line or "trailing" would become part of the renderer's name.
    ASSERT_TRUE(MacVorlApplication::ReadProbeAnswer(
        "MESA: warning: something\n" + MacVorlApplication::ProbeAnswer(context) + "trailing\n", read));
    EXPECT_TRUE(read.created);
    EXPECT_EQ(read.major, 4);
    EXPECT_EQ(read.minor, 5);
    EXPECT_EQ(read.renderer, context.renderer);

    Found none;
    // Set to true beforehand, so that the false found below must have been written by the read.
    // The read itself succeeds, since having no context is a valid answer.
    read.created = true;
    ASSERT_TRUE(MacVorlApplication::ReadProbeAnswer(MacVorlApplication::ProbeAnswer(none), read));
    EXPECT_FALSE(read.created) << "no context: no OpenGL";

    // A renderer's name with a line break stays one line.
    context.renderer = QStringLiteral("odd\ndriver");
    ASSERT_TRUE(MacVorlApplication::ReadProbeAnswer(MacVorlApplication::ProbeAnswer(context), read));
    EXPECT_EQ(read.renderer, QStringLiteral("odd driver"));

    EXPECT_FALSE(MacVorlApplication::ReadProbeAnswer("", read));
    // The right prefix is not enough: a version that is not made of numbers makes the whole line
    // unreadable.
    EXPECT_FALSE(MacVorlApplication::ReadProbeAnswer("corvale-opengl-probe: x.y llvmpipe\n", read));
}

// A probe that cannot start, says nothing or hangs counts as no OpenGL, and
// a hung one is ended at the bound.
TEST(OpenGLProbe, AProbeProcessThatFailsOrHangsAnswersNothing)
{
    MacVorlApplication::S_TOpenGLFound found;
    QString why;
    // The three failures are told apart by the text left in why. They rely on the usual Unix
    // commands: true ends without printing, and sleep outlasts its 300 ms bound.
    EXPECT_FALSE(MacVorlApplication::RunOpenGLProbe(QStringLiteral("/nonexistent/corvale"), {}, 5000, found, why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("did not start"))) << why.toStdString();

    EXPECT_FALSE(MacVorlApplication::RunOpenGLProbe(QStringLiteral("true"), {}, 20000, found, why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("answered nothing readable"))) << why.toStdString();

    EXPECT_FALSE(MacVorlApplication::RunOpenGLProbe(QStringLiteral("sleep"), {QStringLiteral("60")}, 300, found, why));
    EXPECT_EQ(why, QStringLiteral("gave no answer within 300 ms"));

    // echo plays the child and shows the form of the line: prefix, major.minor, then the renderer,
    // which takes the rest of the line with its spaces and brackets.
    ASSERT_TRUE(MacVorlApplication::RunOpenGLProbe(
        QStringLiteral("echo"), {QStringLiteral("corvale-opengl-probe: 3.3 Mesa Intel(R) HD Graphics")}, 20000, found,
        why))
        << why.toStdString();
    EXPECT_TRUE(found.created);
    EXPECT_EQ(found.minor, 3);
    EXPECT_EQ(found.renderer, QStringLiteral("Mesa Intel(R) HD Graphics"));
}

} // namespace
