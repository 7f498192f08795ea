// What scripts see of each board class, held against a committed list: the
// class's bases, whether scripts may extend it, its constructor and every
// member with the native wrapper behind it. The wrapper's type names the
// class that takes the object, the result and the parameters, so a member
// that moves to another owner (which changes which objects it accepts), one
// that goes missing and one that appears all show as a changed line.

#include "ZEKTestSupport.h"

#include "zek/RegisterZEKTypes.h"

#include <cxxabi.h>

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr const char* kMemberBoardClasses[] = {"SynchObject",  "Layer",     "Linkline", "Sprite",
                                               "SpriteStream", "Stabiline", "Spline",   "Text"};

std::string Demangled(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      &std::free);
    std::string name = status == 0 && text ? text.get() : type.name();
    for (const std::string prefix : {"ZEK::Private::", "ZEK::"}) {
        for (std::size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix))
            name.erase(at, prefix.size());
    }
    return name;
}

// The dynamic type of a binding, named as above.
template <typename T>
std::string DemangledTypeOf(const T& object)
{
    return Demangled(typeid(object));
}

// The type in a binder type text ("... [T = C_ZEKLayer]"), which also names
// the classes that were never given a script name.
std::string TypeOf(const std::string& text)
{
    const std::size_t from = text.rfind("[T = ");
    if (from == std::string::npos || text.back() != ']')
        return text;
    return text.substr(from + 5, text.size() - from - 6);
}

std::string BaseName(const ZEK::ClassInfo& base)
{
    return TypeOf(std::string(base.name()));
}

// One line per fact, each starting with the class's script name.
std::vector<std::string> Describe(const char* name)
{
    std::vector<std::string> lines;
    const ZEK::ClassInfo* classInfo = ZEK::Manager::defaultManager()->getClass(std::string_view(name));
    if (classInfo == nullptr) {
        lines.push_back(std::string(name) + " missing");
        return lines;
    }
    const std::string prefix = std::string(name) + " ";
    lines.push_back(prefix + "type " + TypeOf(classInfo->typeId().name) + (classInfo->isHybrid() ? " hybrid" : ""));
    if (const ZEK::FuncCall* constructor = classInfo->constructor())
        lines.push_back(prefix + "new " + DemangledTypeOf(*constructor));
    for (const auto& base : classInfo->bases())
        lines.push_back(prefix + "base " + BaseName(*base.second));
    for (const auto& entry : classInfo->entries())
        lines.push_back(prefix + std::string(entry.first) + " " + DemangledTypeOf(*entry.second.get()));
    // A base's own entries reach scripts where the class has none of the name.
    for (const auto& base : classInfo->bases()) {
        for (const auto& entry : base.second->entries()) {
            if (classInfo->entries().count(entry.first) == 0)
                lines.push_back(prefix + std::string(entry.first) + " " + DemangledTypeOf(*entry.second.get())
                                + " from " + BaseName(*base.second));
        }
    }
    return lines;
}

// The committed lines, sorted as the file keeps them.
std::vector<std::string> Golden()
{
    std::vector<std::string> lines;
    QFile file(QStringLiteral(CORVALE_TEST_DATA "/zek/board-classes.golden"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of one list that the other lacks, one a line.
std::string Lacking(std::vector<std::string> from, std::vector<std::string> in)
{
    std::sort(from.begin(), from.end());
    std::sort(in.begin(), in.end());
    std::vector<std::string> lacking;
    std::set_difference(from.begin(), from.end(), in.begin(), in.end(), std::back_inserter(lacking));
    std::string text;
    for (const std::string& line : lacking)
        text += "\n  " + line;
    return text;
}

TEST(BoardClassMembers, ScriptsSeeTheCommittedClasses)
{
    RegisterZEKTypes();
    std::vector<std::string> seen;
    for (const char* name : kMemberBoardClasses) {
        const std::vector<std::string> lines = Describe(name);
        seen.insert(seen.end(), lines.begin(), lines.end());
    }
    std::sort(seen.begin(), seen.end());
    const std::vector<std::string> golden = Golden();
    EXPECT_EQ(seen, golden) << "seen, not committed:" << Lacking(seen, golden)
                            << "\ncommitted, not seen:" << Lacking(golden, seen);
}

} // namespace
