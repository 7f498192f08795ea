// The event record: handler names by type and the one-line log form.
#include <gtest/gtest.h>

#include "zek/S_TEvent.h"

namespace {

TEST(EventRecord, MethodNamesFollowTheTypes)
{
    struct Case
    {
        // A plain int, so that the table can also hold numbers that have no handler name, such as
        // 0, 43 and 111.
        int type;
        const char* name;
    };
    // The rows sit at the edges of the named types: 42 and 44 have names while 43 between them has
    // none, and 110 is followed by the nameless 111. Types 91 and 92 share one name.
    const Case cases[] = {
        {1, "OnClick"},
        {28, "GestureSwipe"},
        {29, "OnCreate"},
        {37, "OnUnlock"},
        {38, "OnDownload"},
        {42, "OnReset"},
        {44, "UserEnter"},
        {68, "OnCreateAccount"},
        {89, "KeyPress"},
        {91, "StylusDetect"},
        {92, "StylusDetect"},
        {93, "MouseWheel"},
        {105, "DialogBoxEvent"},
        {110, "DllMessage"},
        {0, ""},
        {43, ""},
        {-1, ""},
        {111, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S_TEvent::ToMethodName(static_cast<S_TEvent::eventsType>(c.type)), QString::fromLatin1(c.name))
            << c.type;
}

TEST(EventRecord, TheLogLineShowsWhatIsSet)
{
    S_TEvent press(S_TEvent::MousePress);
    press.m_x = 12.5;
    press.m_y = 3;
    press.m_ID32 = 1;
    // A comma parts x from y, but only a space comes before ID32. The whole number 3 is written
    // without decimals.
    EXPECT_EQ(press.ToString(), "MousePress x=12.5, y=3 ID32=1");

    S_TEvent enter(S_TEvent::UserEnter);
    enter.m_ID64 = 255;
    EXPECT_EQ(enter.ToString(), "UserEnter ID64=255");

    S_TEvent pinch(S_TEvent::GesturePinch);
    // Both values are exact in binary floating point, so no rounding digits can appear in the
    // text.
    pinch.m_floats = {1.5F, 2.0F};
    EXPECT_EQ(pinch.ToString(), "GesturePinch float_0=1.5 float_1=2");

    // No name: the first present part opens the line; the big unsigned id stays unsigned.
    S_TEvent unnamed(static_cast<S_TEvent::eventsType>(43));
    // This is the largest 64-bit value; read as signed it would print as -1.
    unnamed.m_ID64 = 18446744073709551615ULL;
    // The space belongs to the part, not to the name, so it stays even when the name is empty.
    EXPECT_EQ(unnamed.ToString(), " ID64=18446744073709551615");
    EXPECT_EQ(S_TEvent(static_cast<S_TEvent::eventsType>(43)).ToString(), "");
}

TEST(EventRecord, ACopyOwnsItsFloats)
{
    S_TEvent first(S_TEvent::GesturePan);
    first.m_floats = {1, 2, 3};
    first.m_text = QStringLiteral("été");
    S_TEvent copy = first;
    EXPECT_EQ(copy.m_text, first.m_text);
    // Growing only the copy is the real check: a list shared by both records would show 4 elements
    // in each.
    copy.m_floats.append(4);
    EXPECT_EQ(first.m_floats.size(), 3);
    EXPECT_EQ(copy.m_floats.size(), 4);
}

} // namespace
