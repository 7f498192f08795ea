#include <gtest/gtest.h>

#include <QString>

#include "utils/LogFunction.h"

namespace {

struct S_TNamed
{
    QString Member() const { return CORVALE_FUNC; }
    static QString Static() { return CORVALE_FUNC; }
    QString InLambda() const
    {
        const auto name = [] { return CORVALE_FUNC; };
        return name();
    }
    ~S_TNamed() = default;
};

QString FreeHelper()
{
    return CORVALE_FUNC;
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

TEST(LogFunction, TheMacroNamesTheEnclosingFunction)
{
    const S_TNamed named;
    EXPECT_EQ(named.Member(), QStringLiteral("S_TNamed::Member()"));
    EXPECT_EQ(S_TNamed::Static(), QStringLiteral("S_TNamed::Static()"));
    EXPECT_EQ(named.InLambda(), QStringLiteral("S_TNamed::InLambda()"));
    EXPECT_EQ(FreeHelper(), QStringLiteral("FreeHelper()"));
}
