/*
 * Helpers for reading an item id, describing a list of elements and deleting an item after a
 * question. They keep no state; the deletion works on the core passed in.
 */
#include "gui/DevToolsCommon.h"

#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "renderer/C_TRendererDisplay.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QMessageBox>
#include <QStringList>

namespace DevTools {

unsigned int ReadId(const QString& text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    // Higher bits are cut off, so 4294967301 reads as 5. The 0 for unreadable text is an id
    // AskAndDeleteItem refuses.
    return ok ? static_cast<unsigned int>(value & 0xFFFFFFFFULL) : 0U;
}

QString Summary(const QStringList& elements)
{
    const int count = elements.size();
    QString text = QStringLiteral("{ ");
    for (int index = 0; index < count && index < 4; ++index) {
        text += elements.at(index);
        // Five elements a to e give "{ a, b, c, d...}", four give "{ a, b, c, d}" and an empty
        // list gives "{ }".
        if (index < count - 1 && index < 3)
            text += QStringLiteral(", ");
        else if (count > 4)
            text += QStringLiteral("...");
    }
    return text + QLatin1Char('}');
}

bool AskAndDeleteItem(C_TMain* core, unsigned int id)
{
    if (core == nullptr || core->m_itemManager == nullptr)
        return false;
    const C_TRoom* room = core->m_room;
    if (id <= C_TRendererDisplay::kLastSystemItem || room == nullptr || !(room->IsMeOwner() || room->IsMeMaster())) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > item %1 may not be deleted here").arg(id));
        return false;
    }
    const QMessageBox::StandardButton answer =
        QMessageBox::question(core->GetTableWidget(), QStringLiteral("Delete item"),
                              QStringLiteral("Do you really want to delete %1 ?\nIt cannot be undone.").arg(id),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // The question runs its own event loop, in which the item may disappear, so its existence is
    // checked after the answer and not before.
    if (answer != QMessageBox::Yes || !core->m_itemManager->ItemExists(id))
        return false;
    core->m_itemManager->DeleteItem(id);
    return true;
}

} // namespace DevTools
