/*
 * Runs Lua snippets for the binder tests and registers the classes and free functions those
 * snippets call. RegisterTestClasses hands the functions to the default Manager, the same object
 * the LuaState constructor asks to install itself into a new interpreter. Scripts then reach the
 * small functions of the unnamed namespace, whose signatures differ in how they pass a value,
 * pointer, reference or text. Run turns a failure into text, and Eval builds on it to read one
 * global back.
 */
#include "ZEKTestSupport.h"

#include <cmath>
#include <limits>

namespace ZekTest {

LuaState::LuaState()
    : m_L(luaL_newstate())
{
    // Eval depends on this call: the global "tostring" it looks up comes from the base library.
    luaL_openlibs(m_L);
    ZEK::Manager::defaultManager()->registerZEK(m_L);
}

LuaState::~LuaState()
{
    Close();
}

void LuaState::Close()
{
    // A test may close the state early and the destructor closes again, so the pointer is cleared
    // to make the second call do nothing. lua_close runs the pending finalizers, which lets a test
    // read the destruction counters afterwards.
    if (m_L != nullptr)
        lua_close(m_L);
    m_L = nullptr;
}

std::string LuaState::Run(const std::string& code)
{
    const int top = lua_gettop(m_L);
    std::string error;
    // A chunk that does not compile is never called, and either failure leaves one error value on
    // top of the stack.
    if (luaL_loadstring(m_L, code.c_str()) != LUA_OK || lua_pcall(m_L, 0, 0, 0) != LUA_OK) {
        // The text is null when a script raises something that is neither string nor number, such
        // as error({}). It is copied before lua_settop drops the value that owns it.
        const char* text = lua_tostring(m_L, -1);
        error = text != nullptr ? text : "(no text)";
        // An empty return means success, so a script calling error("", 0) must still yield some
        // text.
        if (error.empty())
            error = "(empty error)";
    }
    lua_settop(m_L, top);
    return error;
}

std::string LuaState::Eval(const std::string& code)
{
    const std::string error = Run(code);
    if (!error.empty())
        return "ERROR: " + error;
    // Globals outlive a call, so a snippet that does not set "result" reads the one left by an
    // earlier snippet, or "nil" if there was none.
    lua_getglobal(m_L, "result");
    lua_getglobal(m_L, "tostring");
    // Moves the function below its argument, the order lua_call expects.
    lua_insert(m_L, -2);
    lua_call(m_L, 1, 1);
    std::size_t length = 0;
    // The explicit length keeps zero bytes inside the text, and the copy is made before the pop
    // releases the Lua string.
    const char* text = lua_tolstring(m_L, -1, &length);
    std::string value(text, length);
    lua_pop(m_L, 1);
    return value;
}

namespace {

QString Echo(const QString& text)
{
    return text;
}
// Counts UTF-8 bytes, not characters: a single "é" gives 2.
int TextLength(const QString& text)
{
    return text.toUtf8().size();
}
int Add(int a, int b)
{
    return a + b;
}
double Number(double value)
{
    return value;
}
bool Truth(bool value)
{
    return value;
}
unsigned long long Big(unsigned long long value)
{
    return value;
}
// 9007199254740993 is the first whole number a double cannot hold; a trip through one would come
// back as 9007199254740992.
unsigned long long Huge()
{
    return (1ull << 53) + 1;
}
bool IsNull(Vec* vec)
{
    return vec == nullptr;
}
double XOf(const Vec& vec)
{
    return vec.GetX();
}
double XOfPointer(Vec* const& vec)
{
    return vec->GetX();
}
// The parameter is a copy, and its end adds to Vec::destroyedVec, so counts taken around a call
// include it.
double XOfCopy(Vec vec)
{
    return vec.GetX();
}
// Null gives -1, which cannot be mistaken for the real width of 640.
int BitmapWidth(Bitmap* bitmap)
{
    return bitmap != nullptr ? bitmap->Width() : -1;
}
int PlainValue(PlainDerived* plain)
{
    return plain != nullptr ? plain->derived : -1;
}
const char* Bytes(const char* text)
{
    return text;
}
void Log(const QString&)
{
}
// The object stays on the heap, reachable through Pinned::last until the next construction
// overwrites that pointer.
Pinned* MakePinned()
{
    Pinned::last = new Pinned();
    return Pinned::last;
}

} // namespace

void RegisterTestClasses()
{
    using namespace ZEK;
    Class<Vec>("Vec")
        .constructor<Vec(double, double)>()
        .set("GetX", &Vec::GetX)
        .set("SetX", &Vec::SetX)
        .set("GetY", &Vec::GetY)
        .set("GetName", &Vec::GetName)
        .set("SetName", &Vec::SetName)
        .set("Self", &Vec::Self)
        .set("Null", &Vec::Null)
        .set("Sum", &Vec::Sum)
        .set("Doubled", &Vec::Doubled);
    Class<Handle, Instance::NoCopy>("Handle").constructor<Handle()>().set("Value", &Handle::Value);
    Class<Pinned, Instance::NoCopyNoDestroy>("Pinned").constructor<Pinned()>().set("Value", &Pinned::Value);
    Class<Resource, Instance::NoCopyNoDestroy>("Resource").set("Kind", &Resource::Kind);
    // Bitmap lists the Resource methods itself, while Font below names Resource through inherits,
    // so the two siblings cover both ways of reaching base methods.
    Class<Bitmap>("Bitmap")
        .constructor<Bitmap()>()
        .set("Width", &Bitmap::Width)
        .set("GetID", &Resource::GetID)
        .set("SetID", &Resource::SetID);
    Class<Font>("Font").constructor<Font()>().set("Size", &Font::Size).inherits<Resource>();
    Class<PlainBase>("PlainBase").constructor<PlainBase()>().set("Base", &PlainBase::Base);
    Class<PlainDerived>("PlainDerived")
        .constructor<PlainDerived()>()
        .set("Derived", &PlainDerived::Derived)
        .inherits<PlainBase>();
    Class<Scene, Instance::NoCopyNoDestroy>("Scene").set("Index", &Scene::Index);
    Class<Widget, Instance::NoCopy>("Widget")
        .constructor<Widget()>()
        .set("Native", &Widget::Native)
        .set("Click", &Widget::Click)
        .hybrid();

    Manager* manager = Manager::defaultManager();
    // The template arguments repeat the C++ signature with the result first: Add, taking two ints
    // and returning one, is <int, int, int>.
    manager->set("Test::Echo", new Private::FC_Function<QString, const QString&>(&Echo));
    manager->set("Test::TextLength", new Private::FC_Function<int, const QString&>(&TextLength));
    manager->set("Test::Add", new Private::FC_Function<int, int, int>(&Add));
    manager->set("Test::Number", new Private::FC_Function<double, double>(&Number));
    manager->set("Test::Truth", new Private::FC_Function<bool, bool>(&Truth));
    manager->set("Test::Big", new Private::FC_Function<unsigned long long, unsigned long long>(&Big));
    manager->set("Test::Huge", new Private::FC_Function<unsigned long long>(&Huge));
    manager->set("Test::IsNull", new Private::FC_Function<bool, Vec*>(&IsNull));
    manager->set("Test::XOf", new Private::FC_Function<double, const Vec&>(&XOf));
    manager->set("Test::XOfPointer", new Private::FC_Function<double, Vec* const&>(&XOfPointer));
    manager->set("Test::XOfCopy", new Private::FC_Function<double, Vec>(&XOfCopy));
    manager->set("Test::BitmapWidth", new Private::FC_Function<int, Bitmap*>(&BitmapWidth));
    manager->set("Test::PlainValue", new Private::FC_Function<int, PlainDerived*>(&PlainValue));
    manager->set("Test::Bytes", new Private::FC_Function<const char*, const char*>(&Bytes));
    manager->set("Test::MakePinned", new Private::FC_Function<Pinned*>(&MakePinned));
    manager->set("Sys::Log", new Private::FC_Function<void, const QString&>(&Log));
}

} // namespace ZekTest
