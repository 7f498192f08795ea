/*
 * Builds the surroundings in which the script function tests run: recorders and a resource table
 * take the place of what the scripts reach, and the test reads back what arrived. SetUp starts
 * from the base fixture's core and Lua state, installs the replacements, registers the functions
 * and defines the Lua helper show(), on which Show() depends. TearDown takes the shared
 * replacements out again before the base fixture ends. The resource table writes its create and
 * delete calls down as text and hands out increasing ids, but a created id is not put into the
 * held map, so looking it up gives null.
 */
#include "ScriptServiceFixture.h"

#include "zek/C_TLUABridge.h"
#include "zek/C_ZEKResource.h"
#include "zek/ScriptFunctions.h"
#include "zek/ScriptHelpers.h"

namespace scriptservices {

unsigned int RecordingResources::CreateResource(I_TResource::eResourceType type,
                                                I_TResource::eResourceLocation location, const QString& path,
                                                const QString& name, bool flag, bool tiling, int value1, int value2)
{
    calls << QStringLiteral("create(%1,%2,%3,%4,%5,%6,%7,%8)")
                 .arg(type)
                 .arg(location)
                 .arg(path, name)
                 .arg(flag)
                 .arg(tiling)
                 .arg(value1)
                 .arg(value2);
    // Like the real table, HTML pages are never made.
    return type == I_TResource::THTML ? 0 : nextId++;
}

// A null parent is written down as id 0. The call still gets a new id, so refusing a bad parent is
// up to the caller.
unsigned int RecordingResources::CreateSubResource(I_TResource* parent, int x, int y, int width, int height,
                                                   const QString& name, int x9, int y9, int w9, int h9)
{
    calls << QStringLiteral("sub(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)")
                 .arg(parent != nullptr ? parent->GetID() : 0)
                 .arg(x)
                 .arg(y)
                 .arg(width)
                 .arg(height)
                 .arg(name)
                 .arg(x9)
                 .arg(y9)
                 .arg(w9)
                 .arg(h9);
    return nextId++;
}

unsigned int RecordingResources::CreateColoredResource(I_TResource* resource, const QString& name, const QColor& colour,
                                                       bool overlay)
{
    // The colour is recorded through QColor::name(), so "blue" given by a script reads "#0000ff"
    // in the list.
    calls << QStringLiteral("colored(%1,%2,%3,%4)")
                 .arg(resource != nullptr ? resource->GetID() : 0)
                 .arg(name, colour.name())
                 .arg(overlay);
    return nextId++;
}

void RecordingResources::DeleteResource(unsigned int id)
{
    calls << QStringLiteral("delete(%1)").arg(id);
    // The map owns its resources, so erasing the entry destroys the object and pointers from
    // GetResource() to it become invalid. An id that is not held is recorded and otherwise
    // ignored.
    held.erase(id);
}

I_TResource* RecordingResources::GetResource(unsigned int id)
{
    const auto found = held.find(id);
    return found != held.end() ? found->second.get() : nullptr;
}

I_TResource* RecordingResources::GetResourceByName(const QString& name)
{
    // The name leads to an id and the id to the held resource, so a name whose id is not held
    // gives null as well.
    return byName.contains(name) ? GetResource(byName.value(name)) : nullptr;
}

void ScriptServiceFixture::SetUp()
{
    ScriptObjectFixture::SetUp();
    I_TScriptServices::Install(&m_services);
    m_core->m_adminGUI = &m_pictureGui;
    m_savedDrops = m_core->m_dropManager;
    m_core->m_dropManager = &m_drops;
    C_ZEKResource::S_TServices resources;
    resources.resourceManager = [this]() -> I_TResourceManager* { return &m_resourceTable; };
    C_ZEKResource::SetServices(resources);
    RegisterScriptFunctions(m_lua->get());
    // The count comes from select('#', ...), which includes nil values, even trailing ones, where
    // the length operator could miss them. The extra parentheses around select(i, ...) cut its
    // result to a single value for tostring.
    ASSERT_EQ(Run("function show(...)\n"
                  "  local n = select('#', ...)\n"
                  "  local parts = {}\n"
                  "  for i = 1, n do parts[i] = tostring((select(i, ...))) end\n"
                  "  return n .. ':' .. table.concat(parts, ',')\n"
                  "end"),
              "");
    // These flags are global and would carry over from one test to the next, so they are set here
    // and again in TearDown.
    C_TLUABridge::m_global = false;
    g_debug = false;
    g_debugID = 0;
    Quiet();
}

void ScriptServiceFixture::TearDown()
{
    g_debug = false;
    g_debugID = 0;
    C_TLUABridge::m_global = false;
    // The function set in SetUp captures this fixture, so it is dropped before the fixture goes
    // away.
    C_ZEKResource::SetServices({});
    I_TScriptServices::Install(nullptr);
    m_core->m_dropManager = m_savedDrops;
    ScriptObjectFixture::TearDown();
}

} // namespace scriptservices
