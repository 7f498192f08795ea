// The scripts' history object on the real item table and its one history:
// what a script brackets, deletes and creates is undone and redone, and
// every history object sees the same steps.
#include "ScriptObjectFixture.h"

#include "items/C_TItemHistory.h"

namespace {

using scriptobjects::ScriptObjectFixture;

// Offline, the history's restores apply at once (online, the room applies
// them: see ScriptHistoryRelayTest).
class ScriptHistory : public ScriptObjectFixture
{
protected:
    // An item of the local participant whose script object "o" holds the
    // member "score" = 1, and the history objects "h" and "other".
    I_TItem* Scored()
    {
        I_TItem* item = Settled();
        Eval("o = ZEK.SynchObject(" + std::to_string(item->GetID())
             + ", true); o.MemberLongs.score = 1; h = ZEK.History(); other = ZEK.History(); result = 1");
        // The score is written before this update and the changed flag is cleared last, so a test
        // starts from an item that bears no mark of the setup's own write.
        m_table->Update(false);
        item->SetItemChanged(false);
        return item;
    }
    std::string Score() { return Eval("result = o.MemberLongs.score"); }
    // Both answers come back as one string, undo first, so a single comparison checks the pair:
    // "true,false" means there is a step to undo and none to redo.
    std::string State() { return Eval("result = tostring(h:CanUndo()) .. ',' .. tostring(h:CanRedo())"); }
};

TEST_F(ScriptHistory, AFreshTableHasNothingToUndoOrRedo)
{
    // Undo and Redo are really called here, not only asked about: on an empty history they return
    // false and raise no script error.
    EXPECT_EQ(Eval("local h = ZEK.History(); result = tostring(h:CanUndo()) .. tostring(h:CanRedo()) .. "
                   "tostring(h:Undo()) .. tostring(h:Redo())"),
              "falsefalsefalsefalse");
}

TEST_F(ScriptHistory, ABracketedChangeIsUndoneAndRedoneThroughAnyHistoryObject)
{
    Scored();
    Eval("h:StartChangeObject(o); o.MemberLongs.score = 2; result = 1");
    EXPECT_EQ(State(), "true,false") << "an open change can already be undone";
    Eval("h:EndChangeObject(o); result = 1");

    // The rows run in order on one history, each starting where the last one ended. The score is 2
    // after the bracket, 1 after the first undo, still 1 after the refused second undo, then 2
    // again after the redo. The last undo leaves a redo step behind, so that Clear has something
    // to drop; it leaves the score at 1.
    const struct
    {
        const char* code;
        const char* result;
        const char* score;
        const char* state;
    } steps[] = {
        {"other:Undo()", "true", "1", "false,true"}, {"h:Undo()", "false", "1", "false,true"},
        {"other:Redo()", "true", "2", "true,false"}, {"h:Redo()", "false", "2", "true,false"},
        {"h:Undo()", "true", "1", "false,true"},     {"select('#', other:Clear())", "0", "1", "false,false"},
    };
    for (const auto& step : steps) {
        // Clear returns no value, and tostring without an argument is a Lua error, so its row
        // counts the results with select and expects 0.
        EXPECT_EQ(Eval(std::string("result = tostring(") + step.code + ")"), step.result) << step.code;
        EXPECT_EQ(Score(), step.score) << step.code;
        EXPECT_EQ(State(), step.state) << step.code;
        EXPECT_EQ(Eval("result = tostring(other:CanUndo()) .. ',' .. tostring(other:CanRedo())"), step.state)
            << "both objects address the one history, after " << step.code;
    }
}

TEST_F(ScriptHistory, AChangeWithoutItsStartOrItsObjectRecordsNothing)
{
    // Each row breaks the bracket in another way: no start, an end given nil or a number, a start
    // given a string. In the third row the start with nil cancels the valid start before it, so
    // the matching end finds nothing to close.
    const char* cases[] = {
        "h:EndChangeObject(o)",
        "h:StartChangeObject(o); o.MemberLongs.score = 2; h:EndChangeObject(nil)",
        "h:StartChangeObject(o); h:StartChangeObject(nil); o.MemberLongs.score = 2; h:EndChangeObject(o)",
        "h:StartChangeObject(o); o.MemberLongs.score = 2; h:EndChangeObject(7)",
        "h:StartChangeObject('o'); o.MemberLongs.score = 2; h:EndChangeObject(o)",
    };
    for (const char* code : cases) {
        // Every pass binds "o" to an item whose score is 1 again, since most rows leave it at 2.
        Scored();
        Eval(std::string(code) + "; result = 1");
        EXPECT_EQ(State(), "false,false") << code;
        EXPECT_EQ(Eval("result = tostring(h:Undo())"), "false") << code;
        EXPECT_FALSE(m_table->GetHistory()->HasPendingChange()) << code;
        // The table and its history outlive the pass, so they are emptied before the next row.
        Eval("h:Clear(); result = 1");
    }
}

TEST_F(ScriptHistory, ADeletedObjectLeavesTheBoardAtOnceAndComesBackOnUndo)
{
    I_TItem* item = Scored();
    const unsigned int parent = item->GetParentID();
    // If the item began in the trash, the comparisons below would hold without any deletion.
    ASSERT_NE(parent, C_TItemManager::kTrash);

    // No bracket and no table update stand between this call and the check, so the deletion itself
    // must move the item.
    Eval("h:DeleteObject(o); result = 1");
    EXPECT_EQ(item->GetParentID(), C_TItemManager::kTrash);
    EXPECT_EQ(State(), "true,false");
    EXPECT_EQ(Eval("result = tostring(other:Undo())"), "true");
    EXPECT_EQ(item->GetParentID(), parent);
    EXPECT_EQ(Score(), "1") << "the object's values come back with it";
    EXPECT_EQ(Eval("result = tostring(h:Redo())"), "true");
    EXPECT_EQ(item->GetParentID(), C_TItemManager::kTrash);
}

TEST_F(ScriptHistory, ACreatedObjectIsTakenOffTheBoardByUndo)
{
    I_TItem* item = Scored();
    const unsigned int parent = item->GetParentID();
    // The item is already on the board; the call only records a step whose undo moves it to the
    // trash.
    Eval("h:NewObject(o); result = 1");
    EXPECT_EQ(item->GetParentID(), parent) << "announcing a creation changes nothing yet";
    EXPECT_EQ(Eval("result = tostring(h:Undo())"), "true");
    EXPECT_EQ(item->GetParentID(), C_TItemManager::kTrash);
}

TEST_F(ScriptHistory, NoObjectIsNeitherCreatedNorDeleted)
{
    I_TItem* item = Scored();
    const unsigned int parent = item->GetParentID();
    // Besides nil, the rows pass a number, a table and an object of another class. Nothing is
    // cleared between them, so a step recorded by one would also show in the next.
    for (const char* code : {"h:DeleteObject(nil)", "h:NewObject(nil)", "h:DeleteObject(12)", "h:NewObject({})",
                             "h:DeleteObject(ZEK.History())"}) {
        Eval(std::string(code) + "; result = 1");
        EXPECT_EQ(State(), "false,false") << code;
        EXPECT_EQ(item->GetParentID(), parent) << code;
    }
    // Misuse is the binder's script error.
    EXPECT_NE(Run("h.Undo(o)").find("Invalid object for this method"), std::string::npos);
    // The colon passes "h" itself, which is not counted, so the one argument given is the 1.
    EXPECT_NE(Run("h:Undo(1)").find("Error number of arguments (given 1 -> expected 0)"), std::string::npos);
}

} // namespace
