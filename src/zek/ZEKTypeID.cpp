/*
 * Turns compiler-written type names into one common text and hashes it into a type id.
 * NormalizeTypeSpelling cuts the type out of a function signature and evens out differences
 * between gcc and clang, TypeIdText wraps the result, and HashTypeName hashes the wrapped text.
 * Two spellings of one type that stay different here would become two types.
 */
#include "zek/ZEKTypeID.h"

#include <cstring>

namespace ZEK {

TypeHash HashTypeName(const char* text)
{
    TypeHash hash = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // Masking to 32 bits first drops the high bits that a byte of 0x80 or more sets by sign
        // extension, so the 64-bit product cannot overflow. "A" gives 65; an empty text gives 0,
        // the id of no type.
        hash = ((hash & 0xFFFFFFFFu) * 16777619u) & 0x7FFFFFFFu;
        hash ^= static_cast<TypeHash>(static_cast<std::int64_t>(static_cast<signed char>(*p)));
    }
    return hash;
}

namespace Private {

namespace {

void ReplaceAll(String& text, const char* from, const char* to)
{
    const std::size_t fromLength = std::strlen(from);
    const std::size_t toLength = std::strlen(to);
    // Resumes behind the inserted text, so a replacement is not scanned again.
    for (std::size_t at = text.find(from); at != String::npos; at = text.find(from, at + toLength))
        text.replace(at, fromLength, to);
}

bool IsWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Replaces whole words only ("long int" but not "along int").
void ReplaceWords(String& text, const char* from, const char* to)
{
    const std::size_t fromLength = std::strlen(from);
    const std::size_t toLength = std::strlen(to);
    std::size_t at = text.find(from);
    while (at != String::npos) {
        const bool startsWord = at == 0 || !IsWordCharacter(text[at - 1]);
        const bool endsWord = at + fromLength == text.size() || !IsWordCharacter(text[at + fromLength]);
        if (startsWord && endsWord) {
            text.replace(at, fromLength, to);
            at = text.find(from, at + toLength);
        } else {
            at = text.find(from, at + 1);
        }
    }
}

} // namespace

String NormalizeTypeSpelling(const char* prettyFunction)
{
    // gcc: "... [with T = X; Enable = void]", clang: "... [T = X, Enable = void]".
    String text(prettyFunction);
    std::size_t start = text.find("T = ");
    if (start == String::npos)
        return text;
    start += 4;
    // The type ends where the next template parameter or the bracket starts,
    // at nesting depth 0.
    int depth = 0;
    std::size_t end = start;
    // In "QMap<int, int>; Enable = void]" the comma lies at depth 1 and stays; the semicolon at
    // depth 0 ends the type.
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (c == ']') {
            if (depth == 0)
                break;
            --depth;
        } else if ((c == ';' || c == ',') && depth == 0)
            break;
    }
    String type = text.substr(start, end - start);

    ReplaceAll(type, "{anonymous}", "(anonymous namespace)");
    // The longest form goes first: replacing "long unsigned int" before it would turn "long long
    // unsigned int" into "long unsigned long".
    ReplaceWords(type, "long long unsigned int", "unsigned long long");
    ReplaceWords(type, "long long int", "long long");
    ReplaceWords(type, "long unsigned int", "unsigned long");
    ReplaceWords(type, "short unsigned int", "unsigned short");
    ReplaceWords(type, "long int", "long");
    ReplaceWords(type, "short int", "short");
    ReplaceAll(type, "> >", ">>");
    // A blank before every run of '*' and '&', none inside it.
    String spaced;
    spaced.reserve(type.size() + 8);
    for (const char c : type) {
        // "int**" becomes "int **", while "(*)" stays as it is.
        if ((c == '*' || c == '&') && !spaced.empty()) {
            const char last = spaced.back();
            if (last != ' ' && last != '*' && last != '&' && last != '(')
                spaced += ' ';
        }
        spaced += c;
    }
    return spaced;
}

String TypeIdText(const String& spelling)
{
    String text("static const char *ZEK::TypeID<");
    text += spelling;
    // "QList<int>" gives "TypeID<QList<int> >", with a blank between the closing brackets.
    if (!spelling.empty() && spelling.back() == '>')
        text += ' ';
    text += ">::Name() [T = ";
    text += spelling;
    text += ']';
    return text;
}

} // namespace Private

} // namespace ZEK
