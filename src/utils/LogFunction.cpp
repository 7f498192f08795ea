#include "utils/LogFunction.h"

#include <string>

namespace {

void Erase(std::string& text, const char* part)
{
    const std::string what(part);
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

bool FollowsOperator(const std::string& text, size_t at)
{
    return at >= 8 && text.compare(at - 8, 8, "operator") == 0;
}

} // namespace

QString LogFunctionName(const char* prettyFunction)
{
    if (!prettyFunction)
        return QString();
    std::string text(prettyFunction);
    // gcc and clang name the anonymous namespace differently (clang with a
    // space and parentheses); helpers there are named like free functions.
    Erase(text, "{anonymous}::");
    Erase(text, "(anonymous namespace)::");
    // The argument list is the first parenthesis outside template arguments;
    // the name starts behind the last space before it, outside them too
    // ("std::vector<std::pair<int, int> > C_TX::Func(int)"). A lambda's text
    // continues behind its function's arguments and is left out with them.
    size_t begin = 0;
    size_t end = text.size();
    int depth = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '<' && !FollowsOperator(text, at)) {
            ++depth;
        } else if (c == '>' && depth > 0) {
            --depth;
        } else if (depth == 0 && c == ' ') {
            begin = at + 1;
        } else if (depth == 0 && c == '(') {
            if (FollowsOperator(text, at) && at + 1 < text.size() && text[at + 1] == ')') {
                ++at; // "operator()" keeps its own parentheses
                continue;
            }
            end = at;
            break;
        }
    }
    while (begin < end && (text[begin] == '*' || text[begin] == '&'))
        ++begin;
    return QString::fromLatin1(text.data() + begin, static_cast<int>(end - begin)) + QStringLiteral("()");
}
