#pragma once

#include "SeatedClient.h"

#include <QImage>
#include <QMap>
#include <QPageSize>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class LocalServerProcess;

// What the meeting tests do and read at a table of the sample package:
// entering a room as a person does, and the tokens a board picture shows.

// A table's entry or a meeting's step: the sanitized build on a loaded
// two-core machine takes most of a minute for some.
inline constexpr int kMeetingWaitMs = 60000;

// Starts the participant's client, signs it in through its panels and joins
// the room by its code; succeeds once its window shows the table. The
// environment's variables ("NAME=value") go to the client's process.
::testing::AssertionResult Enter(SeatedClient& who, LocalServerProcess& server, const QString& address,
                                 const QString& code, const QStringList& environment = {});
// Ann's client, then bob's, enter SALON1 and wait for their tables to
// start; both windows are then placed at the screen's corner.
::testing::AssertionResult SeatAnnAndBob(LocalServerProcess& server, std::unique_ptr<SeatedClient>& ann,
                                         std::unique_ptr<SeatedClient>& bob);

// The sample table's door asks this when the person leaves, by its door
// or by the window's close button.
inline const QString kLeaveQuestion = QStringLiteral("corvale - Leave the room");

// The error lines of a client's output that no step explains: every one but
// the script bridge's reports of a script function it called and could not
// run (the sample package defines few of them), and the missing camera and
// sound device of a test machine. The bridge remembers a
// missing function, so each report may come once for each script it loaded;
// its repeats are unexplained.
QStringList UnexplainedErrors(const QString& output);

// The files under the folder, hidden ones and sub-folders included, whose
// names end with the text.
QStringList FilesEndingWith(const QString& folder, const QString& end);

// A token as a board shows it: a disc of one of the sample's two pictures.
struct S_TTokenSpot
{
    QPoint centre;
    bool red = false;
};

// The sample's pictures are a red and a blue disc on a beige board: the
// discs of a window picture, found by colour and grouped into connected
// areas (smaller areas are edges of windows and text).
std::vector<S_TTokenSpot> TokensIn(const QImage& picture);
// The spots placed around their common centre: boards of windows the window
// manager put at slightly different places compare equal.
std::vector<S_TTokenSpot> AroundTheirCentre(std::vector<S_TTokenSpot> spots);
std::string Describe(const std::vector<S_TTokenSpot>& spots);
// Whether both pictures show the same tokens: as many, of the same colours,
// each within the tolerance of one in the other picture.
bool SameTokens(const std::vector<S_TTokenSpot>& a, const std::vector<S_TTokenSpot>& b, int tolerance);
// The spot of that colour furthest along the direction (dx, dy).
QPoint Extreme(const std::vector<S_TTokenSpot>& spots, bool red, int dx, int dy);
// The place a line of the sample's log gives ("... at X, Y image I"), the
// last such line about that token and that action.
bool LoggedPlace(const QString& output, const QString& token, const QString& action, QPoint* place, int* image);
// The place the client logged last right after the text: "x,y wxh" (a
// width and height of 0 where it logged only "x,y").
bool LastLoggedRect(const QString& output, const QString& text, QRect* place);
// The window's picture once it shows that many tokens (the board draws a
// little after the session starts).
QImage PictureWithTokens(SeatedClient& who, size_t count);
// A PDF of that many pages of that size, "Page N" written on each; the
// client converts pages 1350 pixels wide.
bool WritePdf(const QString& path, int pages, QPageSize::PageSizeId size = QPageSize::Letter);
// Where the sample's board shows on the screen: the window's picture once
// it shows the four tokens, and the place the script logged for the north
// token, give the offset between the board's pixels and the screen's.
bool BoardOffset(SeatedClient& who, QPoint* offset);
// The places the last line beginning with `prefix` gives, by name: lines of
// the form "prefix: NAME at X,Y; NAME at X,Y", in window coordinates.
QMap<QString, QPoint> LoggedPlaces(const QString& output, const QString& prefix);
// Asks for a contact from the side panel, where "ADD A CONTACT" lies at the
// bottom of its contacts tab: the dialog's address, then Return.
::testing::AssertionResult AskForContact(SeatedClient& who, const QString& address);
// Answers a contact request as its addressee does: the box that tells of it,
// whose Ok shows the request's chat, then a click on the answer ("yes" or
// "no") where the client logged it. The window is placed at the screen's
// corner for that.
::testing::AssertionResult AnswerRequest(SeatedClient& who, const QString& requester, const QString& answer);

// Where the participant's window shows one of the sample's controls
// ("microphone", "door"), from the place its script logged last.
bool ControlOnScreen(SeatedClient& who, const QString& control, QPoint* at);

// Leaves the ordinary room at whose sample table the participant sits by its
// door, keeping the meeting: Yes to the door's question, then Save in "Save
// and Export". Succeeds once the window logs its home's line (`homeLine`)
// again; the window stands at the screen's corner.
::testing::AssertionResult SaveAtTheDoor(SeatedClient& who, const QString& homeLine);
// Opens the first saved meeting the window's list shows once the home came
// back (its row logged after the last `homeLine`): a click on the row, then
// Return. Succeeds once the table from the save has started; `name` takes
// the row's text.
::testing::AssertionResult OpenTheFirstSavedMeeting(SeatedClient& who, const QString& homeLine,
                                                    QString* name = nullptr);
// Writes a saved meeting "Revue" of the sample package, with Bob among its
// guests, into the participant's save folder as a meeting kept on 5 March
// 2024 left it; before the client starts, which lists it.
bool WriteSavedMeeting(const SeatedClient& who);
// Whether the window, at its default size of 1024 x 640, shows its list of
// saved meetings whole, as laid out once the window logged `shownLine`: the
// extent the panel logged next, and the centres of its rows and of its
// rename and delete buttons, lie inside the window's picture.
::testing::AssertionResult SavedMeetingsWhole(SeatedClient& who, const QString& shownLine);

// Where the client last logged a part of its saved-meetings panel ("row
// Revue", "rename", "delete"): its centre in the main window.
bool SavedMeetingPlace(const QString& output, const QString& what, QPoint* place);

// A click on the part of the panel the client logged last, once it logged
// it `logged` times; on the screen, from the main window's corner.
::testing::AssertionResult ClickSavedMeetingPanel(SeatedClient& who, const QString& what, int logged = 1);
