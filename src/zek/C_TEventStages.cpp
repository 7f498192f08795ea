/*
 * Maps a class name to the pair of functions that deliver an event to a scripted object. The table
 * fills from two sides: outside Register calls, and the built-in classes, added once by the first
 * Find. Find then picks a pair by name and confirms it against the object's real type. The
 * EventStages helpers serve the header's templates, which test for a handler before calling it.
 */
#include "zek/C_TEventStages.h"

#include <QHash>

#include "zek/C_ZEKLayerHybrid.h"
#include "zek/C_ZEKLinkLineHybrid.h"
#include "zek/C_ZEKSplineHybrid.h"
#include "zek/C_ZEKSpriteHybrid.h"
#include "zek/C_ZEKSpriteStreamHybrid.h"
#include "zek/C_ZEKStabilineHybrid.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/C_ZEKTextHybrid.h"

namespace {

QHash<QString, C_TEventStages::S_TPair>& Table()
{
    static QHash<QString, C_TEventStages::S_TPair> pairs;
    return pairs;
}

// The table with the pairs of the classes this folder builds.
const QHash<QString, C_TEventStages::S_TPair>& Pairs()
{
    // Runs on the first lookup only, and replaces any pair registered earlier under one of these
    // names. Register must keep using Table(), since calling Pairs() from it would re-enter this
    // initialisation.
    static const bool builtIn = [] {
        C_TEventStages::Register<C_ZEKSynchObjectHybrid>(QStringLiteral("SynchObject"));
        C_TEventStages::Register<C_ZEKLayerHybrid>(QStringLiteral("Layer"));
        C_TEventStages::Register<C_ZEKLinkLineHybrid>(QStringLiteral("Linkline"));
        C_TEventStages::Register<C_ZEKSpriteHybrid>(QStringLiteral("Sprite"));
        C_TEventStages::Register<C_ZEKTextHybrid>(QStringLiteral("Text"));
        C_TEventStages::Register<C_ZEKStabilineHybrid>(QStringLiteral("Stabiline"));
        C_TEventStages::Register<C_ZEKSplineHybrid>(QStringLiteral("Spline"));
        C_TEventStages::Register<C_ZEKSpriteStreamHybrid>(QStringLiteral("SpriteStream"));
        return true;
    }();
    Q_UNUSED(builtIn);
    return Table();
}

} // namespace

void C_TEventStages::Register(const QString& cppClass, const S_TPair& pair)
{
    // An incomplete pair is ignored, so Find can call accepts without a null test.
    if (pair.pointer == nullptr || pair.object == nullptr || pair.accepts == nullptr)
        return;
    Table().insert(cppClass, pair);
}

bool C_TEventStages::Find(const QString& cppClass, C_ZEKSynchObject* object, S_TPair& pair)
{
    const QHash<QString, S_TPair>& pairs = Pairs();
    const auto named = pairs.constFind(cppClass);
    // An unknown name ends the search here, even if another pair would accept the object.
    if (named == pairs.constEnd() || object == nullptr)
        return false;
    if (named->accepts(object)) {
        pair = named.value();
        return true;
    }
    // The item changed type under its object: the object's own class decides.
    for (const S_TPair& other : pairs) {
        if (other.accepts(object)) {
            pair = other;
            return true;
        }
    }
    return false;
}

namespace EventStages {

QString Hex(unsigned long long id)
{
    // Lowercase digits without prefix or padding: 255 gives "ff", 0 gives "0".
    return QString::number(id, 16);
}

bool Defines(ZEK::HybridBase* object, const S_TEvent& event)
{
    const QString name = S_TEvent::ToMethodName(event.m_type);
    return !name.isEmpty() && MethodExists(object, name);
}

} // namespace EventStages
