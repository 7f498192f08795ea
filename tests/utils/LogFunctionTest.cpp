/*
 * Checks how log lines get the name of the function that writes them, and that the source tree
 * sticks to it. LogFunctionName shortens the compiler's full signature to "Class::Function()", and
 * CORVALE_FUNC gives that name for the enclosing function. HandWrittenPrefixes is a small scanner
 * that finds such names typed into string literals; it is first tested on a sample text and then
 * run over the sources. Its findings have to match the prefixes in LogPrefixes.txt in both
 * directions.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include "utils/LogFunction.h"

namespace {

// The type and FreeHelper sit in an unnamed namespace, which compilers include in the full
// signature, so the short names expected below also show that this part is dropped.
struct S_TNamed
{
    QString Member() const { return CORVALE_FUNC; }
    static QString Static() { return CORVALE_FUNC; }
    QString InLambda() const
    {
        // Here the macro expands inside the lambda's own call operator, yet the name wanted is
        // that of the surrounding InLambda.
        const auto name = [] { return CORVALE_FUNC; };
        return name();
    }
    ~S_TNamed() = default;
};

QString FreeHelper()
{
    return CORVALE_FUNC;
}

// The "Class::Function()" prefixes that the string literals of a C++ text
// start with, behind an optional tag ("<NETWORK> ", "VIDEO >  "), each with the
// line it is on. Comments and character literals are skipped.
QMap<QString, int> HandWrittenPrefixes(const QString& text)
{
    // The anchor accepts a name only at the start of a literal, after an optional tag. The closing
    // parenthesis is optional so that a text cut off for an argument, such as "C_TX::Register(",
    // is found too, while "a::b" without any parenthesis is not.
    static const QRegularExpression prefix(
        QStringLiteral(R"(^\s*(?:<[A-Z]+> |[A-Z]+ > +)?(?:\d+ - Enter )?([A-Za-z_]\w*::~?[A-Za-z_]\w*\([^)]*\)?))"));
    QMap<QString, int> found;
    int line = 1;
    // Each branch leaves the index on the last character it has used up, and the loop's increment
    // then steps past it.
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (text.midRef(at, 2) == QLatin1String("//")) {
            // Stopping one short of the line break lets the next round see and count it. Without a
            // further line break indexOf gives -1, the index becomes -2 and the scan ends.
            at = text.indexOf(QLatin1Char('\n'), at) - 1;
            if (at < 0)
                break;
        } else if (text.midRef(at, 2) == QLatin1String("/*")) {
            const int end = text.indexOf(QLatin1String("*/"), at + 2);
            // The jump over the comment bypasses the line counter, so its line breaks are added
            // here.
            line += text.midRef(at, end < 0 ? -1 : end - at).count(QLatin1Char('\n'));
            if (end < 0)
                break;
            at = end + 1;
        } else if (c == QLatin1Char('"')
                   || (c == QLatin1Char('\'') && (at == 0 || !text.at(at - 1).isLetterOrNumber()))) {
            // A single quote right after a letter or digit does not get here, so the separator in
            // 1'000 opens no literal. Character literals are still walked through, because the
            // double quote in '"' would otherwise be taken for the start of a string.
            int end = at + 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal.
            while (end < text.size() && text.at(end) != c && text.at(end) != QLatin1Char('\n'))
                end += text.at(end) == QLatin1Char('\\') ? 2 : 1;
            if (c == QLatin1Char('"')) {
                const QRegularExpressionMatch match = prefix.match(text.mid(at + 1, end - at - 1));
                // A prefix that occurs several times keeps the line of its first occurrence.
                if (match.hasMatch() && !found.contains(match.captured(1)))
                    found.insert(match.captured(1), line);
            }
            at = end;
        }
    }
    return found;
}

} // namespace

