/*
 * Calls the methods of a set of scriptable classes with many kinds of values and argument counts,
 * to show that each call returns or raises a Lua error. The Lua function hammer does the calling
 * inside pcall, while the C++ loop makes one object per class, reads the method names from its
 * ClassInfo and checks the stack after each method. Field reads, field writes and a list of
 * ZEK.Sys functions get the same treatment.
 */
#include "ZEKTestSupport.h"

#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZekTest;

namespace {

// Every method of every class a script can make, and every "Sys" function,
// called with every kind of script value in every position: each call ends
// in a result or a Lua error, never a crash or a stack left unbalanced.
TEST(ZEKHostileValues, EveryMethodTakesAnyScriptValue)
{
    RegisterZEKTypes();
    const char* const makers[] = {
        "ZEK.StringList()",
        "ZEK.ULong32List()",
        "ZEK.PackageList()",
        "ZEK.SynchObjectList()",
        "ZEK.PointF()",
        "ZEK.Point()",
        "ZEK.Rect()",
        "ZEK.RectF()",
        "ZEK.Color(1, 2, 3, 4)",
        "ZEK.Bitmap(0)",
        "ZEK.Font('verdana', 12)",
        "ZEK.Sharedfile(0)",
        "ZEK.Input()",
    };
    LuaState L;
    // "count" must match the 18 values by hand, because the list starts with nil and # can't be
    // relied on. The index (i + k) % count + 1 rotates through them: i = 17, k = 1 gives 1, the
    // nil. unpack gets explicit bounds for the same reason. Each method is called 11 * 18 * 2 =
    // 396 times, half of them with a value from the list as self.
    ASSERT_EQ(L.Run("values = {nil, false, 0, -1, 2.5, 4294967297, 1e300, 0/0, '', 'text', '..', {}, "
                    "function() end, ZEK.Point(), ZEK.Bitmap(0), ZEK.StringList(), ZEK.Rect, ZEK}\n"
                    "count = 18\n"
                    "function hammer(object, name)\n"
                    "  local method = object[name]\n"
                    "  if type(method) ~= 'function' then return end\n"
                    "  for arity = 0, 10 do\n"
                    "    for i = 1, count do\n"
                    "      local args = {}\n"
                    "      for k = 1, arity do args[k] = values[(i + k) % count + 1] end\n"
                    "      pcall(method, object, table.unpack(args, 1, arity))\n"
                    "      pcall(method, values[i], table.unpack(args, 1, arity))\n"
                    "    end\n"
                    "  end\n"
                    "end"),
              "");
    for (const char* maker : makers) {
        ZEK::ClassInfo* classInfo = nullptr;
        ASSERT_EQ(L.Run(std::string("subject = ") + maker), "") << maker;
        lua_getglobal(L, "subject");
        classInfo = ZEK::Manager::getClass(L, -1);
        lua_pop(L, 1);
        ASSERT_NE(classInfo, nullptr) << maker;
        // Names are copied first, so the calls below do not run while the entries are being
        // walked.
        std::vector<std::string> names;
        for (const auto& entry : classInfo->entries())
            names.emplace_back(entry.first);
        for (const std::string& name : names) {
            // "OpenDownloadFolder" would start the desktop's file browser.
            if (name == "OpenDownloadFolder")
                continue;
            // Errors of the method stay inside pcall, so an empty text here says only that hammer
            // itself finished.
            EXPECT_EQ(L.Run("hammer(subject, '" + name + "')"), "") << maker << ":" << name;
            EXPECT_EQ(lua_gettop(L), 0);
        }
        // Indexing and assigning with any key and value.
        EXPECT_EQ(L.Run("for i = 1, count do for j = 1, count do pcall(function() subject[values[i]] = values[j] "
                        "end) pcall(function() return subject[values[i]] end) end end"),
                  "")
            << maker;
    }
    // The second loop variable holds the function name; hammer looks it up in ZEK.Sys and skips it
    // if it is no function.
    EXPECT_EQ(L.Run("for name, f in pairs({'Debug', 'Log', 'Err', 'Warning', 'Usage', 'New', 'Delete', 'Request', "
                    "'GetScreenCount', 'FileExists', 'NewDocument', 'Upper', 'DeployTxt', 'HaveStabiline', "
                    "'ConfigureVideoSource', 'currentDay', 'nbDayInMonth'}) do "
                    "hammer(ZEK.Sys, f) end"),
              "");
}

} // namespace
