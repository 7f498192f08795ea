// The main of every test executable: a QApplication on the offscreen platform
// (unless the caller chose one), so clipboard, widget and event-loop tests run
// headless.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// Qt's offscreen platform plugin keeps a few allocations until exit that
// LeakSanitizer would report in every test program (also while CTest lists the
// tests). Only read when the program is built with the sanitizers.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen\nleak:libfontconfig\nleak:libdbus\n";
}
