/*
 * Feeds small style templates to Build and ScaleFontSize and compares what comes back. Build
 * returns the finished sheet and leaves the variables it met in the caller's map, so a test can
 * check either result. The table kCases drives the parameterised test; the plain tests cover font
 * scaling, the final map and a very long line.
 */
#include "gui/C_TStyleTemplate.h"

#include <gtest/gtest.h>

namespace {

struct S_TTemplateCase
{
    const char* name;
    // A QByteArray keeps its own length, so a row can carry a NUL: ReadUpToTheFirstNul passes 9
    // bytes, the NUL and 4 more, hence the 14.
    QByteArray input;
    QString expected;
};

class StyleTemplateCases : public ::testing::TestWithParam<S_TTemplateCase>
{};

TEST_P(StyleTemplateCases, BuildsTheStyleSheet)
{
    C_TStyleTemplate::T_Variables variables;
    EXPECT_EQ(C_TStyleTemplate::Build(GetParam().input, QStringLiteral("/t/"), variables), GetParam().expected);
}

// An output line ends in a newline even when the input does not. In CarriageReturnsRemoved the
// input's last line break leaves an empty line after it, hence two newlines.
const S_TTemplateCase kCases[] = {
    {"DefinitionsNeverReachTheOutput", "@A@ = red\n@BAD@\n@X@=1=2\nQLabel { color: @A@; }", "QLabel { color: red; }\n"},
    {"LaterMacDefinitionWins", "@C@ = red\n@C_MAC@ = blue\nQLabel { color: @C@; }", "QLabel { color: blue; }\n"},
    {"LaterPlainDefinitionWins", "@C_MAC@ = blue\n@C@ = red\nQLabel { color: @C@; }", "QLabel { color: red; }\n"},
    {"EarlyUseStaysLiteral", "QLabel { color: @C@; }\n@C@ = red", "QLabel { color: @C@; }\n"},
    {"IndentedDefinitionIsOutput", "@C@ = red\n  @C@ = blue", "  red = blue\n"},
    {"ThemePathIsKnown", "a { image: url(@THEME_PATH@x.png); }", "a { image: url(/t/x.png); }\n"},
    // Entries apply once each, in name order: a value naming a later name is
    // replaced again, one naming an earlier name is not.
    {"ValuesNamingLaterVariables", "@A@ = @B@\n@B@ = b\nx @A@", "x b\n"},
    {"ValuesNamingEarlierVariables", "@A@ = a\n@B@ = @A@\nx @B@", "x @A@\n"},
    {"CarriageReturnsRemoved", "@C@ = red\r\nQLabel { color: @C@; }\r\n", "QLabel { color: red; }\n\n"},
    {"ReadUpToTheFirstNul", QByteArray("a {}\nb {}\0c {}", 14), "a {}\nb {}\n"},
    {"UndefinedVariableStays", "QLabel { color: @NOPE@; }", "QLabel { color: @NOPE@; }\n"},
    {"Utf8Text", "@F@ = Déjà Vu\na { font-family: \"@F@\"; }", "a { font-family: \"Déjà Vu\"; }\n"},
};

// GoogleTest needs these names unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(StyleTemplate, StyleTemplateCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StyleTemplate, FontSizesScaleToEightyEightPercent)
{
    const struct
    {
        // The scaled size is cut, not rounded: 11 gives 9.68, so 9. The text up to the next px is
        // taken as one number: "1em; margin: 3" is none, so it becomes 0 and the margin goes with
        // it.
        const char* line;
        const char* expected;
    } cases[] = {
        {"font-size:11px", "font-size:9px"},
        {"font-size: 14px; border: 1px", "font-size:12px; border: 1px"},
        {"font-size: 16px", "font-size:14px"},
        {"font-size: 20px", "font-size:17px"},
        {"font-size: 25px", "font-size:22px"},
        {"font-size: 50px", "font-size:44px"},
        {"font-size: 100px", "font-size:88px"},
        {"font-size: large", "font-size: large"},
        {"font-size: 1em; margin: 3px", "font-size:0px"},
        {"font-size:px; margin: 3px", "font-size:px; margin: 3px"},
        {"width: 14px", "width: 14px"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C_TStyleTemplate::ScaleFontSize(QString::fromLatin1(c.line)), QString::fromLatin1(c.expected))
            << c.line;
}

TEST(StyleTemplate, VariablesStartAtThemePathAndFollowTheTemplate)
{
    C_TStyleTemplate::T_Variables variables;
    variables.insert(QStringLiteral("@OLD@"), QStringLiteral("stale"));
    // The _MAC ending is dropped from the stored name, and the entry put in beforehand must be
    // gone.
    C_TStyleTemplate::Build("@LINK_COLOR_MAC@ = #123456\n@X@=1", QStringLiteral("/t/"), variables);
    const C_TStyleTemplate::T_Variables expected{{QStringLiteral("@THEME_PATH@"), QStringLiteral("/t/")},
                                                 {QStringLiteral("@LINK_COLOR@"), QStringLiteral("#123456")},
                                                 {QStringLiteral("@X@"), QStringLiteral("1")}};
    EXPECT_EQ(variables, expected);
}

TEST(StyleTemplate, MegabyteLineStaysWhole)
{
    QByteArray line = "a { font-size: 14px; } /*" + QByteArray(1 << 20, 'x') + "*/";
    C_TStyleTemplate::T_Variables variables;
    const QString sheet = C_TStyleTemplate::Build("@A@ = b\n" + line, QStringLiteral("/t/"), variables);
    // The space after the colon goes (-1) and a closing newline comes (+1).
    EXPECT_EQ(sheet.size(), line.size() - 1 + 1);
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("a { font-size:12px; }")));
}

} // namespace
