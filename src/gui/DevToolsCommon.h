#pragma once

#include <QString>

class C_TMain;

// What the inspector tabs share: reading an id typed by the developer and
// deleting the item they show.
namespace DevTools {

// The text as an unsigned decimal number, low 32 bits; 0 when it is not one.
unsigned int ReadId(const QString& text);
// The item's description for the tree: "{ 1, 2, 3}", the first four
// elements and "..." when there are more.
QString Summary(const QStringList& elements);
// Asks "Delete item" over the board and deletes the item on Yes, for
// everybody. Refused without asking (false) for the reserved ids up to 1024
// and while the local user may not force items (neither owner nor master of
// the room), the rule of the board's delete mode.
bool AskAndDeleteItem(C_TMain* core, unsigned int id);

} // namespace DevTools