// The compilers' own function names, as gcc and clang write them, and what the
// log lines show of them.
TEST(LogFunction, NamesTheFunctionWithoutReturnTypeArgumentsOrQualifiers)
{
    struct Case
    {
        const char* pretty;
        const char* name;
    };
    // The first two rows are one function as gcc and clang spell it. Return types may hold spaces
    // and nested templates, so cutting at the first space would not do. A lambda is reported as
    // the function around it, and operator() keeps its own parentheses in front of the added pair.
    const Case cases[] = {
        {"bool C_TSynchItem::SetLockers(const QList<long long unsigned int>&)", "C_TSynchItem::SetLockers()"},
        {"bool C_TSynchItem::SetLockers(const QList<unsigned long long> &)", "C_TSynchItem::SetLockers()"},
        {"C_TNetworkManager::~C_TNetworkManager()", "C_TNetworkManager::~C_TNetworkManager()"},
        {"C_TProxyManager::C_TProxyManager(QObject*)", "C_TProxyManager::C_TProxyManager()"},
        {"std::vector<std::pair<int, int> > C_TX::Pairs(int) const", "C_TX::Pairs()"},
        {"const QString& C_TX::Name() const", "C_TX::Name()"},
        {"C_TX* C_TX::getInstance()", "C_TX::getInstance()"},
        {"T C_TX::Read() [with T = short unsigned int]", "C_TX::Read()"},
        {"void C_TX::Run()::<lambda(int)>", "C_TX::Run()"},
        {"auto C_TX::Run()::(anonymous class)::operator()(int) const", "C_TX::Run()"},
        {"bool {anonymous}::Helper(int)", "Helper()"},
        {"bool (anonymous namespace)::Helper(int)", "Helper()"},
        {"bool C_TX::operator<(const C_TX&) const", "C_TX::operator<()"},
        {"void C_TX::operator()(int)", "C_TX::operator()()"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogFunctionName(c.pretty), QLatin1String(c.name)) << c.pretty;
    EXPECT_TRUE(LogFunctionName(nullptr).isEmpty());
}

// The table above uses fixed texts; this test covers the signature that the compiler building it
// really produces.
TEST(LogFunction, TheMacroNamesTheEnclosingFunction)
{
    const S_TNamed named;
    EXPECT_EQ(named.Member(), QStringLiteral("S_TNamed::Member()"));
    EXPECT_EQ(S_TNamed::Static(), QStringLiteral("S_TNamed::Static()"));
    EXPECT_EQ(named.InLambda(), QStringLiteral("S_TNamed::InLambda()"));
    EXPECT_EQ(FreeHelper(), QStringLiteral("FreeHelper()"));
}

TEST(LogFunction, FindsThePrefixesWrittenByHand)
{
    const QString text = QStringLiteral(R"cpp(
        LOG1(QStringLiteral("C_TX::Run() > started"));
        LOG_MAJOR(QStringLiteral("<NETWORK> C_TX::Check() ") + CORVALE_FUNC);
        LOG1(QStringLiteral("VIDEO >  C_TX::Devices() > none"));
        LOG_ERROR("C_TX::Register(" + name + ") refused");
        const char quote = '"'; LOG1(QStringLiteral("C_TX::AfterQuote() isn't lost"));
        // LOG1(QStringLiteral("C_TX::Commented() > gone"));
        /* "C_TX::InBlock()" */ LOG1(CORVALE_FUNC + QStringLiteral(" > C_TX::Mentioned() inside"));
        const QString s = QStringLiteral("a::b");)cpp");
    const QMap<QString, int> found = HandWrittenPrefixes(text);
    const QMap<QString, int> expected = {{QStringLiteral("C_TX::Run()"), 2},
                                         {QStringLiteral("C_TX::Check()"), 3},
                                         {QStringLiteral("C_TX::Devices()"), 4},
                                         {QStringLiteral("C_TX::Register("), 5},
                                         {QStringLiteral("C_TX::AfterQuote()"), 6}};
    EXPECT_EQ(found, expected);
}

// A new log line names its function through CORVALE_FUNC; a prefix written by
// hand is one of the listed texts that the log's readers search for.
TEST(LogFunction, OnlyTheListedPrefixesAreWrittenByHand)
{
    QFile listFile(QStringLiteral(CORVALE_SRC "/utils/LogPrefixes.txt"));
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> listed;
    // Blank lines and lines starting with # are skipped. The others are taken untrimmed, so an
    // entry has to equal the scanned prefix character for character, as in "C_TX::Register(" with
    // its open parenthesis.
    for (const QString& line : QString::fromUtf8(listFile.readAll()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            listed.insert(line);
    }
    ASSERT_FALSE(listed.isEmpty());

    QMap<QString, QString> written;
    QDirIterator files(QStringLiteral(CORVALE_SRC), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened stops the test, as leaving it out would make its prefixes
        // look unused.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QMap<QString, int> found = HandWrittenPrefixes(QString::fromUtf8(file.readAll()));
        // A prefix written in several files keeps only the place inserted last, which is enough
        // for the message.
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            written.insert(it.key(), file.fileName() + QLatin1Char(':') + QString::number(it.value()));
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        EXPECT_TRUE(listed.contains(it.key()))
            << it.value().toStdString() << " writes \"" << it.key().toStdString()
            << "\" by hand: use CORVALE_FUNC, or list the prefix when log readers rely on the text";
    }
    // The reverse check keeps the list from holding entries that no source uses any more.
    for (const QString& prefix : listed) {
        EXPECT_TRUE(written.contains(prefix))
            << "\"" << prefix.toStdString() << "\" is no longer written by hand: take it off the list";
    }
}
